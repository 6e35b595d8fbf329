/*
 * Manages the node shown above a sprite on the sprite's behalf. create turns a script request (an
 * image name, a balloon or a given node) into a call on the sprite's setOverhead, which reaches
 * set here. set chooses the parent, refuses nodes that would make the node tree loop, and pops the
 * new node in while the old one pops out. updatePosition, setFrameTime and updateAlpha then keep
 * the held node placed, animated and faded. frameTime_ is kept even without a node, so each later
 * set reapplies it, and remove pops the node out and drops it.
 */
#include "game/sprites/sprite_overhead.h"

#include <cstdio>

#include "game/sprites/level_services.h"
#include "game/sprites/pop_effects.h"
#include "game/sprites/sprite_ext.h"
#include "graphics/graphics_settings.h"
#include "graphics/image.h"
#include "modifiers/modifier.h"
#include "modifiers/modifier_calls.h"
#include "resources/resource_manager.h"
#include "script/application.h"
#include "script/lua_geometry.h"
#include "sprites/modifier_frame.h"

using namespace Kesh;

namespace {

// The native node a script value stands for, null for none.
GameNode* nodeFrom(const LuaVar& v) { return v.isNil() ? nullptr : dynamic_cast<GameNode*>(v.toCppObject()); }

// Strings and numbers as text, anything else empty.
utf8string textFrom(const LuaVar& v) { return v.isString() || v.isNumber() ? v.toString() : utf8string(); }

// Sets or clears RoundPos only on nodes that are GraphicsSettings; other nodes, and null, are left
// alone by the cast.
void setRoundPos(GameNode* node, bool on) {
    if (auto* settings = dynamic_cast<GraphicsSettings*>(node)) settings->setFlag(RoundPos, on);
}

// Points at the sprite's own image holder instead of copying it; null for a node that is no
// Sprite, null included.
const std::shared_ptr<Image>* shownImage(GameNode* node) {
    const auto* sprite = dynamic_cast<const Sprite*>(node);
    return sprite ? &sprite->getImage() : nullptr;
}

// Whether both nodes are sprites showing one image object.
bool showSameImage(GameNode* a, GameNode* b) {
    const std::shared_ptr<Image>* x = shownImage(a);
    const std::shared_ptr<Image>* y = shownImage(b);
    // The *x test keeps two sprites that both show no image from counting as showing the same one.
    return x && y && *x && *x == *y;
}

}  // namespace

SpriteOverhead::SpriteOverhead(SpriteExt& owner, const SpriteOverhead& source)
    : owner_(owner),
      parent_(source.parent_),
      position_(source.position_),
      floor_(source.floor_),
      frameTime_(source.frameTime_) {
    // A copy must not follow an overhead parent that is gone, nor the source sprite itself; in
    // both cases the copy becomes its own overhead parent.
    if (!source.parent_.alive() || source.parent_ == &source.owner_) parent_ = &owner_;
}

// --- making overheads -------------------------------------------------------------------------

