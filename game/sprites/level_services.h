#pragma once
// LevelServices: what the game's sprites ask of the running level. The
// level lives in a library above the sprites, so it hands itself to them
// through this interface: the level's constructor makes itself the current
// one and its destructor clears that again. While no level runs, sprites
// fall back to the resource manager and keep no depth order.

#include <cstdint>
#include <memory>
#include <optional>

#include "core/utf8string.h"
#include "geometry/point.h"
#include "nodes/game_node.h"

class Animation;
class BonusFloater;

namespace Kesh {
class Image;
class LuaObject;
class LuaVar;
class Modifier;
}

class LevelServices {
public:
    virtual ~LevelServices();

    // The layer that holds the level's objects in depth order.
    virtual Kesh::GameNode* getGameLayer() = 0;
    // Whether the level's image table holds the image in the section.
    virtual bool hasImageInSection(const Kesh::utf8string& name, const Kesh::utf8string& section) = 0;
    // The full name of the overlay layer of an image name ("name=layer"),
    // empty when it has none.
    virtual Kesh::utf8string getLayerImage(const Kesh::utf8string& name) = 0;
    // The level script's configuration of an animation: whether it runs in
    // story mode, the pause between its cycles (ms) and the sound at the
    // start of each cycle (empty for none).
    virtual bool shouldPlayInStoryMode(const Animation& animation) = 0;
    virtual int holdCycleDuration(const Animation& animation) = 0;
    virtual Kesh::utf8string appearanceSound(const Animation& animation) = 0;
    virtual bool isStoryMode() = 0;
    // A tuned number of the game rules by name, for the object (a sprite's
    // script part) or, without one, for the level alone: its base value
    // times its factors plus its summands, defaultValue when nothing
    // defines a base.
    virtual float getDifficultyValue(const Kesh::utf8string& name, Kesh::LuaObject* object, float defaultValue) = 0;

    // --- floaters and the shift's score (a level without them keeps the
    // defaults: no floater layer, no animation root, no score) -------------------
    // The layer the floaters are children of.
    virtual Kesh::GameNode* getFloaterLayerNode() { return nullptr; }
    // Enters a new floater into the floater layer's queue of its name.
    virtual void enqueueFloater(BonusFloater* floater) { (void)floater; }
    // The root of the level's timed effects; they end with the level.
    virtual std::shared_ptr<Kesh::Modifier> getLevelAnimationRoot() { return nullptr; }
    // Whether the level keeps a score (the shift-playing level does).
    virtual bool keepsScore() { return false; }
    // The true score (and, when alsoDisplayed, the displayed score) raised
    // by amount, clamped to the level's limits; the score timer restarts.
    virtual void addScore(int64_t amount, bool alsoDisplayed) {
        (void)amount;
        (void)alsoDisplayed;
    }
    virtual void addDisplayedScore(int64_t amount) { (void)amount; }
    // The node of the score bar that flying hearts aim at; null without one.
    virtual Kesh::GameNode* getCoinTarget() { return nullptr; }

    // --- balloons (a level without them keeps the defaults) -------------------------
    // The layer shown balloons are children of; null without one.
    virtual Kesh::GameNode* getBalloonLayerNode() { return nullptr; }
    // The level's vertical scale on the screen.
    virtual float getLevelScaleY() { return 1; }
    // The variation of an upgrade that the current player profile chose;
    // empty without a profile or a choice.
    virtual Kesh::utf8string getUpgradeVariation(const Kesh::utf8string& upgradeId) {
        (void)upgradeId;
        return {};
    }

    // --- overheads (a level without one keeps the default) --------------------------
    // The story fade's present value, 1 outside story mode. (Overheads join
    // the balloon layer when their sprite names no parent.)
    virtual float getStoryFadeValue() { return 1; }
    // The request balloon of a one-picture overhead (a sprite's "balloon"
    // request); null when the level makes none.
    virtual Kesh::SmartPtr<Kesh::GameNode> makeOverheadBalloon(const std::shared_ptr<Kesh::Image>& image) {
        (void)image;
        return {};
    }

    // --- walk targets (a level without them keeps the default) ----------------------
    // The position of a walk target given from a script (an object, a
    // sprite, a queue position, a grid node, a point, or an object's name
    // in the level); none when the level works out none.
    virtual std::optional<Kesh::PointF> findTargetPosition(const Kesh::LuaVar& target) {
        (void)target;
        return std::nullopt;
    }

    // The running level, null while none runs.
    static LevelServices* current() { return current_; }
    static void setCurrent(LevelServices* level) { current_ = level; }

private:
    static inline LevelServices* current_ = nullptr;
};

// Runs a sprite's timed effect under the current level's animations (which
// end with the level), else under a new animation of the current scene
// named name; nowhere without either.
void runUnderLevelOrScene(const std::shared_ptr<Kesh::Modifier>& modifier, const Kesh::utf8string& name);
