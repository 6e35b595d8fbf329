#pragma once
// The native side of the scripts' data tables: the localized texts
// ("texts") and the named descriptions of nodes ("blueprints"), dialogs
// ("dialogs") and scenes ("scenes"), created through the class registry.

#include "script/lua_var.h"
#include "script/object_factory.h"
#include "core/object_model.h"
#include "core/utf8string.h"

namespace Kesh {

class LuaState;
class GameNode;
class Dialog;
class Scene;

class DataManager {
public:
    DataManager(ObjectFactory* registry, LuaState* state) : registry_(registry), state_(state) {}

    // texts[id] when it is a string, else texts[id + "_WIN"] when that is a
    // string, else the empty text. The plain id wins over the platform one.
    // A text to be shown: a missing one (other than the empty id) is named
    // on stderr, once an id, while scripts run.
    utf8string getText(const utf8string& id) const;
    // Whether getText finds a string; a quiet question, for texts that may
    // be left out.
    bool hasText(const utf8string& id) const;

    // Creates the object that the table of that name in "blueprints",
    // "dialogs" or "scenes" describes (its "class" field names the class).
    // Empty when there is no such table, it names no known class, or the
    // object is not of the class asked for (it is released at once). The
    // pointer holds one reference of the node. The class check happens
    // here, in the caller, where Dialog and Scene are complete.
    template <typename T = GameNode>
    SmartPtr<T> createFromBlueprint(const utf8string& name) const { return as<T>(create("blueprints", name)); }
    template <typename T = Dialog>
    SmartPtr<T> createDialog(const utf8string& name) const { return as<T>(create("dialogs", name)); }
    template <typename T = Scene>
    SmartPtr<T> createScene(const utf8string& name) const { return as<T>(create("scenes", name)); }

    // The table stored under name in the global table tableName; nil when
    // either is missing or not a table.
    LuaVar getDescription(const char* tableName, const utf8string& name) const;
    // The created node of such a description, of whatever class it is.
    CreatedNode create(const char* tableName, const utf8string& name) const;

    // Why the description of that name in tableName gives no object of the
    // kind asked for ("scene", "dialog"), for a script's mistake: there is
    // none, it has no "class", or its class is of another kind. Empty when
    // the class registry has named the reason already (a class it does not
    // know).
    utf8string whyNoObject(const char* tableName, const utf8string& name, const char* kind) const;

    ObjectFactory* getObjectFactory() const { return registry_; }
    LuaState* getLuaState() const { return state_; }

private:
    bool lookup(const utf8string& id, utf8string* out) const;

    template <typename T>
    static SmartPtr<T> as(const CreatedNode& created) {
        return SmartPtr<T>(created.node ? dynamic_cast<T*>(created.node.get()) : nullptr);
    }

    ObjectFactory* registry_;
    LuaState* state_;
};

// The running application's text of that id (DataManager::getText); empty
// without an application or its data manager.
utf8string appText(const utf8string& id);

}  // namespace Kesh