void SpriteOverhead::create(const LuaVar& request) {
    // A bare string is an image name with no parent, offset or sound, and it pops only when the
    // overhead is new.
    if (request.isString()) {
        owner_.createOverheadFromImage(request.toString(), nullptr, PointF(), utf8string(), SpriteExt::PopIfNew);
        return;
    }
    if (!request.isTable()) return;
    const utf8string doPopName = textFrom(request.get("doPop"));
    // Any value other than "never" or "always", a missing one included, means pop only if new.
    const int doPop = doPopName == "never"    ? SpriteExt::PopNever
                      : doPopName == "always" ? SpriteExt::PopAlways
                                              : SpriteExt::PopIfNew;
    GameNode* parent = nodeFrom(request.get("parent"));
    const PointF offset = pointFromLua(request.get("offset"));
    const utf8string soundId = textFrom(request.get("soundId"));
    const utf8string image = textFrom(request.get("image"));
    // The balloon takes its picture only if the image is listed, and it needs a running level;
    // without a level, or when the result is no SpriteExt, the request only logs.
    if (request.get("balloon").isTrue()) {
        std::shared_ptr<Image> picture = SpriteExt::imageIfListed(image);
        LevelServices* level = LevelServices::current();
        SmartPtr<GameNode> balloon = level ? level->makeOverheadBalloon(picture) : SmartPtr<GameNode>();
        if (!dynamic_cast<SpriteExt*>(balloon.get()))
            std::fprintf(stderr, "createOverhead: no request balloon can be made for \"%s\"\n", image.c_str());
        else
            owner_.setOverhead(balloon, parent, offset, soundId, doPop);
    } else if (!image.empty()) {
        owner_.createOverheadFromImage(image, parent, offset, soundId, doPop);
    } else {
        // Without an image, the node may be the request itself, its "sprite" field or its first
        // array entry, tried in that order; if none is found, nothing changes.
        GameNode* node = nodeFrom(request);
        if (!node) node = nodeFrom(request.get("sprite"));
        if (!node) node = nodeFrom(request.get(1));
        if (node) owner_.setOverhead(SmartPtr<GameNode>(node), parent, offset, soundId, doPop);
    }
    // The story flag may also come as the fourth array entry. It goes into the Lua table of
    // whatever overhead is held after the request, which is the previous one when the request set
    // none, and only a boolean is written; updateAlpha reads it.
    LuaVar showDuringStory = request.get("showDuringStory");
    if (showDuringStory.isNil()) showDuringStory = request.get(4);
    LuaVar table = node_ ? node_->getLuaTable() : LuaVar();
    if (showDuringStory.isBoolean() && table.isTable()) table["showDuringStory"] = showDuringStory.toBool();
}

bool SpriteOverhead::accepts(GameNode* node, GameNode* parent) const {
    // A node that is the sprite, holds the sprite, or holds the parent it would join would make
    // the tree loop once added, so it is refused with a log line giving the reason.
    const char* why = nullptr;
    if (node == &owner_)
        why = "is the sprite itself";
    else if (owner_.isInSubtreeOf(node))
        why = "holds the sprite";
    else if (parent && parent->isInSubtreeOf(node))
        why = "holds the parent it would join";
    if (!why) return true;
    std::fprintf(stderr, "overhead of \"%s\": the node \"%s\" %s; refused\n", owner_.getName().c_str(),
                 node->getName().c_str(), why);
    return false;
}

// The first of these that exists wins: the given parent, the weakly held overhead parent while it
// lives, the level's balloon layer, then the sprite's own parent, which may be null.
GameNode* SpriteOverhead::parentFor(GameNode* parent) const {
    if (parent) return parent;
    if (SmartPtr<GameNode> own = parent_.lock()) return own.get();
    if (LevelServices* level = LevelServices::current())
        if (GameNode* layer = level->getBalloonLayerNode()) return layer;
    return owner_.getParent();
}

void SpriteOverhead::set(const SmartPtr<GameNode>& node, GameNode* parent, const PointF& offset,
                         const utf8string& soundId, int doPop) {
    // The parent is resolved before the check, so the loop test covers the parent actually used.
    if (!node) return;
    GameNode* target = parentFor(parent);
    if (!accepts(node.get(), target)) return;
    // The same node, or a sprite showing the same image object, keeps the current overhead with no
    // removal, pop or sound; the frame time, parent, shift and position below are still reapplied.
    const bool sameImage = node_ && (node_ == node || showSameImage(node_.get(), node.get()));
    bool popIn = doPop != SpriteExt::PopNever;
    int delay = 0;
    // On a replacement, the old overhead pops out and the new one pops in only for PopAlways, and
    // the new pop is delayed by kOverheadPopDelay. With no previous overhead, it pops unless
    // PopNever.
    if (node_ && !sameImage) {
        popIn = doPop == SpriteExt::PopAlways;
        owner_.removeOverhead(doPop == SpriteExt::PopAlways);
        delay = SpriteExt::kOverheadPopDelay;
    }
    if (!sameImage) {
        node_ = node;
        ModifierPtr pop;
        if (popIn) {
            playSound("treatment_balloon:sound", 1, 0, 1);
            // The node starts at scale 0 with rounding off while the pop grows it. The end
            // callback turns rounding back on through a weak reference, which does nothing once
            // the node is gone.
            if (auto* settings = dynamic_cast<GraphicsSettings*>(node.get())) settings->setScale(0);
            setRoundPos(node.get(), false);
            pop = createPopAnimation(node.get(), delay, 0, false, true, false, false);
            if (pop) {
                WeakRef<GameNode> popped(node);
                pop->atEnd(ModifierFunction::create([popped] { setRoundPos(popped.lock().get(), true); }));
            } else if (auto* settings = dynamic_cast<GraphicsSettings*>(node.get())) {
                // No scene runs the pop: the overhead shows at once.
                settings->setScale(1);
            }
        }
        // Without a pop, rounding is turned on at once.
        if (!pop) setRoundPos(node.get(), true);
        LevelServices* level = LevelServices::current();
        // The request's sound plays only outside story mode, panned by the sprite's place on
        // screen; the pop sound above plays in either mode.
        if (!soundId.empty() && level && !level->isStoryMode()) playSound(soundId, 1, owner_.screenPan(), 1);
    }
    // A frame time set earlier, even before any node existed, is reapplied so the new node gets
    // its own frame animation.
    if (frameTime_ > 0) setFrameTime(frameTime_);
    // The overhead is re-added only when its parent differs; with no target at all it stays where
    // it is.
    if (target && node_->getParent() != target) target->addChild(node_.get());
    shift_ = offset;
    // Goes through the sprite so that a subclass's overhead point applies.
    owner_.updateOverheadPosition();
}

