// The level script's appearance configuration per animation, and the
// introductions gated by the player's progress.

#include <climits>
#include <cmath>

#include "application/player_manager.h"
#include "game/sprites/animation.h"
#include "game/world/level/base_level.h"
#include "game/world/level/level_profile.h"
#include "geometry/random.h"
#include "script/application.h"
#include "script/lua_safe.h"

using namespace Kesh;

namespace {

// A whole number of milliseconds within 0 .. 2^31 - 1; NaN gives 0.
int clampedMilliseconds(float value) {
    if (std::isnan(value) || value <= 0) return 0;
    if (value >= 2147483647.0f) return INT_MAX;
    return int(value);
}

// A table element as a whole number (truncated, within the int range);
// anything but a number is 0.
int wholeElement(const LuaVar& table, int index) {
    const LuaVar v = table.get(index);
    return v.isNumber() ? int(LuaSafe::truncateToInt(v.toNumber())) : 0;
}

}  // namespace

utf8string BaseLevel::appearanceSound(const Animation& animation) {
    return (*this)["appearanceConfig"][animation.getName()]["sound"].asString();
}

int BaseLevel::holdCycleDuration(const Animation& animation) {
    const LuaVar v = (*this)["appearanceConfig"][animation.getName()]["holdCycleDuration"];
    if (v.isNumber() && std::isfinite(v.toNumber())) {
        // Halves to the even number (the rounding mode the program runs in).
        return clampedMilliseconds(std::nearbyint(float(v.toNumber())));
    }
    if (!v.isTable()) {
        notes_.number(v, "appearanceConfig." + animation.getName().bytes() + ".holdCycleDuration", 0);
        return 0;
    }
    const float lo = float(wholeElement(v, 1)), hi = float(wholeElement(v, 2));
    const float r = Random::game().nextFraction();
    const float span = hi - lo;
    const float scaled = span * r;
    const float sum = lo + scaled;
    return clampedMilliseconds(std::trunc(sum));
}

bool BaseLevel::shouldPlayInStoryMode(const Animation& animation) {
    const LuaVar v = (*this)["appearanceConfig"][animation.getName()]["shouldPlayInStoryMode"];
    return !(v.isBoolean() && !v.toBool());
}

bool BaseLevel::isIntroductionReached(const utf8string& name) {
    const LuaVar entry = (*this)["introductions"][name];
    const LevelProfile* profile = LevelProfile::current();
    if (!profile || !entry.isTrue()) return true;
    const LuaVar ep = entry.get("ep");
    if (!ep.isNumber()) return true;
    const double episode = ep.toNumber();
    const double unlockedEpisode = profile->getUnlockedEpisode();
    if (unlockedEpisode < episode) return false;
    const LuaVar shift = entry.get("shift");
    if (!shift.isNumber()) return true;
    const double reached = unlockedEpisode > episode ? 15.0 : double(profile->getUnlockedShift());
    return reached >= shift.toNumber();
}
