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
    if (s->canPlayAnimation(s->defaultAnimation().getName())) s->playAnimation(s->defaultAnimation());
}

// A field of a table by name, else by position.
LuaVar field(const LuaVar& table, const char* key, int index) {
    LuaVar v = table.get(key);
    return v.isNil() ? table.get(index) : v;
}

// "calcValue"'s argument: a value name (default 0), or a table with the
// name ("id" or [1], a string) and the default ("default" or [2], a number,
// else 1). Anything else, or a table without a name, gives 0.
float calcValueFromLua(SpriteExt* s, const LuaVar& v) {
    if (v.isString()) return s->calcValue(v.toString(), 0);
    if (!v.isTable()) return 0;
    const LuaVar name = field(v, "id", 1);
    if (!name.isString()) return 0;
    const LuaVar fallback = field(v, "default", 2);
    return s->calcValue(name.toString(), fallback.isNumber() ? float(fallback.toNumber()) : 1.0f);
}

// "pop"'s table: each key taken only when it has its type.
Modifier* popFromLua(SpriteExt* s, const LuaVar& t) {
    int delayBefore = 0, delayAfter = 0;
    bool remove = false, popIn = true, hide = false, popOut = false;
    if (t.isTable()) {
        const LuaVar before = t.get("delayBefore"), after = t.get("delayAfter");
        if (before.isNumber()) delayBefore = int(LuaSafe::truncateToInt(before.toNumber()));
        if (after.isNumber()) delayAfter = int(LuaSafe::truncateToInt(after.toNumber()));
        t.getBool("remove", remove);
        t.getBool("popIn", popIn);
        t.getBool("hide", hide);
        t.getBool("popOut", popOut);
    }
    SmartPtr<SpriteExt> hold(s);
    return createPopAnimation(s, delayBefore, delayAfter, remove, popIn, hide, popOut).get();
}

}  // namespace

