// The Lua class "SpriteExt" on "Sprite": thin forwards to the sprite's
// operations. Members reach virtual operations through the object, so the
// overrides of subclasses apply to script calls too.

#include <cmath>

#include "game/sprites/pop_effects.h"
#include "game/sprites/sprite_ext.h"
#include "script/lua_binding.h"
#include "script/lua_geometry.h"
#include "script/lua_safe.h"
#include "script/lua_state.h"

using namespace Kesh;

namespace {

// The default record changed: play it when it can be played.
void replayDefault(SpriteExt* s) {
    // The name check runs first, so a default record whose name cannot be played leaves the
    // current animation running; the frame-time and cycles setters below call this after changing
    // the record.
    if (s->canPlayAnimation(s->defaultAnimation().getName())) s->playAnimation(s->defaultAnimation());
}

// A field of a table by name, else by position.
LuaVar field(const LuaVar& table, const char* key, int index) {
    // The named key wins and the position is read only when it is nil, so {id = "a"} and {"a"}
    // both give "a", and {id = "a", "b"} gives "a".
    LuaVar v = table.get(key);
    return v.isNil() ? table.get(index) : v;
}

// "calcValue"'s argument: a value name (default 0), or a table with the
// name ("id" or [1], a string) and the default ("default" or [2], a number,
// else 1). Anything else, or a table without a name, gives 0.
float calcValueFromLua(SpriteExt* s, const LuaVar& v) {
    // Worked cases: "speed" gives calcValue("speed", 0); {"speed", 2} and {id = "speed", default =
    // 2} give a default of 2; {"speed"} gives a default of 1; a number or {5} gives 0 without
    // calling calcValue.
    if (v.isString()) return s->calcValue(v.toString(), 0);
    if (!v.isTable()) return 0;
    const LuaVar name = field(v, "id", 1);
    if (!name.isString()) return 0;
    const LuaVar fallback = field(v, "default", 2);
    return s->calcValue(name.toString(), fallback.isNumber() ? float(fallback.toNumber()) : 1.0f);
}

// "pop"'s table: each key taken only when it has its type.
Modifier* popFromLua(SpriteExt* s, const LuaVar& t) {
    // Defaults when the table lacks a key: no delays, not removed, popped in, not hidden, not
    // popped out.
    int delayBefore = 0, delayAfter = 0;
    bool remove = false, popIn = true, hide = false, popOut = false;
    if (t.isTable()) {
        const LuaVar before = t.get("delayBefore"), after = t.get("delayAfter");
        // Delays are truncated through LuaSafe::truncateToInt before narrowing, so 12.9 becomes
        // 12.
        if (before.isNumber()) delayBefore = int(LuaSafe::truncateToInt(before.toNumber()));
        if (after.isNumber()) delayAfter = int(LuaSafe::truncateToInt(after.toNumber()));
        t.getBool("remove", remove);
        t.getBool("popIn", popIn);
        t.getBool("hide", hide);
        t.getBool("popOut", popOut);
    }
    // A SmartPtr to the sprite is held while the pop animation is created; the raw pointer of the
    // returned modifier is what the method gives back to Lua.
    SmartPtr<SpriteExt> hold(s);
    return createPopAnimation(s, delayBefore, delayAfter, remove, popIn, hide, popOut).get();
}

}  // namespace