void SpriteOverhead::remove(bool popOut) {
    if (!node_) return;
    removeWithPop(node_, popOut);
    node_ = nullptr;
}

// --- following the sprite ---------------------------------------------------------------------

PointF SpriteOverhead::defaultPosition() const {
    PointF p = position_;
    // (0, 0) counts as unset. For example, width 100, anchor point (30, 80) and shift (5, 0) give
    // (100/2 - 30, -80 + 4) = (20, -76), and then (25, -76).
    if (p.x == 0 && p.y == 0) p = PointF(owner_.getWidth() / 2 - owner_.anchor.point.x, -owner_.anchor.point.y + 4);
    return PointF(p.x + shift_.x, p.y + shift_.y);
}

void SpriteOverhead::updatePosition() {
    if (!node_) return;
    // The overhead point is in the sprite's space and is converted into the space of the
    // overhead's parent, or of the sprite's parent while the overhead has none.
    GameNode* space = node_->getParent() ? node_->getParent() : owner_.getParent();
    node_->setPosition(GameNode::convertPoint(owner_.getOverheadPosition(), &owner_, space));
    // Depth order applies only with a nonzero floor, and only to a SpriteExt overhead that sits
    // directly in the level's game layer.
    if (floor_ == 0) return;
    LevelServices* level = LevelServices::current();
    auto* sprite = dynamic_cast<SpriteExt*>(node_.get());
    GameNode* layer = node_->getParent();
    if (!sprite || !level || !layer || layer != level->getGameLayer()) return;
    // The world floor is the sprite's plus floor_, for example 120 + 10 = 130, and the overhead is
    // placed among the layer's children by that floor.
    sprite->setWorldFloor(owner_.getWorldFloor() + floor_);
    sprite->placeInDepthOrder(sprite->getWorldFloor(), layer->getFirstChild());
}

void SpriteOverhead::setFrameTime(float ms) {
    // Stored before the node check so that set can apply it to a node given later.
    frameTime_ = ms;
    if (!node_) return;
    // The old frame modifier is detached from its holder before the new one is made, so only one
    // frame animation drives the overhead.
    if (frameModifier_)
        if (ModifierPtr holder = frameModifier_->getParent()) holder->removeChild(frameModifier_.get());
    frameModifier_ = ModifierFrame::create(node_.get(), ms, -1, Forward);
    runUnderLevelOrScene(frameModifier_, "Overhead frames " + owner_.getName());
}

void SpriteOverhead::updateAlpha() {
    // A null overhead, or one that is no GraphicsSettings, is left as it is.
    auto* settings = dynamic_cast<GraphicsSettings*>(node_.get());
    if (!settings) return;
    float alpha = 1;
    LevelServices* level = LevelServices::current();
    if (level && level->isStoryMode()) {
        // Only a truthy showDuringStory in the overhead's own Lua table, such as the flag create
        // writes, keeps it opaque in story mode.
        const LuaVar& table = node_->getLuaTable();
        const bool shown = table.isTable() && table.get("showDuringStory").isTrue();
        if (!shown) alpha = level->getStoryFadeValue();
    }
    settings->setAlpha(alpha);
}
