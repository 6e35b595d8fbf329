// The Lua class "BaseLevel" on "Sprite": thin forwards to the level's
// operations, bound as methods so that a script that still holds a
// destroyed level gets nil back. Members reach virtual operations through
// the object, so the subclasses' overrides apply to script calls too.

#include "game/sprites/bonus_floater.h"
#include "game/sprites/sprite_ext.h"
#include "game/world/level/base_level.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"

using namespace Kesh;

// Registers "BaseLevel" as a subclass of "Sprite". The API is bound only when registration hands
// back a class table; otherwise the class gets no members at all.
void BaseLevel::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<Sprite>(state, "BaseLevel", "Sprite");
    if (cls.isTable()) bindLuaApi(state, cls);
}

void BaseLevel::bindLuaApi(LuaState* state, const LuaVar& cls) {
    iInputListener::registerLua<BaseLevel>(state, cls);
    LuaClassBinder<BaseLevel> binder(state, cls);
    // These three helpers capture the binder by reference and only forward a name and a function
    // to it. They must stay inside this function, where the binder lives.
    auto get = [&](const char* name, auto fn) { binder.getter(name, fn); };
    auto set = [&](const char* name, auto fn) { binder.setter(name, fn); };
    auto method = [&](const char* name, auto fn) { binder.method(name, fn); };

    // Getters, setters and methods in the order of the level's interface.
    get("gameLayer", [](BaseLevel* l) { return l->getGameLayer(); });
    get("selectedObject", [](BaseLevel* l) -> LuaObject* { return l->getSelectedObject(); });
    get("music", [](BaseLevel* l) { return l->getMusic(); });
    get("musicMood", [](BaseLevel* l) { return l->getMusicMood(); });
    get("quickFade", [](BaseLevel* l) { return l->getQuickFade(); });
    get("balloonLayer", [](BaseLevel* l) -> LuaObject* { return l->getBalloonLayer(); });
    get("systemLayer", [](BaseLevel* l) -> LuaObject* { return l->getSystemLayer(); });
    get("topLayer", [](BaseLevel* l) -> LuaObject* { return l->getTopLayer(); });
    get("floaterLayer", [](BaseLevel* l) -> LuaObject* { return l->getFloaterLayer(); });
    get("section", [](BaseLevel* l) { return l->getSectionName(); });
    get("iconSection", [](BaseLevel* l) { return l->getIconSection(); });
    get("mouseOverObject", [](BaseLevel* l) -> LuaObject* { return l->getMouseOverObject(); });
    get("isPaused", [](BaseLevel* l) { return l->isSuspended(); });
    get("inputEnabled", [](BaseLevel* l) { return l->isInputEnabled(); });
    get("isGuiAtSide", [](BaseLevel* l) { return l->getIsGuiAtSide(); });

    set("music", [](BaseLevel* l, utf8string v) { l->setMusic(v); });
    set("musicMood", [](BaseLevel* l, utf8string v) { l->setMusicMood(v); });
    set("quickFade", [](BaseLevel* l, bool v) { l->setQuickFade(v); });
    set("alwaysExecuteActorTasks", [](BaseLevel* l, bool v) { l->setAlwaysExecuteActorTasks(v); });
    set("gridPathTuringPenalty", [](BaseLevel* l, int v) { l->setGridPathTuringPenalty(v); });
    set("layersVisible", [](BaseLevel* l, bool v) { l->setLayersVisible(v); });

    // Music and pausing.
    method("setMusicAndMood", [](BaseLevel* l, LuaVar value) { l->setMusicAndMood(value); });
    // The whole argument table goes through to fadeMusic unchanged. The binding reads none of its
    // keys.
    method("fadeMusic", [](BaseLevel* l, LuaVar args) { l->fadeMusic(args); });
    method("pauseMusic", [](BaseLevel* l, bool pause) { l->pauseMusic(pause); });
    method("stopAllMusic", [](BaseLevel* l) { l->stopAllMusic(); });
    method("incPaused", [](BaseLevel* l) { l->incPaused(); });
    method("decPaused", [](BaseLevel* l) { l->decPaused(); });
    // The defaults that a level script replaces in the level's own table
    // ("handleTrigger" also through its setup).
    method("onMouseDown", [](BaseLevel*, LuaVar) { return false; });
    // Like "onMouseDown" above, these answer false. onMouseLeftDown and handleMouseUp read false
    // as not handled, so a press, release or click goes on to the object's controller unless a
    // level script replaces them.
    method("onMouseUp", [](BaseLevel*, LuaVar) { return false; });
    method("onClick", [](BaseLevel*, LuaVar) { return false; });
    // The two strings and the value are accepted and ignored, and the answer is always false.
    method("onMessageClick", [](BaseLevel*, utf8string, utf8string, LuaVar) { return false; });
    // The C++ trigger handler is bound under its own name so that it stays reachable from a
    // script.
    method("cpp_handleTrigger",
           [](BaseLevel* l, utf8string name, LuaVar params) { return l->handleTrigger(name, params); });
    // "handleTrigger" starts as the same function. setup's adoptCallback may put a script's
    // handleTrigger into the level's own table, and the C++ one still answers as
    // "cpp_handleTrigger".
    cls["handleTrigger"] = cls["cpp_handleTrigger"];
    // Finding and creating level objects (base_level_objects.cpp).
    method("getObject", [](BaseLevel* l, utf8string name) -> LuaObject* { return l->findObject(name, true); });
    // All three lookups pass recursive = true, so nodes nested anywhere in the game layer are
    // found. Each gives nil when nothing matches.
    method("getSpriteExt", [](BaseLevel* l, utf8string name) -> LuaObject* { return l->findNode(name, true); });
    method("getCharacter", [](BaseLevel* l, utf8string name) -> LuaObject* { return l->findCharacter(name, true); });
    // The level's add gives back the made node, or nil when the description makes none.
    method("add", [](BaseLevel* l, LuaVar description) -> LuaObject* { return l->add(description); });
    // Story mode.
    method("startStory", [](BaseLevel* l, bool animated, bool hideGui) { l->startStory(animated, hideGui); });
    method("endStory", [](BaseLevel* l, bool animated) { l->endStory(animated); });
    // Nil when the mask can't be got or no set point turns up (see pointInMask); otherwise a new
    // {x, y} table.
    method("getPointInMask", [](BaseLevel* l, utf8string name) { return l->getPointInMask(name); });
    // Each of these three builds a new Lua array on every call, in the game layer's search order.
    method("getCharacters", [](BaseLevel* l) { return l->getCharacters(); });
    method("getObjects", [](BaseLevel* l) { return l->getObjects(); });
    method("getSpriteExts", [](BaseLevel* l) { return l->getSpriteExts(); });
    // False whenever the level has no grid. canWalkTo answers true when the level's "residentSpot"
    // is not truthy.
    method("canWalkFromTo", [](BaseLevel* l, LuaVar from, LuaVar to) { return l->canWalkFromTo(from, to); });
    method("canWalkTo", [](BaseLevel* l, LuaVar to) { return l->canWalkTo(to); });
    // calcValue takes a name, or a table {name, default, sprite}; calcValueI truncates its result.
    method("calcValue", [](BaseLevel* l, LuaVar arg) { return l->calcValue(arg); });
    method("calcValueI", [](BaseLevel* l, LuaVar arg) { return l->calcValueI(arg); });
    // Called in the dot form: the target is the only argument.
    setLuaFunction(LuaTableRef(cls, LuaVar(state, "targetToWorldPos")),
                   [](LuaVar target) { return BaseLevel::targetToWorldPos(target); });
    // The default does nothing, so a level script may define its own without calling up.
    method("onInitialized", [](BaseLevel*) {});
    // The delay reaches showClickToContinue as a whole number; a fractional argument is converted
    // by the binder.
    method("showClickToContinue", [](BaseLevel* l, int delay) { l->showClickToContinue(delay); });
    method("hideClickToContinue", [](BaseLevel* l) { l->hideClickToContinue(); });
    method("showSkip", [](BaseLevel* l) { l->showSkip(); });
    method("hideSkip", [](BaseLevel* l) { l->hideSkip(); });
    method("cpp_handleTutorial", [](BaseLevel* l, utf8string name) { l->cpp_handleTutorial(name); });
    method("createFloater", [](BaseLevel* l, LuaVar setup) -> LuaObject* { return l->createFloater(setup); });
    // The text id, position and name all pass through unchanged. The made floater comes back, or
    // nil.
    method("createGenericFloater", [](BaseLevel* l, utf8string textId, float x, float y, utf8string name) -> LuaObject* {
        return l->createGenericFloater(textId, x, y, name);
    });
}
