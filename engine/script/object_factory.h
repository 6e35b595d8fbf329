#pragma once
// Creating engine objects by class name. Scripts and setup tables name a
// class; the object factory finds the native factory registered under that
// name, lets it build the object and apply its setup table, and then runs
// the object's script "init". A class defined only in Lua is built by the
// nearest native class of its chain and then given its own Lua class.
//
// Node factories build reference-counted scene nodes; shared factories build
// objects owned through shared pointers (modifiers, resources, tasks ...).

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

#include "core/kesh_vector.h"
#include "script/lua_binding.h"
#include "script/lua_object.h"
#include "script/lua_safe.h"
#include "script/lua_var.h"
#include "core/object_model.h"
#include "core/utf8string.h"

namespace Kesh {

class LuaState;
class GameNode;

// What a node factory hands out: the counted node and its script part.
struct CreatedNode {
    SmartPtr<RefCount> node;
    LuaObject* lua = nullptr;
};

class Factory {
public:
    virtual ~Factory() = default;
    // Registers the Lua class of the factory's class.
    virtual void registerLua(LuaState* state) = 0;
    virtual CreatedNode create(const LuaVar& setup) = 0;
};

class SharedFactory {
public:
    virtual ~SharedFactory() = default;
    virtual void registerLua(LuaState* state) = 0;
    virtual std::shared_ptr<BaseObject> create(const LuaVar& setup) = 0;
};

// A node's setup table as a mistake in it is named: its class (the
// table's "class", else the name of the object's class), its "name", the
// running script's position and the blueprint being made, as in: Button
// "ok" (script/main.lua:12), Label "title" (in the blueprint scenes.splash).
utf8string describeSetup(const LuaVar& setup, const LuaVar& object = LuaVar());

// Where a node is being made: the position of the script running on L and
// the blueprint being made ("script/title.lua:20, in the blueprint
// dialogs.deep"); empty when neither is.
utf8string placeOfMaking(lua_State* L);

// The node whose setup table is being applied on this thread (the
// innermost one), described as describeSetup does; empty when none is. A
// mistake found while it is set up (a colour that is no colour) is named
// with it.
utf8string nodeBeingSetUp();

// Watches what a class's setup reads from its setup table. At finish, a key
// of the table that the setup never read and that names no property of the
// object's class, but is a letter or two from one of those (a misspelt
// "textScal"), is named on stderr, once for each class and key; so is a
// function one slip from a key read or a callback that the class raises by
// name ("onclick", "handleComand"). Keys far from every one of them are the
// scripts' own fields, and functions their callbacks: both are left alone.
class SetupKeyWatch {
public:
    // While a Pause lives, watches made on this thread watch nothing: a
    // class defined in Lua reads its own fields in its own methods, where
    // the native class's setup cannot see them.
    class Pause {
    public:
        Pause();
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        bool was_;
    };

    explicit SetupKeyWatch(const LuaVar& setup);
    ~SetupKeyWatch();
    SetupKeyWatch(const SetupKeyWatch&) = delete;
    SetupKeyWatch& operator=(const SetupKeyWatch&) = delete;
    // object: the table of the object set up, whose class chain gives the
    // properties that copying the setup table writes.
    void finish(const LuaVar& object);

private:
    LuaVar setup_;
    std::optional<LuaSafe::KeyReadRecorder> recorder_;
};

// The common steps of a node factory: build, hold one reference, expand
// the setup's inheritance and apply it, then lay the object out.
// T derives from RefCount and LuaObject and has a static registerLuaClass.
// Without a maker, T is default-constructed.
template <typename T>
class NodeFactory : public Factory {
public:
    explicit NodeFactory(std::function<T*()> make = [] { return new T(); }) : make_(std::move(make)) {}
    void registerLua(LuaState* state) override { registerLuaClassOnce<T>(state); }
    CreatedNode create(const LuaVar& setup) override {
        T* object = make_();
        CreatedNode result{SmartPtr<RefCount>(object), object};
        LuaVar expanded(setup);
        expanded.resolveSetup();
        SetupKeyWatch watch(expanded);
        object->setup(expanded);
        object->layout();
        watch.finish(object->getLuaTable());
        return result;
    }

private:
    std::function<T*()> make_;
};

// The same for shared objects (the shared pointer gives the object its weak
// self reference). T derives from BaseObject and LuaObject.
template <typename T>
class SharedObjectFactory : public SharedFactory {
public:
    explicit SharedObjectFactory(std::function<T*()> make = [] { return new T(); }) : make_(std::move(make)) {}
    void registerLua(LuaState* state) override { registerLuaClassOnce<T>(state); }
    std::shared_ptr<BaseObject> create(const LuaVar& setup) override {
        std::shared_ptr<T> object(make_());
        LuaVar expanded(setup);
        expanded.resolveSetup();
        SetupKeyWatch watch(expanded);
        object->setup(expanded);
        object->layout();
        watch.finish(object->getLuaTable());
        return object;
    }

private:
    std::function<T*()> make_;
};

class ObjectFactory {
public:
    // Stores "getCppClassNames" into the engine table.
    explicit ObjectFactory(LuaState* state);

