/*
 * Serves the scripts' data tables from global Lua tables. Texts go through lookup, which getText
 * and hasText share. Node descriptions go through getDescription, which create and whyNoObject
 * both use. Each read first needs a state with an interpreter; without one the result is empty,
 * nil or false, and getText stays silent.
 */
#include "files/data_manager.h"

#include "script/application.h"
#include "script/lua_state.h"
#include "core/debug_output.h"

namespace Kesh {

bool DataManager::lookup(const utf8string& id, utf8string* out) const {
    if (!state_ || !state_->getInterpreter()) return false;
    const LuaVar texts = state_->getGlobals().get("texts");
    if (!texts.isTable()) return false;
    LuaVar value = texts.get(id);
    // The plain id is tried first, so texts.title wins over its platform-suffixed key. The
    // suffixed key is read only when the plain one is missing or not a string.
    if (!value.isString()) value = texts.get(id + "_" + getPlatformName());
    if (!value.isString()) return false;
    // A null out lets hasText ask without building a copy of the text.
    if (out) *out = value.toString();
    return true;
}

utf8string DataManager::getText(const utf8string& id) const {
    utf8string text;
    // A missing text is reported only for a non-empty id with a running interpreter. The message
    // is keyed by "text " + id, so each id is named once.
    if (!lookup(id, &text) && !id.empty() && state_ && state_->getInterpreter())
        outputDebugTextOnce("text " + id.bytes(), "Error: the game shows the text \"" + id +
                                                      "\", which no script of its folder puts in the table \"texts\""
                                                      " (texts." + id + " = \"...\"); it shows as empty.\n");
    return text;
}

bool DataManager::hasText(const utf8string& id) const { return lookup(id, nullptr); }

LuaVar DataManager::getDescription(const char* tableName, const utf8string& name) const {
    if (!state_ || !state_->getInterpreter()) return LuaVar();
    const LuaVar table = state_->getGlobals().get(tableName);
    if (!table.isTable()) return LuaVar();
    LuaVar description = table.get(name);
    return description.isTable() ? description : LuaVar();
}

CreatedNode DataManager::create(const char* tableName, const utf8string& name) const {
    if (!registry_) return CreatedNode();
    const LuaVar description = getDescription(tableName, name);
    if (!description.isTable()) return CreatedNode();  // nothing is created for anything else
    // The scope stays alive until createNodeFromTable returns and names the blueprint as
    // tableName.name, e.g. "scenes.intro".
    ObjectFactory::BlueprintScope scope(registry_, utf8string(tableName) + "." + name);
    return registry_->createNodeFromTable(description);
}

utf8string DataManager::whyNoObject(const char* tableName, const utf8string& name, const char* kind) const {
    const utf8string blueprint = utf8string(tableName) + "." + name;
    const LuaVar description = getDescription(tableName, name);
    if (!description.isTable()) return "there is no blueprint " + blueprint + " (a table with a \"class\")";
    const LuaVar cls = description.get("class");
    if (!cls.isString()) return "the blueprint " + blueprint + " has no \"class\"";
    // An empty reason means the registry cannot create this class at all, a case it reports
    // itself, so no second message is given.
    if (registry_ && !registry_->canCreateNode(cls.toString())) return utf8string();
    return "the blueprint " + blueprint + " makes a \"" + cls.toString() + "\", which is no " + kind;
}

utf8string appText(const utf8string& id) {
    Application* app = Application::instance;
    return app && app->getDataManager() ? app->getDataManager()->getText(id) : utf8string();
}

}  // namespace Kesh
