// BaseLevel's image tables (which image names each resource section
// holds, and the "=layer" overlays), the level script's appearance
// configuration per animation, and the introductions gated by the player's
// progress.

#include <climits>
#include <cmath>

#include "application/player_manager.h"
#include "geometry/random.h"
#include "levels/base_level.h"
#include "levels/level_profile.h"
#include "resources/resource_manager.h"
#include "script/application.h"
#include "script/lua_safe.h"
#include "sprites/animation.h"

using namespace Kesh;

namespace {

constexpr const char kLayerSuffix[] = "=layer";
// sizeof counts the terminating NUL of the literal, so subtracting one leaves the six characters
// that endsWithLayer compares against the end of a name.
constexpr size_t kLayerSuffixLength = sizeof(kLayerSuffix) - 1;

// The size test runs first so that the start position given to compare can never wrap below zero;
// "door=layer" and a bare "=layer" both match, "layer" does not.
bool endsWithLayer(const std::string& name) {
    return name.size() >= kLayerSuffixLength &&
           name.compare(name.size() - kLayerSuffixLength, kLayerSuffixLength, kLayerSuffix) == 0;
}

// A whole number of milliseconds within 0 .. 2^31 - 1; NaN gives 0.
int clampedMilliseconds(float value) {
    // NaN fails every comparison, so it has to be caught before the other tests; zero and negative
    // values both become 0.
    if (std::isnan(value) || value <= 0) return 0;
    // The float literal rounds up to exactly 2^31, so anything at or above it maps to INT_MAX and
    // every value that reaches the cast below fits in an int.
    if (value >= 2147483647.0f) return INT_MAX;
    // The cast truncates toward zero, e.g. 749.9 gives 749.
    return int(value);
}

// A table element as a whole number (truncated, within the int range);
// anything but a number is 0.
int wholeElement(const LuaVar& table, int index) {
    // Non-number elements, including missing ones, become 0, so a one-element table reads as {lo,
    // 0}.
    const LuaVar v = table.get(index);
    return v.isNumber() ? int(LuaSafe::truncateToInt(v.toNumber())) : 0;
}

}  // namespace

// Rebuilds sectionImageNames_ from every section the resource manager holds; with no application
// or resource manager it returns with all tables untouched, and layerImageMap_ is only added to
// here, never cleared.
void BaseLevel::buildImageTables() {
    Application* app = Application::instance;
    ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
    if (!resources) return;
    sectionImageNames_.clear();
    for (const auto& [sectionName, section] : resources->getSections()) {
        if (!section) continue;
        // The set is keyed by the section's own name, not by the map key, and operator[] creates
        // it, so a section with no usable resources still gets an empty entry.
        std::unordered_set<utf8string>& names = sectionImageNames_[section->getName()];
        for (const std::shared_ptr<ResourceObject>& resource : section->getResources()) {
            if (!resource) continue;
            const utf8string& name = resource->getId();
            // "door=layer" records door -> "door=layer" and lists "door" itself as present, so the
            // base name counts as an image of the section even when only the overlay exists.
            if (endsWithLayer(name.bytes())) {
                const utf8string base(name.bytes().substr(0, name.bytes().size() - kLayerSuffixLength));
                layerImageMap_[base] = name;
                names.insert(base);
            } else {
                names.insert(name);
            }
        }
    }
}

// Checks the imageNames_ cache of names already confirmed, then falls back to the full table and
// caches a hit; misses are not cached, so asking again repeats both lookups.
bool BaseLevel::hasImageInSection(const utf8string& name, const utf8string& section) {
    if (section.empty()) return false;
    auto confirmed = imageNames_.find(section);
    if (confirmed != imageNames_.end() && confirmed->second.count(name)) return true;
    auto all = sectionImageNames_.find(section);
    if (all == sectionImageNames_.end() || !all->second.count(name)) return false;
    imageNames_[section].insert(name);
    return true;
}

// Keys are base names without the suffix; an unknown name gives an empty string.
utf8string BaseLevel::getLayerImage(const utf8string& name) {
    auto it = layerImageMap_.find(name);
    return it == layerImageMap_.end() ? utf8string() : it->second;
}

utf8string BaseLevel::appearanceSound(const Animation& animation) {
    return (*this)["appearanceConfig"][animation.getName()]["sound"].asString();
}

// A number gives a fixed rounded duration, a {lo, hi} table a random one, anything else 0.
int BaseLevel::holdCycleDuration(const Animation& animation) {
    const LuaVar v = (*this)["appearanceConfig"][animation.getName()]["holdCycleDuration"];
    // With the default rounding, 2.5 gives 2 and 3.5 gives 4; negative results are clamped to 0.
    if (v.isNumber()) {
        // Halves to the even number (the rounding mode the program runs in).
        return clampedMilliseconds(std::nearbyint(float(v.toNumber())));
    }
    if (!v.isTable()) return 0;
    // Both bounds are truncated to whole numbers before any arithmetic.
    const float lo = float(wholeElement(v, 1)), hi = float(wholeElement(v, 2));
    const float r = Random::game().nextFraction();
    const float span = hi - lo;
    // With lo = 500, hi = 1500 and r = 0.25, span is 1000, scaled 250 and sum 750, giving 750; if
    // hi is below lo the span is negative and the result falls between hi and lo.
    const float scaled = span * r;
    const float sum = lo + scaled;
    return clampedMilliseconds(std::trunc(sum));
}

bool BaseLevel::shouldPlayInStoryMode(const Animation& animation) {
    const LuaVar v = (*this)["appearanceConfig"][animation.getName()]["shouldPlayInStoryMode"];
    // Only an explicit false blocks playing; a missing key or a value of another type counts as
    // true.
    return !(v.isBoolean() && !v.toBool());
}

// Example with ep = 2 and shift = 3: unlocked episode 1 gives false, episode 2 with shift 1 gives
// false, episode 2 with shift 3 gives true, and episode 3 gives true.
bool BaseLevel::isIntroductionReached(const utf8string& name) {
    const LuaVar entry = (*this)["introductions"][name];
    const LevelProfile* profile = LevelProfile::current();
    // No profile, an entry that isTrue rejects, or a missing episode number leaves the
    // introduction open.
    if (!profile || !entry.isTrue()) return true;
    const LuaVar ep = entry.get("ep");
    if (!ep.isNumber()) return true;
    const double episode = ep.toNumber();
    const double unlockedEpisode = profile->getUnlockedEpisode();
    if (unlockedEpisode < episode) return false;
    const LuaVar shift = entry.get("shift");
    if (!shift.isNumber()) return true;
    // Once a later episode is unlocked, the reached shift counts as 15, so any shift requirement
    // up to 15 is met.
    const double reached = unlockedEpisode > episode ? 15.0 : double(profile->getUnlockedShift());
    return reached >= shift.toNumber();
}
