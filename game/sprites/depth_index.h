#pragma once
// DepthIndex: the game layer's index of its sprites by depth key (the world
// floor, then the name), so that a sprite placed in a crowded layer finds
// its place without walking the layer's list from its start: making N
// sprites costs N log N, not N squared.
//
// The layer's list stays the truth. The index only points near the place;
// a walk along the list from there settles it by the sprites' keys as they
// are now. Keys go stale when sprites move, are renamed or leave the layer
// (an entry keeps the key its sprite had when it was placed, and a sprite
// placed again gets a second entry), and the walk makes up for it; entries
// of sprites that left are dropped where a search meets them, and the
// index is built again from the list when it has grown to twice the size
// it had when last built, or when a walk went far.

#include <map>
#include <string>

#include "core/object_model.h"

namespace Kesh {
class GameNode;
}

class SpriteExt;

class DepthIndex {
public:
    // Where sprite, standing on floor, goes in layer's list by the game
    // layer's depth order (SpriteExt::compareDepth): the first sibling that
    // is not obsolete, not the sprite itself and not before it, when the
    // list is in depth order; null for the list's end.
    Kesh::GameNode* placeBefore(SpriteExt& sprite, float floor, Kesh::GameNode& layer);
    // Records the sprite, placed in its parent's list, at its key (floor
    // and name); or builds the index again from that list.
    void add(SpriteExt& sprite, float floor);
    size_t size() const { return entries_.size(); }

private:
    struct Key {
        float floor;
        std::string name;
        bool operator<(const Key& other) const {
            if (floor != other.floor) return floor < other.floor;
            return name < other.name;
        }
    };
    using Entries = std::multimap<Key, Kesh::WeakRef<SpriteExt>>;

    // Every sprite of the layer's list, in the list's order.
    void rebuild(Kesh::GameNode& layer);
    // The first entry from it on whose sprite still stands in the layer;
    // the others are dropped on the way.
    Entries::iterator firstLive(Entries::iterator it, const Kesh::GameNode& layer);

    Entries entries_;
    size_t builtSize_ = 0;
    // The last search walked far: the next add builds the index again.
    bool walkedFar_ = false;
};
