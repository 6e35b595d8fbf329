/*
 * Indexes the game layer's sprites in a multimap from depth key to weak reference, used only to
 * land near a sprite's place before a walk along the layer's sibling list settles it. placeBefore
 * searches with lower_bound, drops dead entries through firstLive, walks by compareDepth and notes
 * whether the walk went far. add then either rebuilds from the list or replaces the sprite's old
 * entry with one at its present key. Each sprite notes its key through depthIndexKey, which
 * takeOut needs to find its entry again.
 */
#include "game/sprites/depth_index.h"

#include "game/sprites/sprite_ext.h"

using namespace Kesh;

namespace {

// A walk longer than this (or than a sixteenth of the index) builds the
// index again: its keys have gone too stale to point near the place.
constexpr size_t kFarWalk = 32;

}  // namespace

GameNode* DepthIndex::placeBefore(SpriteExt& sprite, float floor, GameNode& layer) {
    // lower_bound lands on the first entry whose key is not below the sprite's; firstLive erases
    // entries whose sprite died or left the layer until one still stands there.
    const auto it = firstLive(entries_.lower_bound(keyOf(sprite, floor)), layer);
    GameNode* place = it == entries_.end() ? nullptr : it->second.getUnchecked();
    auto passedOver = [&sprite](GameNode* node) { return node == &sprite || node->isObsolete(); };
    size_t steps = 0;
    // Forward past the siblings the sprite goes after, then back before
    // those it does not.
    while (place && (passedOver(place) || sprite.compareDepth(place, floor) > 0)) {
        place = place->getNextSibling();
        ++steps;
    }
    // When the forward walk reached the end, the backward walk starts from the layer's last child,
    // so the list's tail is still checked.
    for (GameNode* before = place ? place->getPreviousSibling() : layer.getLastChild(); before;
         before = before->getPreviousSibling(), ++steps) {
        if (passedOver(before)) continue;
        if (sprite.compareDepth(before, floor) > 0) break;
        place = before;
    }
    // The limit grows with the index: with 160 entries it is 32 + 10 = 42, so a 43-step walk makes
    // the next add rebuild.
    walkedFar_ = steps > kFarWalk + entries_.size() / 16;
    return place;
}

void DepthIndex::add(SpriteExt& sprite, float floor) {
    GameNode* layer = sprite.getParent();
    // Built with 50 entries, the index rebuilds once it holds more than 164. A sprite without a
    // parent never triggers a rebuild. The rebuild enters every live sprite of the list, this one
    // included, so no entry is added after it.
    if (layer && (walkedFar_ || entries_.size() > 2 * builtSize_ + 2 * kFarWalk)) {
        rebuild(*layer);
        return;
    }
    // The sprite's previous entry goes first, so it never keeps two.
    takeOut(sprite);
    enter(sprite, keyOf(sprite, floor), entries_.end());
}

DepthIndex::Key DepthIndex::keyOf(SpriteExt& sprite, float floor) {
    Key key{floor, sprite.getName().bytes(), sprite.depthPriority(false)};
    // Priority -1 makes lower_bound land on the first entry with this floor and name whose
    // priority is not below -1.
    auto it = entries_.lower_bound(Key{floor, key.name, -1.0f});
    if (it == entries_.end() || it->first.floor != floor || it->first.name != key.name) return key;
    // Sharing floor and name: the priorities order them.
    key.priority = sprite.depthPriority(true);
    // Entries of the same floor and name still at priority 0 are erased and entered again with a
    // drawn priority, using the following entry as the hint. Entries whose sprite died are only
    // erased.
    while (it != entries_.end() && it->first.floor == floor && it->first.name == key.name &&
           it->first.priority == 0) {
        WeakRef<SpriteExt> ref = it->second;
        it = entries_.erase(it);
        if (SpriteExt* other = ref.alive() ? ref.getUnchecked() : nullptr)
            enter(*other, Key{floor, key.name, other->depthPriority(true)}, it);
    }
    return key;
}

void DepthIndex::enter(SpriteExt& sprite, Key key, Entries::const_iterator hint) {
    WeakRef<SpriteExt> ref;
    ref = &sprite;
    // The noted key is what takeOut searches for later.
    sprite.depthIndexKey() = key;
    entries_.emplace_hint(hint, std::move(key), std::move(ref));
}

void DepthIndex::takeOut(SpriteExt& sprite) {
    std::optional<Key>& noted = sprite.depthIndexKey();
    if (!noted) return;
    // Several sprites may share a key, so the entry is matched by pointer within the range.
    const auto [from, to] = entries_.equal_range(*noted);
    for (auto it = from; it != to; ++it) {
        if (it->second.getUnchecked() == &sprite) {
            entries_.erase(it);
            break;
        }
    }
    // The note is cleared even when no entry matched, for example after firstLive or a rebuild
    // dropped it.
    noted.reset();
}

void DepthIndex::rebuild(GameNode& layer) {
    entries_.clear();
    walkedFar_ = false;
    for (GameNode* node = layer.getFirstChild(); node; node = node->getNextSibling()) {
        auto* sprite = dynamic_cast<SpriteExt*>(node);
        if (!sprite || sprite->isObsolete()) continue;
        // In the list's order, so mostly at the end.
        enter(*sprite, Key{sprite->getWorldFloor(), sprite->getName().bytes(), sprite->depthPriority(false)},
              entries_.end());
    }
    builtSize_ = entries_.size();
}

DepthIndex::Entries::iterator DepthIndex::firstLive(Entries::iterator it, const GameNode& layer) {
    while (it != entries_.end() && !(it->second.alive() && it->second.getUnchecked()->getParent() == &layer))
        it = entries_.erase(it);
    return it;
}
