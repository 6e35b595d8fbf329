// The script side of the modifier classes: the Lua class "Modifier" with its
// methods and properties, the setup keys, and turning any script value into
// a modifier.

#include "script/lua_class.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "script/object_factory.h"
#include "modifiers/modifier.h"
#include "modifiers/modifier_delay.h"
#include "modifiers/modifier_group.h"
#include "nodes/game_node.h"

namespace Kesh {

void Modifier::setup(const LuaVar& table) {
    LuaObject::setup(table);
    LuaVar client = table.get("client");
    // Only a value that stands for a native object counts: a node sets the
    // client, an object of another class empties it.
    LuaVar marker = client.isTable() ? client.get("__cpp") : client;
    if (marker.isLightUserdata()) {
        GameNode* node = nullptr;
        client.getCppObject(node);
        setClient(node);
    }
    utf8string name;
    if (table.getString("name", name)) setName(name);
    LuaVar onTick = table.get("onTick");
    if (onTick.isCallable()) setOnTick(onTick);
}

ModifierPtr Modifier::createFromLua(const LuaVar& value) {
    if (value.isTable()) {
        Modifier* existing = nullptr;
        if (value.getCppObject(existing) && existing) {
            if (ModifierPtr m = existing->self()) return m;
        }
        Application* app = Application::instance;
        ObjectFactory* factory = app ? app->getObjectFactory().get() : nullptr;
        LuaVar className = value.get("class");
        // A node class makes no modifier; an object of another shared class
        // is dropped here at once.
        if (factory && className.isString() && !factory->hasFactory(className.toString())) {
            if (ModifierPtr m = std::dynamic_pointer_cast<Modifier>(factory->createSharedFromTable(value))) return m;
        }
    }
    if (value.isCallable()) {
        auto m = std::make_shared<Modifier>();
        m->setOnTick(value);
        return m;
    }
    return std::make_shared<ModifierDelay>(0);
}

namespace {

// The receiver of a bound method: the modifier behind the value, null when
// it stands for none.
Modifier* receiver(const LuaVar& self) {
    Modifier* m = nullptr;
    return self.getCppObject(m) ? m : nullptr;
}

// A modifier handed back to scripts: its table (which stays valid, reading
// as deleted, once nothing holds the modifier any more).
LuaVar tableOf(const ModifierPtr& m) { return m ? m->getLuaTable() : LuaVar(); }

utf8string groupName(const LuaVar& value) { return value.isString() ? value.toString() : utf8string(); }

}  // namespace

void Modifier::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<LuaObject>(state, "Modifier", "LuaObject");
    addRaisedCallbacks("Modifier", {"onTick"});
    LuaClassBinder<Modifier> binder(state, cls);
    binder.property("name", "getName", &Modifier::getName, "setName", &Modifier::setName);
    binder.property("client", "getClient", [](Modifier* m) -> GameNode* { return m->getTarget().get(); },
                    "setClient", [](Modifier* m, GameNode* node) { m->setClient(node); });
    // The state flags read false for anything but a modifier.
    binder.readOnly("isDone", "getIsDone", [](LuaVar self) {
        Modifier* m = receiver(self);
        return m && (m->getStatus() & kDone) != 0;
    });
    binder.readOnly("hasChildren", "getHasChildren", [](LuaVar self) {
        Modifier* m = receiver(self);
        return m && m->hasChildren();
    });
    binder.readOnly("hasContents", "getHasContents", [](LuaVar self) {
        Modifier* m = receiver(self);
        return m && m->hasContents();
    });
    // Write-only: the setter also stores the value raw in the object's
    // table, where reading "onTick" finds it.
    binder.method("setOnTick", [](Modifier* m, LuaVar callback) { m->setOnTick(callback); });
    cls.getSetters().rawSetField("onTick", cls.rawGetField("setOnTick"));
    binder.method("__tostring", &luaObjectToString)
        .method("setStatus", &Modifier::setStatus)
        .method("clearStatus", &Modifier::clearStatus)
        .method("add", [](Modifier* m, LuaVar value) { return tableOf(m->add(createFromLua(value))); })
        .method("atEnd", [](Modifier* m, LuaVar value) { return tableOf(m->atEnd(createFromLua(value))); })
        .method("also", [](Modifier* m, LuaVar value) { return tableOf(m->also(createFromLua(value))); })
        .method("addGroup", [](Modifier* m, LuaVar name) { return tableOf(m->addGroup(groupName(name))); })
        .method("atEndGroup", [](Modifier* m, LuaVar name) { return tableOf(m->atEndGroup(groupName(name))); })
        .method("alsoGroup", [](Modifier* m, LuaVar name) { return tableOf(m->alsoGroup(groupName(name))); })
        .method("finish", &Modifier::finish)
        .method("remove", [](Modifier* m) { m->setObsolete(true); })
        .method("getChild", [](Modifier* m, LuaVar index) {
            return index.isNumber() ? tableOf(m->getChild(index.toInt())) : LuaVar();
        });
}

void ModifierRoot::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Modifier>(state, "ModifierRoot", "Modifier");
}

void ModifierGroup::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<Modifier>(state, "ModifierGroup", "Modifier");
    LuaClassBinder<ModifierGroup>(state, cls)
        .method("removeContents", [](ModifierGroup* g) { g->removeContents(); })
        .method("getContent", [](ModifierGroup* g, LuaVar index) {
            return index.isNumber() ? tableOf(g->getContent(index.toInt())) : LuaVar();
        });
    cls.rawSetField("isGroup", LuaVar::fromBool(state, true));
}

void ModifierDelay::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Modifier>(state, "ModifierDelay", "Modifier");
}

void ModifierObsolete::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Modifier>(state, "ModifierObsolete", "Modifier");
}

}  // namespace Kesh