// Members bound here and by bindFloorsLuaApi land on the same class table; a name bound in both,
// such as "floor", gets its getter here and its setter there.
void SpriteExt::bindLuaApi(LuaState* state, const LuaVar& cls) {
    LuaClassBinder<SpriteExt> binder(state, cls);
    // (The other floor, shadow and hit-test members are bound by
    // bindFloorsLuaApi.)

    binder.getter("floor", [](SpriteExt* s) { return s->getFloor(); });
    binder.getter("fixedFloor", [](SpriteExt* s) { return s->getFixedFloor(); });
    binder.getter("overheadFloor", [](SpriteExt* s) { return s->getOverheadFloor(); });
    // These getters return the name, frame time or cycles of a record, not the record itself;
    // "defaultAnimation" reads the record that playDefaultAnimation plays.
    binder.getter("currentAnimation", [](SpriteExt* s) { return s->currentAnimation().getName(); });
    binder.getter("base", [](SpriteExt* s) { return s->getBase(); });
    binder.getter("animationFull", [](SpriteExt* s) { return s->getAnimationFull(); });
    binder.getter("defaultAnimation", [](SpriteExt* s) { return s->defaultAnimation().getName(); });
    binder.getter("section", [](SpriteExt* s) { return s->getSection(); });
    binder.getter("defaultFrameTime", [](SpriteExt* s) { return s->defaultAnimation().getFrameTime(); });
    binder.getter("currentFrameTime", [](SpriteExt* s) { return s->currentAnimation().getFrameTime(); });
    binder.getter("defaultCycles", [](SpriteExt* s) { return s->defaultAnimation().getCycles(); });
    binder.getter("overhead", [](SpriteExt* s) { return s->getOverhead(); });
    binder.getter("worldFloor", [](SpriteExt* s) { return s->getWorldFloor(); });
    binder.getter("worldX", [](SpriteExt* s) { return s->worldX(); });
    binder.getter("worldY", [](SpriteExt* s) { return s->worldY(); });
    // Playing: a counted animation with cycles left, not an endless loop.
    binder.getter("isPlayingAnimation", [](SpriteExt* s) { return s->currentAnimation().getCycles() > 0; });
    binder.getter("isInfiniteAnimation", [](SpriteExt* s) { return s->isInfiniteAnimation(); });
    binder.getter("isCyclingAnimation", [](SpriteExt* s) { return s->currentAnimation().getCycles() > 0; });
    binder.getter("effect", [](SpriteExt* s) { return s->getEffect(); });
    binder.getter("floaterPosition", [](SpriteExt* s) { return s->getFloaterPosition(); });
    binder.getter("allowAutoHorizontalFlip", [](SpriteExt* s) { return s->getAllowAutoHorizontalFlip(); });
    binder.getter("hintArrowPosition", [](SpriteExt* s) { return s->getHintArrowPosition(); });
    binder.getter("introductionTextId", [](SpriteExt* s) { return s->getIntroductionTextId(); });
    binder.getter("retainFrame", [](SpriteExt* s) { return s->getRetainFrame(); });
    // "sortPrio" goes through its own converters in both directions, so the setter takes any Lua
    // value and hands it to the sprite unread.
    binder.getter("sortPrio", [](SpriteExt* s) { return s->getSortPrioForLua(); });

    binder.setter("sortPrio", [](SpriteExt* s, LuaVar v) { s->setSortPrioFromLua(v); });
    binder.setter("base", [](SpriteExt* s, utf8string v) { s->setBase(v); });
    // Renaming the default record does not replay it, unlike the frame-time and cycles setters,
    // which replay it through replayDefault when it can be played.
    binder.setter("defaultAnimation", [](SpriteExt* s, utf8string v) { s->defaultAnimation().setName(v); });
    binder.setter("section", [](SpriteExt* s, utf8string v) { s->setSection(v); });
    binder.setter("defaultFrameTime", [](SpriteExt* s, float v) {
        s->defaultAnimation().setFrameTime(v);
        replayDefault(s);
    });
    binder.setter("defaultCycles", [](SpriteExt* s, int v) {
        s->defaultAnimation().setCycles(v);
        replayDefault(s);
    });
    binder.setter("fixedFloor", [](SpriteExt* s, bool v) { s->setFixedFloor(v); });
    // These change the current record only; no play method is called.
    binder.setter("currentFrameTime", [](SpriteExt* s, float v) { s->currentAnimation().setFrameTime(v); });
    binder.setter("currentCycles", [](SpriteExt* s, int v) { s->currentAnimation().setCycles(v); });
    binder.setter("overheadPosition", [](SpriteExt* s, PointF p) { s->setOverheadPosition(p); });
    binder.setter("overheadParent", [](SpriteExt* s, GameNode* node) { s->setOverheadParent(node); });
    binder.setter("overheadFrameTime", [](SpriteExt* s, float v) { s->setOverheadFrameTime(v); });
    binder.setter("overheadFloor", [](SpriteExt* s, float v) { s->setOverheadFloor(v); });
    // A point is split into the two axis setters, X first, so each axis takes the same path as
    // "floaterPositionX" and "floaterPositionY".
    binder.setter("floaterPosition", [](SpriteExt* s, PointF p) {
        s->setFloaterPositionX(p.x);
        s->setFloaterPositionY(p.y);
    });
    binder.setter("floaterPositionX", [](SpriteExt* s, float v) { s->setFloaterPositionX(v); });
    binder.setter("floaterPositionY", [](SpriteExt* s, float v) { s->setFloaterPositionY(v); });
    binder.setter("positionByTarget", [](SpriteExt* s, LuaVar target) { s->setPositionByTarget(target); });
    binder.setter("effectEnabled", [](SpriteExt* s, bool v) { s->setEffectEnabled(v); });
    binder.setter("effect", [](SpriteExt* s, LuaVar v) { s->setEffect(v); });
    binder.setter("allowAutoHorizontalFlip", [](SpriteExt* s, bool v) { s->setAllowAutoHorizontalFlip(v); });
    // The point is stored as the offset; when it is not (0, 0) the getter returns it shifted by
    // the anchor point, and a (0, 0) offset makes the getter compute a default point instead.
    binder.setter("hintArrowPosition", [](SpriteExt* s, PointF p) { s->setHintArrowOffset(p); });
    binder.setter("introductionTextId", [](SpriteExt* s, utf8string v) { s->setIntroductionTextId(v); });
    binder.setter("retainFrame", [](SpriteExt* s, bool v) { s->setRetainFrame(v); });

    binder
        .method("calcSpriteObstructs", [](SpriteExt* s) { s->calcSpriteObstructs(); })
        .method("canPlayAnimation", [](SpriteExt* s, utf8string name) { return s->canPlayAnimation(name); })
        .method("playAnimation", [](SpriteExt* s, LuaVar v) {
            // Only a name or a table is turned into an Animation record; any other value, such as
            // nil or a number, plays nothing.
            if (!(v.isString() || v.isTable())) return;
            const Animation animation(v);
            s->playAnimation(animation);
        })
        .method("matchFrameTimeTo", [](SpriteExt* s, LuaVar v) {
            // A string is looked up as a value name with default 0 and truncated, so a value of
            // 2.7 matches frame 2; a number is taken through toInt; other types do nothing.
            if (v.isString())
                s->matchFrameTimeTo(int(LuaSafe::truncateToInt(s->calcValue(v.toString(), 0))));
            else if (v.isNumber())
                s->matchFrameTimeTo(v.toInt());
        })
        .method("playDefaultAnimation", [](SpriteExt* s) { s->playAnimation(s->defaultAnimation()); })
        .method("playSample", [](SpriteExt* s, LuaVar v) { s->playSample(v); })
        .method("loopSample", [](SpriteExt* s, LuaVar v) { s->loopSample(v); })
        .method("stopLoopSample", [](SpriteExt* s) { s->stopLoopSample(); })
        .method("calcValue", [](SpriteExt* s, LuaVar v) { return calcValueFromLua(s, v); })
        .method("createOverhead", [](SpriteExt* s, LuaVar v) { s->createOverhead(v); })
        .method("removeOverhead",
                [](SpriteExt* s, LuaVar popOut) { s->removeOverhead(popOut.isBoolean() ? popOut.toBool() : true); })
        .method("linkNodeUnderAtFront", [](SpriteExt* s, GameNode* node) { s->linkNodeUnderAtFront(node); })
        .method("finishCycleAnimation", [](SpriteExt* s, bool force) { s->finishCycleAnimation(force); })
        .method("startEffect", [](SpriteExt* s) { s->startEffect(); })
        .method("stopEffect", [](SpriteExt* s) { s->stopEffect(); })
        .method("setAppearance", [](SpriteExt* s, LuaVar t) {
            // A non-table argument is ignored; fields are read by name or by position 1 to 4.
            if (!t.isTable()) return;
            const LuaVar id = field(t, "id", 1), value = field(t, "value", 2);
            const LuaVar worth = field(t, "worth", 3), mandatory = field(t, "mandatory", 4);
            // Worth: a number is truncated then mapped by worthFromNumber; the string "high", a
            // missing worth or any non-string, non-number keeps kScriptWorth; any other string
            // gives 1.
            uint32_t w = SpriteExt::kScriptWorth;
            if (worth.isNumber())
                w = SpriteExt::worthFromNumber(std::trunc(worth.toNumber()));
            else if (worth.isString() && !(worth == "high"))
                w = 1;
            // The mandatory bit is ORed on top of whichever worth was chosen, so {"hat", "red",
            // "low", true} passes 1 | kMandatory.
            if (mandatory.isTrue()) w |= SpriteExt::kMandatory;
            // Ids and values given as numbers are passed on through toString; any other type
            // becomes an empty utf8string.
            s->setAppearance(id.isString() || id.isNumber() ? id.toString() : utf8string(),
                             value.isString() || value.isNumber() ? value.toString() : utf8string(), w);
        })
        .method("removeAppearance", [](SpriteExt* s, utf8string category) { s->removeAppearance(category); })
        .method("removeAllAppearances", [](SpriteExt* s) { s->removeAllAppearances(); })
        .method("addTimedMultiplier",
                [](SpriteExt* s, utf8string id, LuaVar values, int duration) {
                    // The values table and duration go straight to the sprite; which pair of the
                    // table counts and how repeats merge is decided in addTimedValue.
                    s->addTimedMultiplier(id, values, duration);
                })
        .method("addTimedAdder",
                [](SpriteExt* s, utf8string id, LuaVar values, int duration) {
                    s->addTimedAdder(id, values, duration);
                })
        .method("hasTimedMultiplier", [](SpriteExt* s, utf8string id) { return s->hasTimedMultiplier(id); })
        .method("hasTimedAdder", [](SpriteExt* s, utf8string id) { return s->hasTimedAdder(id); })
        .method("getTimedMultiplierDuration",
                [](SpriteExt* s, utf8string id) { return s->getTimedMultiplierDuration(id); })
        .method("getTimedAdderDuration",
                [](SpriteExt* s, utf8string id) { return s->getTimedAdderDuration(id); })
        .method("pop", [](SpriteExt* s, LuaVar t) { return popFromLua(s, t); });
}

// The Animation class is registered before scripts can call playAnimation, and the derived class
// must exist before members are bound to it.
void SpriteExt::registerLuaClass(LuaState* state) {
    // The records that "playAnimation" builds from scripts need their class.
    Kesh::registerLuaClassIfMissing<Animation>(state, "Animation");
    LuaVar cls = registerDerivedLuaClass<Sprite>(state, "SpriteExt", "Sprite");
    // When the derived class cannot be made the result is not a table and no members are bound.
    if (!cls.isTable()) return;
    bindLuaApi(state, cls);
    bindFloorsLuaApi(state, cls);
}
