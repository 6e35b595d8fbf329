// The Lua class "BaseLevel" on "Sprite": thin forwards to the level's
// operations, bound as methods so that a script that still holds a
// destroyed level gets nil back. Members reach virtual operations through
// the object, so the subclasses' overrides apply to script calls too.

#include "levels/base_level.h"
#include "levels/level_lua.h"
#include "script/lua_state.h"
#include "sprites/bonus_floater.h"
#include "sprites/sprite_ext.h"

using namespace Kesh;
using LevelLua::bindMethod;

// Members are bound only when registration yields a table; otherwise the class is left without
// them.
void BaseLevel::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<Sprite>(state, "BaseLevel", "Sprite");
    if (cls.isTable()) bindLuaApi(state, cls);
}

void BaseLevel::bindLuaApi(LuaState* state, const LuaVar& cls) {
    // The input-listener members go onto the same class table before the level's own getters,
    // setters and methods are bound.
    iInputListener::registerLua<BaseLevel>(state, cls);
    const LuaVar getters = cls.getGetters(), setters = cls.getSetters();
    // The helpers capture state and the three tables by reference, which holds because they are
    // only called inside this function; each one sends a lambda through bindMethod to a different
    // table, getters, setters or the class itself.
    auto get = [&](const char* name, auto fn) { bindMethod(state, getters, name, fn); };
    auto set = [&](const char* name, auto fn) { bindMethod(state, setters, name, fn); };
    auto method = [&](const char* name, auto fn) { bindMethod(state, cls, name, fn); };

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
    get("isGuiAtSide", [](BaseLevel* l) { return l->getIsGuiAtSide(); });
    get("inputEnabled", [](BaseLevel* l) { return l->isInputEnabled(); });

    set("music", [](BaseLevel* l, utf8string v) { l->setMusic(v); });
    set("musicMood", [](BaseLevel* l, utf8string v) { l->setMusicMood(v); });
    set("quickFade", [](BaseLevel* l, bool v) { l->setQuickFade(v); });
    set("alwaysExecuteActorTasks", [](BaseLevel* l, bool v) { l->setAlwaysExecuteActorTasks(v); });
    set("gridPathTuringPenalty", [](BaseLevel* l, int v) { l->setGridPathTuringPenalty(v); });
    set("layersVisible", [](BaseLevel* l, bool v) { l->setLayersVisible(v); });

    // The defaults that a level script replaces in the level's own table.
    method("onMouseDown", [](BaseLevel*, LuaVar) { return false; });
    // Every mouse and click default takes the event argument and returns false without touching
    // the level.
    method("onMouseUp", [](BaseLevel*, LuaVar) { return false; });
    method("onClick", [](BaseLevel*, LuaVar) { return false; });
    method("onMessageClick", [](BaseLevel*, utf8string, utf8string, LuaVar) { return false; });
    // With no return value, this default leaves a script that does not define onInitialized with a
    // call that does nothing.
    method("onInitialized", [](BaseLevel*) {});
    method("showSkip", [](BaseLevel* l) { l->showSkip(); });
    method("hideSkip", [](BaseLevel* l) { l->hideSkip(); });
    // The tutorial name is passed unchanged to the level's cpp_handleTutorial.
    method("cpp_handleTutorial", [](BaseLevel* l, utf8string name) { l->cpp_handleTutorial(name); });
    // The setup table is forwarded whole, and the floater comes back as a LuaObject.
    method("createFloater", [](BaseLevel* l, LuaVar setup) -> LuaObject* { return l->createFloater(setup); });
    // Arguments are the text id, the x and y position and a name, in that order, each converted to
    // the lambda's parameter type.
    method("createGenericFloater", [](BaseLevel* l, utf8string textId, float x, float y, utf8string name) -> LuaObject* {
        return l->createGenericFloater(textId, x, y, name);
    });

    // Finding and creating level objects (base_level_objects.cpp).
    method("getSpriteExt", [](BaseLevel* l, utf8string name) -> LuaObject* { return l->findNode(name, true); });
    // The three single lookups differ only in the finder they call; all three pass true as the
    // finder's second argument.
    method("getObject", [](BaseLevel* l, utf8string name) -> LuaObject* { return l->findObject(name, true); });
    method("getCharacter", [](BaseLevel* l, utf8string name) -> LuaObject* { return l->findCharacter(name, true); });
    // The plural forms take no argument and return whatever collection the level's getter builds.
    method("getSpriteExts", [](BaseLevel* l) { return l->getSpriteExts(); });
    method("getObjects", [](BaseLevel* l) { return l->getObjects(); });
    method("getCharacters", [](BaseLevel* l) { return l->getCharacters(); });
    // The mask is named by the script, and the chosen point is returned as the level produces it.
    method("getPointInMask", [](BaseLevel* l, utf8string name) { return l->getPointInMask(name); });
    // The description is passed as a Lua value and the added object is returned as a LuaObject.
    method("add", [](BaseLevel* l, LuaVar description) -> LuaObject* { return l->add(description); });
    // The two calc forms take the same argument and differ only in which of the level's calc
    // operations they call.
    method("calcValue", [](BaseLevel* l, LuaVar arg) { return l->calcValue(arg); });
    method("calcValueI", [](BaseLevel* l, LuaVar arg) { return l->calcValueI(arg); });
    // Called in the dot form: the target is the only argument.
    setLuaFunction(LuaTableRef(cls, LuaVar(state, "targetToWorldPos")),
                   [](LuaVar target) { return BaseLevel::targetToWorldPos(target); });
    // The two-point form takes both endpoints; canWalkTo takes only the destination.
    method("canWalkFromTo", [](BaseLevel* l, LuaVar from, LuaVar to) { return l->canWalkFromTo(from, to); });
    method("canWalkTo", [](BaseLevel* l, LuaVar to) { return l->canWalkTo(to); });

    // Music and mood.
    method("setMusicAndMood", [](BaseLevel* l, LuaVar value) { l->setMusicAndMood(value); });
    // A single boolean chooses between pausing and resuming.
    method("pauseMusic", [](BaseLevel* l, bool pause) { l->pauseMusic(pause); });
    // Takes no argument and forwards straight to the level.
    method("stopAllMusic", [](BaseLevel* l) { l->stopAllMusic(); });
}
