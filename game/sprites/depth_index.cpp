#include "game/sprites/depth_index.h"

#include "game/sprites/sprite_ext.h"

using namespace Kesh;

namespace {

// A walk longer than this (or than a sixteenth of the index) builds the
// index again: its keys have gone too stale to point near the place.
constexpr size_t kShortWalk = 32;

}  // namespace

GameNode* DepthIndex::placeBefore(SpriteExt& sprite, float floor, GameNode& layer) {
    const auto it = firstLive(entries_.lower_bound(Key{floor, sprite.getName().bytes()}), layer);
    GameNode* place = it == entries_.end() ? nullptr : it->second.getUnchecked();
    auto passedOver = [&sprite](GameNode* node) { return node == &sprite || node->isObsolete(); };
    size_t steps = 0;
    // Forward past the siblings the sprite goes after, then back before
    // those it does not.
    while (place && (passedOver(place) || sprite.compareDepth(place, floor) > 0)) {
        place = place->getNextSibling();
        ++steps;
    }
    for (GameNode* before = place ? place->getPreviousSibling() : layer.getLastChild(); before;
         before = before->getPreviousSibling(), ++steps) {
        if (passedOver(before)) continue;
        if (sprite.compareDepth(before, floor) > 0) break;
        place = before;
    }
    walkedFar_ = steps > kShortWalk + entries_.size() / 16;
    return place;
}

void DepthIndex::add(SpriteExt& sprite, float floor) {
    GameNode* layer = sprite.getParent();
    if (layer && (walkedFar_ || entries_.size() > 2 * builtSize_ + 2 * kShortWalk)) {
        rebuild(*layer);
        return;
    }
    WeakRef<SpriteExt> ref;
    ref = &sprite;
    entries_.emplace(Key{floor, sprite.getName().bytes()}, std::move(ref));
}

void DepthIndex::rebuild(GameNode& layer) {
    entries_.clear();
    walkedFar_ = false;
    for (GameNode* node = layer.getFirstChild(); node; node = node->getNextSibling()) {
        auto* sprite = dynamic_cast<SpriteExt*>(node);
        if (!sprite || sprite->isObsolete()) continue;
        WeakRef<SpriteExt> ref;
        ref = sprite;
        // In the list's order, so mostly at the end.
        entries_.emplace_hint(entries_.end(), Key{sprite->getWorldFloor(), sprite->getName().bytes()}, std::move(ref));
    }
    builtSize_ = entries_.size();
}

DepthIndex::Entries::iterator DepthIndex::firstLive(Entries::iterator it, const GameNode& layer) {
    while (it != entries_.end() && !(it->second.alive() && it->second.getUnchecked()->getParent() == &layer))
        it = entries_.erase(it);
    return it;
}
