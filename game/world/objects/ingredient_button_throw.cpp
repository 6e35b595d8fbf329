// IngredientButton's throw: a copy of the dispenser's picture flies on an
// arc to a point of a target node (the tray, most often), turning upright
// and back to its normal size, and is removed when it lands. The throw only
// animates: the script hangs what the landing brings (the product on the
// tray) on the landing step it is given back.

#include "game/world/level/base_level.h"
#include "game/world/level/whole_numbers.h"
#include "game/world/objects/ingredient_button.h"
#include "media/sound/modifier_sound.h"
#include "modifiers/modifier_delay.h"
#include "modifiers/modifier_position.h"
#include "modifiers/modifier_transform.h"
#include "script/application.h"

using namespace Kesh;

namespace {

// How high above the straight line the arc's control point lies.
constexpr float kThrowArc = -220.0f;

ModifierPtr throwSound(const utf8string& key) { return ModifierSound::createByName(key, 1.0f, 0.0f, 1.0f, 0); }

// The native object of a Lua value when it is a T, else null.
template <typename T>
T* throwArgument(const LuaVar& value) {
    T* object = nullptr;
    return value.isTable() && value.getCppObject(object) ? object : nullptr;
}

}  // namespace

LuaVar IngredientButton::throwCopy(const LuaVar& argument) {
    GameNode* target = nullptr;
    PointF end;
    bool reverse = false;
    Modifier* parent = nullptr;
    utf8string landingSound = "food_on_tray:sound";
    if (GameNode* node = throwArgument<GameNode>(argument)) {
        target = node;
    } else if (Modifier* modifier = throwArgument<Modifier>(argument)) {
        parent = modifier;
    } else if (argument.isTable()) {
        if (const LuaVar x = argument.get(1); x.isNumber()) end.x = float(x.toNumber());
        if (const LuaVar y = argument.get(2); y.isNumber()) end.y = float(y.toNumber());
        target = throwArgument<GameNode>(argument.get(3));
        if (const LuaVar back = argument.get(4); back.isBoolean()) reverse = back.toBool();
        parent = throwArgument<Modifier>(argument.get(5));
        if (const LuaVar sound = argument.get(6); sound.isString()) landingSound = sound.toString();
    }
    const Throw thrown = startThrow(target, end, reverse, parent, landingSound);
    if (!thrown.landing) return LuaVar();
    LuaVar result = luaTable.newTable();
    result["mod"] = thrown.landing->getLuaTable();
    result["ing"] = thrown.copy->getLuaTable();
    return result;
}

IngredientButton::Throw IngredientButton::startThrow(GameNode* target, const PointF& end, bool reverse,
                                                     Modifier* parent, const utf8string& landingSound) {
    GameNode* home = getParent();
    if (!target) target = home;
    ModifierPtr root;
    if (!parent) {
        BaseLevel* level = BaseLevel::getCurrent();
        root = level ? level->getAnimationRoot() : nullptr;
        parent = root.get();
    }
    // Without a place for the copy, a target or an animation to run under,
    // there is no throw.
    if (!home || !target || !parent) return Throw();

    Throw thrown;
    thrown.copy = new SpriteExt(*this);
    SpriteExt& copy = *thrown.copy;
    copy.setAlpha(1.0f);
    copy.setVisible(true);
    copy.setFlag(RoundPos, false);
    copy.setFrame(0);
    copy.removeClipShape();
    copy.relocateAnchorMode(4);
    if (!reverse) {
        copy.setFlipX(false);
        copy.setFlipY(false);
    }
    if (const LuaVar base = (*this)["throwBase"]; base.isString() && !base.toString().empty())
        copy.setBase(base.toString());
    if (const LuaVar frame = (*this)["throwFrame"]; frame.isNumber())
        copy.setFrame(WholeNumbers::fromNumber(frame.toNumber()));

    // Over the dispenser, then under the target where it stands on screen.
    home->addChildShared(thrown.copy);
    const PointF screen = copy.getScreenPosition();
    copy.setPosition(target->screenToLocal(screen.x, screen.y));
    GameNode::attachChild(target, &copy);

    PointF from = copy.getPosition(), to = end;
    if (reverse) {
        std::swap(from, to);
        copy.setPosition(from);
    }
    int duration = 0;
    if (Application* app = Application::instance; app && app->getLuaState()) {
        const LuaVar global = app->getGlobal("globalThrowDuration");
        if (global.isNumber()) duration = WholeNumbers::fromNumber(global.toNumber());
    }
    duration = wholeValue("throwDuration", float(duration));

    parent->add(throwSound("food_to_tray:sound"));
    FollowParameters flight;
    flight.start = from;
    flight.drift = PointF(0.0f, kThrowArc);
    flight.targetOffset = to;
    flight.approachOffset = PointF(0.0f, kThrowArc);
    flight.duration = duration;
    const ModifierPtr flying = parent->add(makeModifierFollow(flight, &copy));
    const ModifierPtr turning = flying->also(ModifierRotation::create(&copy, 0.0f, duration, false, easeLinear));
    const ModifierPtr scaling = turning->also(ModifierScale::create(&copy, 1.0f, duration));
    thrown.landing = scaling->add(makeModifierObsolete(&copy));
    if (!landingSound.empty()) thrown.landing->also(throwSound(landingSound));
    return thrown;
}
