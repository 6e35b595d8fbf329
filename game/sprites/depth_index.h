#pragma once
// DepthIndex: the game layer's index of its sprites by depth key (the world
// floor, then the name), so that a sprite placed in a crowded layer finds
// its place without walking the layer's list from its start: making N
// sprites costs N log N, not N squared.
//
// The layer's list stays the truth. The index only points near the place;
// a walk along the list from there settles it by the sprites' keys as they
// are now. Keys go stale when sprites move, are renamed or leave the layer
// (an entry keeps the key its sprite had when it was indexed; a sprite
// indexed again leaves its old entry), and the walk makes up for it; entries
// of sprites that left are dropped where a search meets them, and the
// index is built again from the list when it has grown to twice the size
// it had when last built, or when a walk went far.

#include <map>
#include <optional>
#include <string>

#include "core/object_model.h"

namespace Kesh {
class GameNode;
}

class SpriteExt;

class DepthIndex {
public:
    // The world floor, the name and, among sprites that share both, their
    // priority (SpriteExt::depthPriority; 0 while a sprite shares them
    // with none).
    struct Key {
        float floor;
        std::string name;
        float priority;
        bool operator<(const Key& other) const {
            if (floor != other.floor) return floor < other.floor;
            if (name != other.name) return name < other.name;
            return priority < other.priority;
        }
    };

    // Where sprite, standing on floor, goes in layer's list by the game
    // layer's depth order (SpriteExt::compareDepth): the first sibling that
    // is not obsolete, not the sprite itself and not before it, when the
    // list is in depth order; null for the list's end.
    Kesh::GameNode* placeBefore(SpriteExt& sprite, float floor, Kesh::GameNode& layer);
    // Records the sprite, placed in its parent's list, at its key in place
    // of the entry it had; or builds the index again from that list.
    void add(SpriteExt& sprite, float floor);
    size_t size() const { return entries_.size(); }

private:
    using Entries = std::multimap<Key, Kesh::WeakRef<SpriteExt>>;

    // The sprite's key. When entries share its floor and name, the sprite
    // and those of them without a priority draw theirs (as a comparison
    // would) and the entries are keyed again.
    Key keyOf(SpriteExt& sprite, float floor);
    // Enters the sprite at key, and notes the key in the sprite.
    void enter(SpriteExt& sprite, Key key, Entries::const_iterator hint);
    // Takes out the entry that the sprite notes it has, if it is there.
    void takeOut(SpriteExt& sprite);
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
