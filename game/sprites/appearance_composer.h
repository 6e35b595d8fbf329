#pragma once
// AppearanceComposer: a game sprite's appearance table and the image names
// composed from it, a part of the sprite. The table keeps ordered
// categories with values and worths; a name is composed from the values of
// the table and the animation name: the best-scoring ordering of a subset
// whose image exists in the section, holding every mandatory part. Composed
// names are cached per sorted part values and section, the most of them
// SpriteExt::kMaxComposedNames: the one used least lately makes room. The sprite's
// virtual operations on appearances reach here; what this part asks back
// (the base, whether an image exists) goes through the sprite's virtual
// operations again.

#include <cstdint>

#include "core/kesh_vector.h"
#include "core/utf8string.h"

struct AppearanceEntry {
    Kesh::utf8string category;
    Kesh::utf8string value;
    uint32_t worth = 0;
};

struct AppearancePart {
    Kesh::utf8string value;
    uint32_t worth = 0;
};

struct AppearanceParts {
    Kesh::KeshVector<AppearancePart> parts;
    // 2: not examined yet, 1: a "left" part was turned into "right", 0: none.
    int leftState = 2;
};

// One composed name, keyed by the sorted part values and the section.
struct ComposedNameEntry {
    Kesh::KeshVector<AppearancePart> parts;
    Kesh::utf8string section;
    int leftState = 2;
    Kesh::utf8string name;
    bool complete = false;
};

class SpriteExt;

class AppearanceComposer {
public:
    // A table holding the empty "base" at the base worth.
    explicit AppearanceComposer(SpriteExt& owner);
    // For a copy of the sprite: the table, without the cached names.
    AppearanceComposer(SpriteExt& owner, const AppearanceComposer& source)
        : owner_(owner), entries_(source.entries_) {}
    AppearanceComposer(const AppearanceComposer&) = delete;
    AppearanceComposer& operator=(const AppearanceComposer&) = delete;

    const Kesh::KeshVector<AppearanceEntry>& getEntries() const { return entries_; }
    // An absent category is appended empty and reads as the empty text.
    Kesh::utf8string get(const Kesh::utf8string& category);
    // Whether the table changed: a new category, or another value, or
    // another worth (a worth of 0 keeps the stored one).
    bool set(const Kesh::utf8string& category, const Kesh::utf8string& value, uint32_t worth);
    // Whether the category was in the table (it is gone now).
    bool remove(const Kesh::utf8string& category);
    // Every category but "health", "special" and "base" leaves.
    void removeAllButKept();

    // The non-empty values with their worths, in table order, then the
    // animation name unless it is empty or the sprite's base.
    void collect(const Kesh::utf8string& animationName, AppearanceParts& parts);
    // The parts sorted by worth (highest first, stable; only the first
    // SpriteExt::kMaxComposedParts kept, said on the debugger output), then
    // the best-scoring name whose image the sprite finds in the section
    // (the first part alone when none is found); complete tells whether
    // every mandatory part is in it. Empty and incomplete without parts.
    Kesh::utf8string compose(AppearanceParts& parts, const Kesh::utf8string& section, bool& complete);
    int cacheSize() const { return cache_.size(); }

private:
    SpriteExt& owner_;
    Kesh::KeshVector<AppearanceEntry> entries_;
    Kesh::KeshVector<ComposedNameEntry> cache_;
};
