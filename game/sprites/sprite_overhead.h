#pragma once
// SpriteOverhead: a game sprite's overhead, a part of the sprite: a node
// shown above the sprite (a request balloon, an icon). It is no child of
// the sprite: it lives under its own parent (the one given, else the
// sprite's "overheadParent", else the running level's balloon layer, else
// the sprite's parent) and is moved to the sprite's overhead point whenever
// the sprite moves, is re-anchored or applies an animation. It pops in and
// out, its frames may be animated, and it fades with the level's story
// mode. The sprite's virtual overhead operations reach here; what this
// part calls back (the overhead point, the removal, the replacement) goes
// through the sprite's virtual operations again, so that subclasses'
// versions apply.

#include <memory>

#include "core/object_model.h"
#include "core/utf8string.h"
#include "geometry/point.h"
#include "nodes/game_node.h"

namespace Kesh {
class LuaVar;
class Modifier;
}  // namespace Kesh

class SpriteExt;

class SpriteOverhead {
public:
    explicit SpriteOverhead(SpriteExt& owner) : owner_(owner) {}
    // For a copy of the sprite: the settings the copy keeps (the parent,
    // the overhead point, floor and frame time), without the overhead node;
    // a parent that is gone or is the source sprite becomes the copy.
    SpriteOverhead(SpriteExt& owner, const SpriteOverhead& source);
    SpriteOverhead(const SpriteOverhead&) = delete;
    SpriteOverhead& operator=(const SpriteOverhead&) = delete;

    // The overhead node; null without one.
    Kesh::GameNode* getNode() const { return node_.get(); }
    // Holds the node as the overhead as it is (no parent, pop or place).
    void setNode(Kesh::GameNode* node) { node_ = node; }
    // The weakly held "overheadParent"; null for none, or once it is gone.
    Kesh::GameNode* getParent() const { return parent_.lock().get(); }
    void setParent(Kesh::GameNode* node) { parent_ = node; }

    // A script's overhead request (SpriteExt::createOverhead).
    void create(const Kesh::LuaVar& request);
    // SpriteExt::setOverhead and removeOverhead, as the sprite's own.
    void set(const Kesh::SmartPtr<Kesh::GameNode>& node, Kesh::GameNode* parent, const Kesh::PointF& offset,
             const Kesh::utf8string& soundId, int doPop);
    void remove(bool popOut);

    // "overheadPosition" unless (0, 0), else the local top centre moved down
    // by 4; plus the shift given with the overhead.
    Kesh::PointF defaultPosition() const;
    // The overhead at the sprite's overhead point, and in the game layer's
    // depth order by "overheadFloor" (SpriteExt::updateOverheadPosition).
    void updatePosition();
    // "overheadPosition" and "overheadFloor", stored only (the sprite then
    // moves the overhead).
    void setPosition(const Kesh::PointF& point) { position_ = point; }
    const Kesh::PointF& getPosition() const { return position_; }
    void setFloor(float floor) { floor_ = floor; }
    float getFloor() const { return floor_; }
    // Animates the overhead's frames every ms milliseconds (above 0),
    // endlessly, under the level's animations (the scene's without a
    // level), in place of the previous frame animation.
    void setFrameTime(float ms);
    float getFrameTime() const { return frameTime_; }
    const std::shared_ptr<Kesh::Modifier>& getFrameModifier() const { return frameModifier_; }
    // The overhead's alpha for the tick: 1 outside story mode or without a
    // level, in story mode 1 for an overhead whose Lua "showDuringStory" is
    // true, else the level's story fade.
    void updateAlpha();

private:
    // Whether node may become the overhead under parent; says why not.
    bool accepts(Kesh::GameNode* node, Kesh::GameNode* parent) const;
    // The given parent, "overheadParent", the level's balloon layer or the
    // sprite's parent.
    Kesh::GameNode* parentFor(Kesh::GameNode* parent) const;

    SpriteExt& owner_;
    Kesh::SmartPtr<Kesh::GameNode> node_;
    // Held weakly: the node may go before the sprite.
    Kesh::WeakRef<Kesh::GameNode> parent_;
    Kesh::PointF position_;
    Kesh::PointF shift_;
    float floor_ = 0;
    float frameTime_ = 0;
    std::shared_ptr<Kesh::Modifier> frameModifier_;
};