void SpriteExt::bindLuaApi(LuaState* state, const LuaVar& cls) {
    const LuaVar getters = cls.getGetters(), setters = cls.getSetters();
    auto get = [&](const char* name, auto fn) { setLuaFunction(LuaTableRef(getters, LuaVar(state, name)), fn); };
    auto set = [&](const char* name, auto fn) { setLuaFunction(LuaTableRef(setters, LuaVar(state, name)), fn); };
    // (The other floor, shadow and hit-test members are bound by
    // bindFloorsLuaApi.)

    get("floor", [](SpriteExt* s) { return s ? s->getFloor() : 0.0f; });
    get("fixedFloor", [](SpriteExt* s) { return s && s->getFixedFloor(); });
    get("overheadFloor", [](SpriteExt* s) { return s ? s->getOverheadFloor() : 0.0f; });
    get("currentAnimation", [](SpriteExt* s) { return s ? s->currentAnimation().getName() : utf8string(); });
    get("base", [](SpriteExt* s) { return s ? s->getBase() : utf8string(); });
    get("animationFull", [](SpriteExt* s) { return s ? s->getAnimationFull() : utf8string(); });
    get("defaultAnimation", [](SpriteExt* s) { return s ? s->defaultAnimation().getName() : utf8string(); });
    get("section", [](SpriteExt* s) { return s ? s->getSection() : utf8string(); });
    get("defaultFrameTime", [](SpriteExt* s) { return s ? s->defaultAnimation().getFrameTime() : 0.0f; });
    get("currentFrameTime", [](SpriteExt* s) { return s ? s->currentAnimation().getFrameTime() : 0.0f; });
    get("defaultCycles", [](SpriteExt* s) { return s ? s->defaultAnimation().getCycles() : 0; });
    get("overhead", [](SpriteExt* s) { return s ? s->getOverhead() : nullptr; });
    get("worldFloor", [](SpriteExt* s) { return s ? s->getWorldFloor() : 0.0f; });
    get("worldX", [](SpriteExt* s) { return s ? s->worldX() : 0.0f; });
    get("worldY", [](SpriteExt* s) { return s ? s->worldY() : 0.0f; });
    get("isPlayingAnimation", [](SpriteExt* s) { return s && s->currentAnimation().getCycles() != 0; });
    get("isInfiniteAnimation", [](SpriteExt* s) { return s && s->isInfiniteAnimation(); });
    get("isCyclingAnimation", [](SpriteExt* s) { return s && s->currentAnimation().getCycles() > 0; });
    get("effect", [](SpriteExt* s) { return s ? s->getEffect() : nullptr; });
    get("floaterPosition", [](SpriteExt* s) { return s ? s->getFloaterPosition() : PointF(); });
    get("allowAutoHorizontalFlip", [](SpriteExt* s) { return s && s->getAllowAutoHorizontalFlip(); });
    get("hintArrowPosition", [](SpriteExt* s) { return s ? s->getHintArrowPosition() : PointF(); });
    get("introductionTextId", [](SpriteExt* s) { return s ? s->getIntroductionTextId() : utf8string(); });
    get("retainFrame", [](SpriteExt* s) { return s && s->getRetainFrame(); });

    set("base", [](SpriteExt* s, utf8string v) {
        if (s) s->setBase(v);
    });
    set("defaultAnimation", [](SpriteExt* s, utf8string v) {
        if (s) s->defaultAnimation().setName(v);
    });
    set("section", [](SpriteExt* s, utf8string v) {
        if (s) s->setSection(v);
    });
    set("defaultFrameTime", [](SpriteExt* s, float v) {
        if (!s) return;
        s->defaultAnimation().setFrameTime(v);
        replayDefault(s);
    });
    set("defaultCycles", [](SpriteExt* s, int v) {
        if (!s) return;
        s->defaultAnimation().setCycles(v);
        replayDefault(s);
    });
    set("fixedFloor", [](SpriteExt* s, bool v) {
        if (s) s->setFixedFloor(v);
    });
    set("currentFrameTime", [](SpriteExt* s, float v) {
        if (s) s->currentAnimation().setFrameTime(v);
    });
    set("currentCycles", [](SpriteExt* s, int v) {
        if (s) s->currentAnimation().setCycles(v);
    });
    set("overheadPosition", [](SpriteExt* s, PointF p) {
        if (s) s->setOverheadPosition(p);
    });
    set("overheadParent", [](SpriteExt* s, GameNode* node) {
        if (s) s->setOverheadParent(node);
    });
    set("overheadFrameTime", [](SpriteExt* s, float v) {
        if (s) s->setOverheadFrameTime(v);
    });
    set("overheadFloor", [](SpriteExt* s, float v) {
        if (s) s->setOverheadFloor(v);
    });
    set("floaterPosition", [](SpriteExt* s, PointF p) {
        if (!s) return;
        s->setFloaterPositionX(p.x);
        s->setFloaterPositionY(p.y);
    });
    set("floaterPositionX", [](SpriteExt* s, float v) {
        if (s) s->setFloaterPositionX(v);
    });
    set("floaterPositionY", [](SpriteExt* s, float v) {
        if (s) s->setFloaterPositionY(v);
    });
    set("positionByTarget", [](SpriteExt* s, LuaVar target) {
        if (s) s->setPositionByTarget(target);
    });
    set("effectEnabled", [](SpriteExt* s, bool v) {
        if (s) s->setEffectEnabled(v);
    });
    set("effect", [](SpriteExt* s, LuaVar v) {
        if (s) s->setEffect(v);
    });
    set("allowAutoHorizontalFlip", [](SpriteExt* s, bool v) {
        if (s) s->setAllowAutoHorizontalFlip(v);
    });
    set("hintArrowPosition", [](SpriteExt* s, PointF p) {
        if (s) s->setHintArrowOffset(p);
    });
    set("introductionTextId", [](SpriteExt* s, utf8string v) {
        if (s) s->setIntroductionTextId(v);
    });
    set("retainFrame", [](SpriteExt* s, bool v) {
        if (s) s->setRetainFrame(v);
    });

    LuaClassBinder<SpriteExt> binder(state, cls);
    binder
        .method("calcSpriteObstructs", [](SpriteExt* s) {
            if (s) s->calcSpriteObstructs();
        })
        .method("canPlayAnimation", [](SpriteExt* s, utf8string name) { return s && s->canPlayAnimation(name); })
        .method("playAnimation", [](SpriteExt* s, LuaVar v) {
            if (!s || !(v.isString() || v.isTable())) return;
            const Animation animation(v);
            s->playAnimation(animation);
        })
        .method("matchFrameTimeTo", [](SpriteExt* s, LuaVar v) {
            if (!s) return;
            if (v.isString())
                s->matchFrameTimeTo(int(LuaSafe::truncateToInt(s->calcValue(v.toString(), 0))));
            else if (v.isNumber())
                s->matchFrameTimeTo(v.toInt());
        })
        .method("playDefaultAnimation", [](SpriteExt* s) {
            if (s) s->playAnimation(s->defaultAnimation());
        })
        .method("playSample", [](SpriteExt* s, LuaVar v) {
            if (s) s->playSample(v);
        })
        .method("loopSample", [](SpriteExt* s, LuaVar v) {
            if (s) s->loopSample(v);
        })
        .method("stopLoopSample", [](SpriteExt* s) {
            if (s) s->stopLoopSample();
        })
        .method("calcValue", [](SpriteExt* s, LuaVar v) { return s ? calcValueFromLua(s, v) : 0.0f; })
        .method("createOverhead", [](SpriteExt* s, LuaVar v) {
            if (s) s->createOverhead(v);
        })
        .method("removeOverhead", [](SpriteExt* s, LuaVar popOut) {
            if (s) s->removeOverhead(popOut.isBoolean() ? popOut.toBool() : true);
        })
        .method("linkNodeUnderAtFront", [](SpriteExt* s, GameNode* node) {
            if (s) s->linkNodeUnderAtFront(node);
        })
        .method("finishCycleAnimation", [](SpriteExt* s, bool force) {
            if (s) s->finishCycleAnimation(force);
        })
        .method("startEffect", [](SpriteExt* s) {
            if (s) s->startEffect();
        })
        .method("stopEffect", [](SpriteExt* s) {
            if (s) s->stopEffect();
        })
        .method("setAppearance", [](SpriteExt* s, LuaVar t) {
            if (!s || !t.isTable()) return;
            const LuaVar id = field(t, "id", 1), value = field(t, "value", 2);
            const LuaVar worth = field(t, "worth", 3), mandatory = field(t, "mandatory", 4);
            uint32_t w = SpriteExt::kScriptWorth;
            if (worth.isNumber())
                w = SpriteExt::worthFromNumber(std::trunc(worth.toNumber()));
            else if (worth.isString() && !(worth == "high"))
                w = 1;
            if (mandatory.isTrue()) w |= SpriteExt::kMandatory;
            s->setAppearance(id.isString() || id.isNumber() ? id.toString() : utf8string(),
                             value.isString() || value.isNumber() ? value.toString() : utf8string(), w);
        })
        .method("removeAppearance", [](SpriteExt* s, utf8string category) {
            if (s) s->removeAppearance(category);
        })
        .method("removeAllAppearances", [](SpriteExt* s) {
            if (s) s->removeAllAppearances();
        })
        .method("addTimedMultiplier", [](SpriteExt* s, utf8string id, LuaVar values, int duration) {
            if (s) s->addTimedMultiplier(id, values, duration);
        })
        .method("addTimedAdder", [](SpriteExt* s, utf8string id, LuaVar values, int duration) {
            if (s) s->addTimedAdder(id, values, duration);
        })
        .method("hasTimedMultiplier", [](SpriteExt* s, utf8string id) { return s && s->hasTimedMultiplier(id); })
        .method("hasTimedAdder", [](SpriteExt* s, utf8string id) { return s && s->hasTimedAdder(id); })
        .method("getTimedMultiplierDuration",
                [](SpriteExt* s, utf8string id) { return s ? s->getTimedMultiplierDuration(id) : 0; })
        .method("getTimedAdderDuration",
                [](SpriteExt* s, utf8string id) { return s ? s->getTimedAdderDuration(id) : 0; })
        .method("pop", [](SpriteExt* s, LuaVar t) { return s ? popFromLua(s, t) : nullptr; });
}

void SpriteExt::registerLuaClass(LuaState* state) {
    // The records that "playAnimation" builds from scripts need their class.
    if (!luaClassExists(state, "Animation")) Animation::registerLuaClass(state);
    LuaVar cls = registerDerivedLuaClass<Sprite>(state, "SpriteExt", "Sprite");
    if (!cls.isTable()) return;
    bindLuaApi(state, cls);
    bindFloorsLuaApi(state, cls);
}
