/*
 * Turns one Lua description table into modifiers on an animation tree, running fourteen numbered
 * steps in fixed order. Each step reads its own keys, builds a modifier and hands it to
 * tree->addModifier with a client node and a duration, so one description can add several
 * modifiers. The sound and particle steps come from a single process-wide MediaAnimationSteps
 * table filled by setMediaAnimationSteps; a step whose pointer is still null is skipped. The path,
 * jump and wave steps use pointFromLua and repeatedDuration.
 */
#include "modifiers/node_animation.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "geometry/polygon.h"
#include "modifiers/anim_tree.h"
#include "modifiers/easing.h"
#include "modifiers/modifier_calls.h"
#include "modifiers/modifier_delay.h"
#include "modifiers/modifier_position.h"
#include "nodes/game_node.h"

namespace Kesh {

namespace {

// The node a script value holds, or null.
GameNode* nodeFromLua(const LuaVar& value) {
    GameNode* node = nullptr;
    // Null unless the value carries a C++ object and getCppObject fills a GameNode from it.
    if (value.toCppObject() && value.getCppObject(node)) return node;
    return nullptr;
}

// Any non-nil value counts, so a key set to false is still present.
bool present(const LuaVar& table, const char* key) { return !table.get(key).isNil(); }

MediaAnimationSteps& mediaSteps() {
    // A function-local static: one table for the whole process, created on first use with both
    // pointers null.
    static MediaAnimationSteps steps;
    return steps;
}

}  // namespace

void setMediaAnimationSteps(const MediaAnimationSteps& steps) { mediaSteps() = steps; }

// Example: 1000 ms × 3 gives 3000; 2,000,000 ms × 2000 gives 4,000,000,000, which is clamped to
// INT_MAX (2147483647).
int repeatedDuration(int64_t stepMs, int count) {
    // Both factors within the int range: the product fits in 64 bits.
    const int64_t step = std::clamp<int64_t>(stepMs, INT_MIN, INT_MAX);
    return static_cast<int>(std::clamp<int64_t>(step * count, INT_MIN, INT_MAX));
}

bool pointFromLua(const LuaVar& value, float& x, float& y) {
    if (!value.isTable()) return false;
    // The named key is tried first, and index [1] or [2] only when the name is absent.
    const bool hasX = value.getFloat("x", x) || value.getFloat(1, x);
    const bool hasY = value.getFloat("y", y) || value.getFloat(2, y);
    return hasX && hasY;
}

ModifierPtr animateNode(GameNode* self, AnimTree* tree, const LuaVar& d, int duration) {
    ModifierPtr result;
    // Returns an empty pointer when there is no node, no tree or no table.
    if (!self || !tree || !d.isTable()) return result;
    auto add = [&](GameNode* client, const ModifierPtr& m, int stepDuration) {
        // Each add overwrites result, so the caller gets the modifier of the last step that added
        // one.
        result = tree->addModifier(client, m, stepDuration);
    };

    // 1. Easing.
    const EaseCurve ease = easeFromLua(d);

    // 2. Straight move.
    {
        // Example with the node at (100, 50): {dx = 10} gives x = 10 and y = 50 − 50 = 0,
        // relative, and only X is written. {dx = 10, y = 80} turns y into the offset 30 and writes
        // both axes.
        float x = self->getX(), y = self->getY();
        bool hasX = d.getFloat("x", x);
        bool hasY = d.getFloat("y", y);
        bool relative = false;
        if (present(d, "dx")) {
            d.getFloat("dx", x);
            y -= self->getY();
            hasX = true;
            relative = true;
        }
        if (present(d, "dy")) {
            d.getFloat("dy", y);
            // When dx has already made the move relative, x already holds an offset and must not
            // lose the position again.
            if (!relative) x -= self->getX();
            hasY = true;
            relative = true;
        }
        if (hasX || hasY) {
            auto line = std::make_shared<ModifierPositionLine>(x, y, duration, relative);
            line->setCurve(ease);
            line->setWriteX(hasX);
            line->setWriteY(hasY);
            add(self, line, duration);
        }
    }

    // 3. Path.
    LuaVar pathTable = d.get("path");
    if (pathTable.isTable()) {
        auto polygon = std::make_shared<PolygonF>();
        // Entries that do not form a point are skipped.
        for (const LuaVarIterator& it : pathTable) {
            float px = 0, py = 0;
            if (pointFromLua(it.value, px, py)) polygon->append(px, py);
        }
        bool closed = false;
        d.getBool("closed", closed);
        polygon->closed = closed;
        int pathStart = 0;
        // By default the path runs to the last point, or back to the first point when the path is
        // closed.
        int pathEnd = closed ? polygon->size() : polygon->size() - 1;
        d.getInt("pathStart", pathStart);
        d.getInt("pathEnd", pathEnd);
        int smooth = 10;
        bool sharp = false;
        d.getInt("smooth", smooth);
        d.getBool("sharp", sharp);
        // Source and destination are the same polygon, so it is smoothed in place. A smooth value
        // of 0 or less keeps the raw points.
        if (smooth > 0) PolygonF::smooth(*polygon, *polygon, pathStart, pathEnd, smooth, sharp);
        int loops = 1;
        d.getInt("pathLoops", loops);
        // duration is reassigned here, so every later step is also added with the looped total.
        // Example: 500 ms with pathLoops 4 gives 2000.
        if (loops > 0) duration = repeatedDuration(duration, loops);
        auto walk = std::make_shared<ModifierPositionPolygonicPath>(polygon, duration);
        walk->setRepeat(loops);
        walk->setCurve(ease);
        add(self, walk, duration);
    }

    // 4. Removal ("remove" with any value, false included).
    if (present(d, "remove") || present(d, "obsolete")) add(self, std::make_shared<ModifierObsolete>(), duration);

    // 5. Visibility.
    LuaVar visible = d.get("visible");
    if (!visible.isNil()) {
        int mode = ModifierVisible::Show;
        utf8string text;
        if (visible.isString()) {
            visible.getString(text);
            // Any other string shows the node. A non-string value shows it when true and hides it
            // otherwise.
            mode = text == "flip" || text == "invert" ? ModifierVisible::Toggle : ModifierVisible::Show;
        } else {
            mode = visible.isTrue() ? ModifierVisible::Show : ModifierVisible::Hide;
        }
        add(self, std::make_shared<ModifierVisible>(mode), duration);
    }

    // 6. Sound.
    if (mediaSteps().sound) {
        // The installed function decides from the description; an empty result adds nothing.
        if (ModifierPtr sound = mediaSteps().sound(d)) add(self, sound, duration);
    }

    // 7. Target.
    GameNode* target = self;
    // Only the particle and command steps use target; every other step acts on self.
    if (GameNode* named = nodeFromLua(d.get("target"))) target = named;

    // 8. Particles: made for the target, added with self and no duration
    // of its own.
    if (mediaSteps().particles) {
        if (ModifierPtr particles = mediaSteps().particles(target, d)) add(self, particles, 0);
    }

    // 9. New child.
    LuaVar child = d.get("newChild");
    if (child.isTable()) add(self, std::make_shared<ModifierLuaNewChild>(child), duration);

    // 10. Call.
    LuaVar call = d.get("call");
    // The function modifier gets an empty LuaVar as its first argument.
    if (call.isCallable()) add(self, std::make_shared<ModifierLuaFunction>(LuaVar(), call), duration);

    // 11. Command: to the target, from self.
    utf8string command;
    // The command modifier's client is target, and self is passed as the sender.
    if (d.getString("command", command)) add(target, std::make_shared<ModifierSendCommand>(command, self), duration);

    // 12. Delay.
    LuaVar delay = d.get("delay");
    // A callable delay takes precedence over a number; a number is truncated to whole
    // milliseconds.
    if (delay.isCallable())
        add(self, std::make_shared<ModifierLuaFunctionDelay>(LuaVar(), delay), duration);
    else if (delay.isNumber())
        add(self, ModifierDelay::create(static_cast<int>(delay.toNumber())), duration);

    // 13. Jump.
    LuaVar jump = d.get("jump");
    if (jump.isTable()) {
        GameNode* jumpTarget = nodeFromLua(jump.get("target"));
        PointF offset;
        pointFromLua(jump.get("offset"), offset.x, offset.y);
        PointF arc(0, -440);
        LuaVar height = jump.get("jump");
        // A number sets only the arc's y; a table sets both coordinates through pointFromLua.
        if (height.isNumber())
            arc.y = static_cast<float>(height.toNumber());
        else if (height.isTable())
            pointFromLua(height, arc.x, arc.y);
        auto follow = std::make_shared<ModifierFollow>(jumpTarget, arc, offset, arc, duration);
        follow->setCurve(ease);
        add(self, follow, duration);
    }

    // 14. Wave (keyed fields, or the positional form [1] to [8]).
    LuaVar wave = d.get("wave");
    if (wave.isTable()) {
        PointF centre;
        // An axis of the centre is written only when it was given.
        const bool hasX = wave.getFloat("x", centre.x) || wave.getFloat(1, centre.x);
        const bool hasY = wave.getFloat("y", centre.y) || wave.getFloat(2, centre.y);
        float amplitudeStart = 0, amplitudeEnd = 0, angleStart = 0, angleEnd = 6.2831855f;
        float both = 0;
        // "amplitude" sets both ends first, so "amplitudeStart", "amplitudeEnd", [3] or [4] can
        // still override one end. The angle keys below work the same way.
        if (wave.getFloat("amplitude", both)) amplitudeStart = amplitudeEnd = both;
        if (!wave.getFloat("amplitudeStart", amplitudeStart)) wave.getFloat(3, amplitudeStart);
        if (!wave.getFloat("amplitudeEnd", amplitudeEnd)) wave.getFloat(4, amplitudeEnd);
        if (wave.getFloat("angle", both)) angleStart = angleEnd = both;
        if (!wave.getFloat("angleStart", angleStart)) wave.getFloat(5, angleStart);
        if (!wave.getFloat("angleEnd", angleEnd)) wave.getFloat(6, angleEnd);
        // Each positional field has its own element: [7] the amplitude's
        // duration, [8] the angle's, [9] the loops.
        int amplitudeDuration = duration, angleDuration = duration, loops = 1;
        if (!wave.getInt("amplitudeDuration", amplitudeDuration)) wave.getInt(7, amplitudeDuration);
        if (!wave.getInt("angleDuration", angleDuration)) wave.getInt(8, angleDuration);
        if (!wave.getInt("loops", loops)) wave.getInt(9, loops);
        auto m = std::make_shared<ModifierPositionWave>(centre, amplitudeStart, amplitudeEnd, angleStart, angleEnd,
                                                        amplitudeDuration, angleDuration);
        m->setRepeat(loops);
        m->setWriteX(hasX);
        m->setWriteY(hasY);
        // The tree gets the longer of the two durations times the loops. Example: 300 and 800 ms
        // with 2 loops gives 1600.
        int waveDuration = amplitudeDuration > angleDuration ? amplitudeDuration : angleDuration;
        if (loops > 0) waveDuration = repeatedDuration(waveDuration, loops);
        add(self, m, waveDuration);
    }

    return result;
}

}  // namespace Kesh