    LuaState* getLuaState() const { return luaState_; }

    // Registering a name again replaces its factory. Registering binds the
    // factory's class to Lua at once.
    void registerFactory(const utf8string& name, std::shared_ptr<Factory> factory);
    void registerSharedFactory(const utf8string& name, std::shared_ptr<SharedFactory> factory);
    // The class T under a name: a node class (NodeFactory), or a class
    // owned through shared pointers (SharedObjectFactory), each built by
    // make, default-constructed without one.
    template <typename T>
    void registerNode(const utf8string& name, std::function<T*()> make = [] { return new T(); }) {
        registerFactory(name, std::make_shared<NodeFactory<T>>(std::move(make)));
    }
    template <typename T>
    void registerShared(const utf8string& name, std::function<T*()> make = [] { return new T(); }) {
        registerSharedFactory(name, std::make_shared<SharedObjectFactory<T>>(std::move(make)));
    }

    // Empty when the class is unknown (after telling the player so in a
    // message box).
    CreatedNode createNode(const utf8string& className, const LuaVar& setup);
    std::shared_ptr<BaseObject> createShared(const utf8string& className, const LuaVar& setup);
    std::shared_ptr<BaseObject> createShared(const utf8string& className);
    // The class named by the setup's "class" string; empty without one.
    CreatedNode createNodeFromTable(const LuaVar& setup);
    std::shared_ptr<BaseObject> createSharedFromTable(const LuaVar& setup);

    // Typed forms: the node as the given class (empty when it is not one).
    template <typename T = GameNode>
    SmartPtr<T> create(const utf8string& className, const LuaVar& setup) {
        return castNode<T>(createNode(className, setup));
    }
    template <typename T = GameNode>
    SmartPtr<T> createFromTable(const LuaVar& setup) {
        return castNode<T>(createNodeFromTable(setup));
    }

    // Names of every registered factory, node factories first, each mapped
    // to true in a new table.
    LuaVar getCppClassNames() const;

    bool hasFactory(const utf8string& name) const { return factories_.count(name) != 0; }
    bool hasSharedFactory(const utf8string& name) const { return sharedFactories_.count(name) != 0; }
    // Whether createShared would make the class: its own shared factory,
    // or one of its native ancestor (so that callers that name the mistake
    // themselves need no message box).
    bool canCreateShared(const utf8string& className);
    // The same for createNode.
    bool canCreateNode(const utf8string& className);

    // While alive, a class that no factory knows is named with the
    // blueprint being made ("dialogs.pause"), whose components it may be in.
    class BlueprintScope {
    public:
        BlueprintScope(ObjectFactory* factory, const utf8string& blueprint);
        ~BlueprintScope();
        BlueprintScope(const BlueprintScope&) = delete;
        BlueprintScope& operator=(const BlueprintScope&) = delete;

    private:
        ObjectFactory* factory_;
    };
    // The innermost blueprint being made ("scenes.splash"), empty when none is.
    utf8string blueprintBeingMade() const;

private:
    template <typename T>
    static SmartPtr<T> castNode(const CreatedNode& created) {
        return SmartPtr<T>(created.node ? dynamic_cast<T*>(created.node.get()) : nullptr);
    }
    // Runs "init" of a new object with its setup, through its table.
    void runInit(LuaObject* object, const LuaVar& setup);
    void reportUnknownClass(const utf8string& className, const LuaVar& setup);
    utf8string topMostCppClassName(const utf8string& className);
    // The shared factory that makes the class: its own, else that of its
    // native ancestor (inherited then true); null when there is none.
    SharedFactory* findSharedFactory(const utf8string& className, bool* inherited);

    LuaState* luaState_;
    KeshVector<utf8string> blueprints_;  // the blueprints being made, innermost last
    std::unordered_map<utf8string, std::shared_ptr<Factory>> factories_;
    std::unordered_map<utf8string, std::shared_ptr<SharedFactory>> sharedFactories_;
    // Registration order, for getCppClassNames.
    KeshVector<utf8string> factoryOrder_;
    KeshVector<utf8string> sharedFactoryOrder_;
    // Goes with the object factory: the engine table's "getCppClassNames"
    // may outlive it (the Lua state closes later) and then answers nil.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Kesh
