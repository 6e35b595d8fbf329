/*
 * Keeps a sprite's appearance table, with categories in first-seen order, each holding a value and
 * a worth, and turns that table into one image name. collect gathers the non-empty values and the
 * animation name. compose sorts them by worth and looks in a cache keyed by the ordered values and
 * the section. On a miss it searches orderings of subsets led by the highest-worth part, asking
 * the sprite whether each joined name exists. A cache hit moves to the end, and a full cache drops
 * its front entry.
 */
#include "game/sprites/appearance_composer.h"

#include <algorithm>
#include <vector>

#include "core/debug_output.h"
#include "game/sprites/sprite_ext.h"

using namespace Kesh;

// The "base" row exists from the start with an empty value, so collect skips it until a value is
// set, yet it keeps first place in table order.
AppearanceComposer::AppearanceComposer(SpriteExt& owner) : owner_(owner) {
    entries_.pushBack(AppearanceEntry{"base", utf8string(), SpriteExt::kBaseWorth});
}

// Reading has an effect: a missing category is appended with worth 0, which reserves its place in
// table order for a later set.
utf8string AppearanceComposer::get(const utf8string& category) {
    for (const AppearanceEntry& entry : entries_)
        if (entry.category == category) return entry.value;
    entries_.pushBack(AppearanceEntry{category, utf8string(), 0});
    return utf8string();
}

bool AppearanceComposer::set(const utf8string& category, const utf8string& value, uint32_t worth) {
    AppearanceEntry* found = nullptr;
    for (AppearanceEntry& entry : entries_)
        if (entry.category == category) {
            found = &entry;
            break;
        }
    if (!found) {
        entries_.pushBack(AppearanceEntry{category, value, worth});
        return true;
    }
    // Example: with ("hat", "red", 4) stored, set("hat", "red", 0) and set("hat", "red", 4) answer
    // false; set("hat", "red", 8) answers true and stores worth 8.
    if (found->value == value && (worth == 0 || worth == found->worth)) return false;
    found->value = value;
    if (worth != 0) found->worth = worth;
    return true;
}

bool AppearanceComposer::remove(const utf8string& category) {
    // get and set append only absent categories, so the first match is the only one.
    for (int i = 0; i < entries_.size(); ++i) {
        if (entries_[i].category != category) continue;
        entries_.erase(i, i + 1);
        return true;
    }
    return false;
}

void AppearanceComposer::removeAllButKept() {
    KeshVector<AppearanceEntry> kept;
    for (const AppearanceEntry& entry : entries_)
        if (entry.category == "health" || entry.category == "special" || entry.category == "base")
            kept.pushBack(entry);
    entries_ = std::move(kept);
}

void AppearanceComposer::collect(const utf8string& animationName, AppearanceParts& parts) {
    for (const AppearanceEntry& entry : entries_)
        if (!entry.value.empty()) parts.parts.pushBack(AppearancePart{entry.value, entry.worth});
    if (!animationName.empty() && animationName != owner_.getBase())
        parts.parts.pushBack(AppearancePart{animationName, SpriteExt::kAnimationWorth});
}

namespace {

// The search over every ordering of every subset of the parts after the
// first, longer extensions of a candidate before the candidate itself.
struct NameSearch {
    SpriteExt* sprite;
    const KeshVector<AppearancePart>& parts;
    const utf8string& section;
    uint32_t required;
    std::vector<bool> used;
    utf8string best;
    uint32_t bestScore = 0;
    int bestDepth = 0;

    // bits ORs whole worths, mandatory bit included, for the required test; score sums worths
    // without that bit. Recursion comes first, so an extension is checked before its own
    // candidate. Example: parts knight(8), hat(4), walk(2): knight_hat_walk (14) is checked before
    // knight_hat (12), and knight_walk_hat later scores 14 at the same depth, which is not better,
    // so the first one stays.
    void run(const utf8string& candidate, uint32_t bits, uint32_t score, int depth) {
        for (int j = 1; j < parts.size(); ++j) {
            if (used[j]) continue;
            const utf8string extended = candidate + "_" + parts[j].value;
            const uint32_t extendedBits = bits | parts[j].worth;
            const uint32_t extendedScore = score + (parts[j].worth & ~SpriteExt::kMandatory);
            if (depth + 1 < parts.size()) {
                used[j] = true;
                run(extended, extendedBits, extendedScore, depth + 1);
                used[j] = false;
            }
            // depth is the candidate's part count, one less than the extension's. On equal scores
            // more parts win, and the sprite's lookup is tried only after the cheap tests pass.
            const bool better = extendedScore > bestScore || (extendedScore == bestScore && depth > bestDepth);
            if (better && (extendedBits & required) == required && sprite->resolveResourceName(extended, section)) {
                best = extended;
                bestScore = extendedScore;
                bestDepth = depth;
            }
        }
    }
};

}  // namespace

utf8string AppearanceComposer::compose(AppearanceParts& parts, const utf8string& section, bool& complete) {
    KeshVector<AppearancePart>& list = parts.parts;
    if (list.empty()) {
        complete = false;
        return utf8string();
    }
    // A stable insertion sort: the lists are short.
    for (int i = 1; i < list.size(); ++i)
        for (int j = i; j > 0 && list[j - 1].worth < list[j].worth; --j) std::swap(list[j - 1], list[j]);
    // The search tries every ordering of every subset: beyond a handful of
    // parts it would not end in any useful time.
    if (list.size() > SpriteExt::kMaxComposedParts) {
        debugPrintf("%s: %d appearance parts; only the %d of the highest worth make its image name.\n",
                    owner_.toString().c_str(), list.size(), SpriteExt::kMaxComposedParts);
        list.erase(SpriteExt::kMaxComposedParts, list.size());
    }
    uint32_t required = 0;
    // required has every bit of each mandatory part's worth; with no mandatory part it is 0 and
    // every name counts as complete.
    for (const AppearancePart& part : list)
        if (part.worth & SpriteExt::kMandatory) required |= part.worth;

    for (int e = 0; e < cache_.size(); ++e) {
        const ComposedNameEntry& entry = cache_[e];
        if (entry.parts.size() != list.size() || entry.section != section) continue;
        bool same = true;
        for (int i = 0; i < list.size() && same; ++i) same = entry.parts[i].value == list[i].value;
        if (!same) continue;
        complete = entry.complete;
        const utf8string name = entry.name;
        // The names used lately stay at the end, the first leaves first.
        if (e + 1 < cache_.size()) {
            ComposedNameEntry used = std::move(cache_[e]);
            cache_.erase(e);
            cache_.pushBack(std::move(used));
        }
        return name;
    }

    // The first part alone is the fallback, at depth 0 and its own score; the sprite is never
    // asked whether its image exists.
    NameSearch search{&owner_, list, section, required, std::vector<bool>(size_t(list.size()), false), list[0].value,
                      list[0].worth & ~SpriteExt::kMandatory, 0};
    search.used[0] = true;
    search.run(list[0].value, list[0].worth, list[0].worth & ~SpriteExt::kMandatory, 1);
    complete = (required & (search.bestScore | SpriteExt::kMandatory)) == required;
    if (cache_.size() >= SpriteExt::kMaxComposedNames) cache_.erase(0);
    cache_.pushBack(ComposedNameEntry{list, section, parts.leftState, search.best, complete});
    return search.best;
}
