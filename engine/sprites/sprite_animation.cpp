// Sprite::animate: the keys a sprite adds to a node animation description.
// Each group of keys present becomes one modifier on the sprite, added at
// the animation tree's insertion point after the node's own steps.

#include <algorithm>
#include <memory>

#include "modifiers/anim_tree.h"
#include "modifiers/easing.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_blink.h"
#include "modifiers/modifier_calls.h"
#include "modifiers/modifier_transform.h"
#include "modifiers/node_animation.h"
#include "sprites/modifier_clip_rect.h"
#include "sprites/modifier_frame.h"
#include "sprites/sprite.h"

namespace Kesh {

namespace {

// A number under key, else under element index; false when neither holds
// one.
bool readInt(const LuaVar& table, const char* key, int index, int& out) {
    // The named key is tried first and the element index only when it yields no number, so a key
    // such as "fadeIn" wins over element 3. When neither holds a number, the caller's preset value
    // stands as the default.
    return table.getInt(key, out) || table.getInt(index, out);
}

// Same lookup order as readInt, for floats: the named key first, then the element index.
bool readFloat(const LuaVar& table, const char* key, int index, float& out) {
    return table.getFloat(key, out) || table.getFloat(index, out);
}

// Phase times of the blinks: a negative time counts as none.
uint32_t phaseTime(int ms) { return static_cast<uint32_t>(std::max(ms, 0)); }

// Reads the description's "direction" key. Only the exact text "backward" selects Backward; a
// missing key, a non-string or any other text gives Forward.
int directionFrom(const LuaVar& d) {
    utf8string name;
    return d.getString("direction", name) && name == "backward" ? Backward : Forward;
}

// A call of the sprite that does nothing once the sprite is gone.
std::shared_ptr<ModifierFunction> callOn(Sprite* sprite, std::function<void(Sprite&)> call) {
    // The lambda keeps only this weak reference, not the sprite itself. When the step runs, lock()
    // comes back empty for a destroyed sprite and the call is skipped.
    WeakRef<Sprite> weak;
    weak = sprite;
    return ModifierFunction::create(sprite, [weak, call = std::move(call)] {
        if (SmartPtr<Sprite> s = weak.lock()) call(*s);
    });
}

}  // namespace

// Starts from the node's own result. Each key group below passes its modifier to the tree and
// takes the tree's return as the new result, so the returned modifier is the last one added.
std::shared_ptr<Modifier> Sprite::animate(AnimTree* tree, const LuaVar& d, int duration) {
    ModifierPtr result = GameNode::animate(tree, d, duration);
    // With no tree, or a description that is not a table, only the node's steps apply.
    if (!tree || !d.isTable()) return result;
    // The step duration; wobbles and blinks with a count may replace it for
    // their own and every later step.
    int D = duration;
    // add captures D by reference. Once a wobble or blink rewrites D, every modifier added after
    // it uses the new duration.
    auto add = [&](const ModifierPtr& m) { result = tree->addModifier(this, m, D); };
    // The easing is read once and set on each modifier below that takes a curve.
    const EaseCurve e = easeFromLua(d);

    // Alpha.
    float alpha = 0;
    if (d.getFloat("alpha", alpha)) {
        auto m = ModifierAlpha::create(this, alpha, D);
        m->setCurve(e);
        add(m);
    }

    // Colour.
    LuaVar colorValue = d.get("color");
    if (colorValue.isTable() || colorValue.isNumber() || colorValue.isString()) {
        // A number always carries alpha and a string never does. A table carries alpha only with a
        // numeric element 1 or "a": for example {a = 0.5} fades alpha too, while a string keeps
        // the current alpha.
        bool includeAlpha = colorValue.isNumber();
        if (colorValue.isTable()) includeAlpha = colorValue.get(1).isNumber() || colorValue.get("a").isNumber();
        // c starts as the sprite's current colour before the value is read into it.
        Color c = color;
        c.fromLua(colorValue);
        // A zero-length step sets the colour instantly when the step runs, through a call that
        // skips a destroyed sprite.
        if (D == 0) {
            add(callOn(this, [c, includeAlpha](Sprite& s) {
                if (includeAlpha)
                    s.setColor(c);
                else
                    s.setColorRGB(c);
            }));
        } else {
            auto m = ModifierColor::create(this, c, D, includeAlpha);
            m->setCurve(e);
            add(m);
        }
    }

    // Rotation: to an angle, or a spin without end for a direction name.
    LuaVar rotationValue = d.get("rotation");
    // A number is an absolute target angle; the false flag marks it as not relative.
    if (rotationValue.isNumber()) {
        const float r = static_cast<float>(rotationValue.toNumber());
        if (D == 0)
            add(callOn(this, [r](Sprite& s) { s.setRotation(r); }));
        else
            add(ModifierRotation::create(this, r, D, false, e));
    } else if (rotationValue.isString()) {
        // A string starts an endless spin from "startRotation" (default 0) with a linear curve,
        // whatever easing was given. Only "clockwise" passes true; any other string passes false.
        float startAngle = 0;
        d.getFloat("startRotation", startAngle);
        const bool clockwise = rotationValue.toString() == "clockwise";
        add(ModifierRotation::create(this, D, clockwise, startAngle, easeLinear));
    }

    // Rotation by an angle.
    float by = 0;
    // Rotation by a relative angle. At zero duration the target is computed now, not when the step
    // runs: with rotation 30 and drotation 15 the call sets 45.
    if (d.getFloat("drotation", by)) {
        if (D == 0) {
            const float r = rotation + by;
            add(callOn(this, [r](Sprite& s) { s.setRotation(r); }));
        } else {
            add(ModifierRotation::create(this, by, D, true, e));
        }
    }

    // Scale (to values) and relative scale (by factors), skew: only the
    // axes given are written.
    {
        // Defaults are the current scales. "scale" sets both axes, then "scaleX"/"scaleY" override
        // one each: {scale = 2, scaleY = 3} writes x 2 and y 3, while {scaleX = 2} writes x only.
        float x = scaleX, y = scaleY, both = 0;
        bool markX = false, markY = false;
        if (d.getFloat("scale", both)) x = y = both, markX = markY = true;
        if (d.getFloat("scaleX", x)) markX = true;
        if (d.getFloat("scaleY", y)) markY = true;
        if (markX || markY) {
            auto m = ModifierScale::create(this, x, y, D, false);
            m->setWriteAxes(markX, markY);
            m->setCurve(e);
            add(m);
        }
    }
    {
        // Relative form: factors default to 1, and the true flag multiplies the current scale
        // instead of replacing it.
        float x = 1, y = 1, both = 0;
        bool markX = false, markY = false;
        if (d.getFloat("rScale", both)) x = y = both, markX = markY = true;
        if (d.getFloat("rScaleX", x)) markX = true;
        if (d.getFloat("rScaleY", y)) markY = true;
        if (markX || markY) {
            auto m = ModifierScale::create(this, x, y, D, true);
            m->setWriteAxes(markX, markY);
            m->setCurve(e);
            add(m);
        }
    }
    {
        // Skew follows the same axis rules as the absolute scale, starting from the current skew.
        float x = skewX, y = skewY, both = 0;
        bool markX = false, markY = false;
        if (d.getFloat("skew", both)) x = y = both, markX = markY = true;
        if (d.getFloat("skewX", x)) markX = true;
        if (d.getFloat("skewY", y)) markY = true;
        if (markX || markY) {
            auto m = ModifierSkew::create(this, x, y, D);
            m->setWriteAxes(markX, markY);
            m->setCurve(e);
            add(m);
        }
    }

    // One frame, set when the step runs.
    LuaVar frameValue = d.get("frame");
    if (frameValue.isNumber()) {
        // The frame is set by a call when the step runs, not while the description is read.
        const int frame = frameValue.toInt();
        add(callOn(this, [frame](Sprite& s) { s.setFrame(frame); }));
    }

    // A frame run over a range, else a cycle over all frames.
    int startFrame = 0;
    // A "startFrame" key selects a range run. "endFrame" defaults to the last frame (0 without an
    // image, since the count is then 1), "frameTime" to 40 ms and "loops" to 1. "forever" or
    // "infinite" gives -1, and "pingpong" selects PingPong, else Loop.
    if (d.getInt("startFrame", startFrame)) {
        int endFrame = getFrameCount() - 1;
        d.getInt("endFrame", endFrame);
        float frameTime = 40;
        d.getFloat("frameTime", frameTime);
        int loops = 1;
        utf8string loopName;
        if (d.getString("loops", loopName) && (loopName == "forever" || loopName == "infinite"))
            loops = -1;
        else
            d.getInt("loops", loops);
        utf8string typeName;
        const int type = d.getString("type", typeName) && typeName == "pingpong" ? PingPong : Loop;
        add(ModifierFrame::create(this, frameTime, startFrame, endFrame, loops, directionFrom(d), type));
    } else {
        float frameTime = 0;
        // Without "startFrame", only a "frameTime" key starts a cycle over all frames, endless
        // unless "loops" says otherwise.
        if (d.getFloat("frameTime", frameTime)) {
            int loops = -1;
            d.getInt("loops", loops);
            add(ModifierFrame::create(this, frameTime, loops, directionFrom(d)));
        }
    }

    // Wobble.
    LuaVar wobble = d.get("wobble");
    if (wobble.isTable()) {
        float startAngle = 0, endAngle = 6.2831855f;
        wobble.getFloat("startRot", startAngle);
        wobble.getFloat("endRot", endAngle);
        int period = D;
        int count = -1;
        // With a positive count, D is split into equal periods: D 900 with loops 3 gives 300.
        // "durationOfOneWobble" replaces the period, and with a count D grows to the repeated
        // duration for this and later steps.
        if (wobble.getInt("loops", count) && count > 0) period = D / count;
        int oneWobble = 0;
        if (wobble.getInt("durationOfOneWobble", oneWobble)) {
            period = oneWobble;
            if (count > 0) D = repeatedDuration(period, count);
        }
        // The endless form is used only when count is -1 (no "loops" key, or -1). Any other value,
        // 0 included, takes the counted form with the max angles.
        if (count == -1) {
            add(ModifierWobble::create(this, startAngle, endAngle, period, e));
        } else {
            float startMax = startAngle, endMax = endAngle;
            wobble.getFloat("startRotMax", startMax);
            wobble.getFloat("endRotMax", endMax);
            add(ModifierWobble::create(this, startAngle, startMax, endAngle, endMax, period, count, e));
        }
    }

    // Blink in alpha.
    LuaVar blink = d.get("blink");
    // Any true value starts a blink, with "loops" from the description unless the table gives its
    // own. A table may set the alpha pair, fades and holds. A number sets both fades to it with no
    // holds, and true sets both fades to D.
    if (blink.isTrue()) {
        int loops = -1;
        d.getInt("loops", loops);
        float alphaA = 1, alphaB = 0;
        int toB = 0, toA = 0, holdB = 0, holdA = 0;
        if (blink.isTable()) {
            // An "alpha" key makes it the target and starts the blink from the sprite's current
            // alpha, unless "startAlpha" overrides.
            if (blink.getFloat("alpha", alphaB)) alphaA = color.a;
            readFloat(blink, "startAlpha", 1, alphaA);
            readFloat(blink, "endAlpha", 2, alphaB);
            int both = 0;
            if (blink.getInt("fade", both)) toB = toA = both;
            readInt(blink, "fadeIn", 3, toB);
            readInt(blink, "fadeOut", 4, toA);
            if (blink.getInt("stay", both)) holdB = holdA = both;
            readInt(blink, "fadedIn", 5, holdB);
            readInt(blink, "fadedOut", 6, holdA);
            readInt(blink, "loops", 7, loops);
        } else if (blink.isNumber()) {
            toB = toA = blink.toInt();
        } else if (blink.isBoolean()) {
            toB = toA = D;
        }
        // The cycle length is summed in 64 bits before D is rewritten: fades 200+200 and holds
        // 100+100 make 600, and loops 2 gives repeatedDuration(600, 2).
        if (loops > 0) D = repeatedDuration(int64_t{toB} + toA + holdB + holdA, loops);
        add(ModifierBlink::create(this, alphaA, alphaB, phaseTime(toB), phaseTime(toA), phaseTime(holdB),
                                  phaseTime(holdA), loops, e));
    }

    // Blink in colour.
    LuaVar blinkColor = d.get("blinkColor");
    if (blinkColor.isTable()) {
        Color colorA, colorB;
        // The key is tried first, the index only when the key is nil. Only true values are parsed,
        // so false leaves the default colour.
        auto readColor = [&](const char* key, int index, Color& out) {
            LuaVar value = blinkColor.get(key);
            if (value.isNil()) value = blinkColor.get(index);
            if (value.isTrue()) out.fromLua(value);
        };
        readColor("startColor", 1, colorA);
        readColor("endColor", 2, colorB);
        int toB = 0, toA = 0, hold = 0, loops = -1;
        readInt(blinkColor, "fadeIn", 3, toB);
        readInt(blinkColor, "fadeOut", 4, toA);
        // Both "fadedIn" and "fadedOut" write the single hold time, so a "fadedOut" value replaces
        // a "fadedIn" one.
        readInt(blinkColor, "fadedIn", 5, hold);
        readInt(blinkColor, "fadedOut", 6, hold);
        readInt(blinkColor, "loops", 7, loops);
        if (loops > 0) D = repeatedDuration(int64_t{toB} + toA + hold, loops);
        add(ModifierBlinkColor::create(this, colorA, colorB, phaseTime(toB), phaseTime(toA), phaseTime(hold), loops));
    }

    // Clip rectangle, from the one the sprite has when the step starts.
    LuaVar clip = d.get("clip");
    if (clip.isTable()) {
        RectangleF rect;
        rectangleFromLua(clip, rect);
        auto m = std::make_shared<ModifierClipRect>(rect, D);
        m->setCurve(e);
        add(m);
    }

    // The last modifier, when it runs passes, takes the description's
    // repeat count and alternation, and the easing once more.
    if (auto fraction = std::dynamic_pointer_cast<ModifierFraction>(result)) {
        // "repeat" is read only when "loops" holds no number, so the same "loops" key that counted
        // frames or blinks also sets this repeat count. Without any sprite keys, result is the
        // node's own modifier.
        int count = 0;
        if (d.getInt("loops", count) || d.getInt("repeat", count)) fraction->setRepeat(count);
        if (d.get("alternate").isTrue()) fraction->setAlternate(true);
        fraction->setCurve(e);
    }
    return result;
}

}  // namespace Kesh
