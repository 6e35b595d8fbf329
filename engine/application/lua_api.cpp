// The engine table's functions for scripts, the saved-data folder and the
// web links the game opens.

#include "application/engine_application.h"

#include "application/player_manager.h"
#include "files/data_manager.h"
#include "files/paths.h"
#include "files/url.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "window/platform_utils.h"

namespace Kesh {

// Binds the engine-table functions scripts can use from start-up on, and does nothing without an
// interpreter. The closures capture this, so they act on this application for as long as the Lua
// state keeps them.
void EngineApplication::bindStartupFunctions() {
    LuaState* state = luaState.get();
    if (!state || !state->getInterpreter()) return;
    LuaVar engine = state->getEngineTable();
    setLuaFunction(engine["getSavedDataDir"], [this]() { return getSavedDataDir(); });
    setLuaFunction(engine["exitApp"], [this]() { setRunning(false); });
    setLuaFunction(engine["getFileNameOnly"], [](utf8string path) { return getFileNameOnly(path); });
    setLuaFunction(engine["getFileNameOnlyWithoutExtension"],
                   [](utf8string path) { return getFileNameOnlyWithoutExtension(path); });
    // The three arguments are read by position and as strings: the name of the global that holds
    // the base address, the action, and the id.
    setLuaFunction(engine["openInBrowser"], [this](LuaVar args) {
        openLink(args.get(1).toString(), args.get(2).toString(), args.get(3).toString());
    });
    // When there is no player manager, the call does nothing and reports nothing.
    setLuaFunction(engine["savePlayer"], [this]() {
        if (playerManager) playerManager->save();
    });
}

// getText and hasText are bound only if a data manager exists when this runs. If it is called
// before one exists, they stay unbound.
void EngineApplication::bindServiceFunctions() {
    LuaState* state = luaState.get();
    if (!state || !state->getInterpreter()) return;
    LuaVar engine = state->getEngineTable();
    if (dataManager) {
        // Bound to the data manager of this moment; once it is gone (at
        // shutdown) they answer as for a missing text.
        std::weak_ptr<DataManager> data = dataManager;
        setLuaFunction(engine["getText"], [data](utf8string id) {
            auto d = data.lock();
            return d ? d->getText(id) : utf8string();
        });
        setLuaFunction(engine["hasText"], [data](utf8string id) {
            auto d = data.lock();
            return d && d->hasText(id);
        });
    }
    // A numeric option gives that many decimals, with 0 meaning whole number only. An option of
    // true also means whole number only, and any other value formats with no option. For example,
    // (2.5, 1) uses Decimals with 1, and (2.5, true) uses WholeOnly. The value is narrowed to
    // float first.
    setLuaFunction(engine["toNumberString"], [](LuaVar value, LuaVar option) {
        const float number = static_cast<float>(value.toNumber());
        if (option.isNumber()) {
            const int decimals = option.toInt();
            return decimals == 0 ? toNumberString(number, NumberOption::WholeOnly)
                                 : toNumberString(number, NumberOption::Decimals, decimals);
        }
        if (option == true) return toNumberString(number, NumberOption::WholeOnly);
        return toNumberString(number, NumberOption::None);
    });
    // Stored as a plain value, read once when this binds rather than on each access.
    engine["computerName"] = getComputerName();
}

// Uses the base from getSavedDataBase(true) unless the global saveDataLocalOnly is true. If that
// base is empty, it falls back to getSavedDataBase(false). The folder is created on every call.
utf8string EngineApplication::getSavedDataDir() {
    LuaState* state = luaState.get();
    const bool localOnly = state && state->getGlobals().get("saveDataLocalOnly").isTrue();
    utf8string folder;
    if (!localOnly) folder = getSavedDataBase(true);
    if (folder.empty()) folder = getSavedDataBase(false);
    utf8string append = "<studio>/Games/<game name>";
    if (state) {
        LuaVar custom = state->getGlobals().get("saveDataAppend");
        if (custom.isString()) append = custom.toString();
    }
    // Replacing before expanding means any placeholders in the appended text also pass through
    // expandPathPlaceholders.
    folder.replaceAll("<game specific>", append);
    folder = expandPathPlaceholders(folder);
    createDirectoryPath(folder);
    return folder;
}

// Scheme, host, port and path come from the base address in the named global. The query holds the
// action, language id, game name, platform, device id and mobredir=0. The id is added only when it
// is non-empty.
Url EngineApplication::buildLink(const utf8string& addressGlobal, const utf8string& action, const utf8string& id) {
    LuaState* state = luaState.get();
    LuaVar globals = state ? state->getGlobals() : LuaVar();
    const utf8string language = getLanguage();
    // Reading through the nested proxy makes a missing "languageId" an empty
    // table first, as the game's scripts expect afterwards.
    utf8string languageId;
    if (state) languageId = globals["languageId"][LuaVar(state, language)].toString();
    const utf8string gameName = globals.get("onlineGameName").toString();
    // The platform name is case-folded, so the pf value does not depend on how the platform name
    // is capitalised.
    const utf8string platform = utf8string::foldCase(getPlatformName());
    const utf8string deviceId = playerManager ? playerManager->getUniqueDeviceId() : utf8string();
    const utf8string base = globals.get(addressGlobal).toString();

    Url link;
    link.port = getUrlPort(base);
    link.host = getUrlHost(base);
    link.path = getUrlPath(base);
    link.scheme = getUrlScheme(base);
    link.query["ac"] = action;
    link.query["g"] = languageId;
    link.query["game"] = gameName;
    if (!id.empty()) link.query["id"] = id;
    link.query["pf"] = platform;
    link.query["udid"] = deviceId;
    link.query["mobredir"] = "0";
    return link;
}

// Hands the finished address to the shell together with the window, with two empty extra
// arguments.
void EngineApplication::openLink(const utf8string& addressGlobal, const utf8string& action, const utf8string& id) {
    shellOpen(window.get(), buildLink(addressGlobal, action, id).toString(), utf8string(), utf8string());
}

}  // namespace Kesh
