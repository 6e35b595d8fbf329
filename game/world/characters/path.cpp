#include "game/world/characters/path.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "script/application.h"
#include "script/lua_class.h"
#include "script/lua_state.h"

using namespace Kesh;

namespace {

constexpr float kArcPi = 3.14159265358979f;
// What counts as zero when the corner's legs are tested for being axis
// parallel.
constexpr float kLegTolerance = 0.001f;

// The keys of the settings, in the order of the fields of Path::Settings
// that read them.
enum SettingKey { kDoSlanting, kMaxAxisDelta, kMaxPointDelta, kMaxSlope, kDoRounding, kRoundingRadius, kAnglePerArcPoint };
constexpr const char* kSettingKeys[] = {"doSlanting",  "maxAxisDelta",    "maxPointDelta",   "maxSlope",
                                        "doRounding", "roundingRadius", "anglePerArcPoint"};
constexpr int kSettingCount = int(std::size(kSettingKeys));
// What the walkers' classes lack of the keys.
ClassChainAbsences settingAbsences;

// The setting's value from the first table that holds it with the right
// type (and, for numbers, that the test accepts): the actor's (its fields
// read together, in one walk of its class chain, or from its chain's root
// alone where the classes below were found to lack them), then
// "pathSettings".
class PathSettingSources {
public:
    explicit PathSettingSources(const LuaVar& actorTable) {
        LuaVar globals;
        if (actorTable.getState())
            globals = actorTable.getGlobals();
        else if (Application* app = Application::instance; app && app->getLuaState())
            globals = app->getLuaState()->getGlobals();
        if (globals.isTable()) global_ = globals.get("pathSettings");
        if (actorTable.isTable()) actorTable.getFields(kSettingKeys, kSettingCount, actor_, &settingAbsences);
    }

    void readBool(SettingKey key, bool& out) const {
        if (actor_[key].isBoolean()) {
            out = actor_[key].toBool();
            return;
        }
        if (global_.isTable()) global_.getBool(kSettingKeys[key], out);
    }

    template <typename Test>
    void readNumber(SettingKey key, float& out, Test accepts) const {
        if (actor_[key].isNumber()) {
            const float number = float(actor_[key].toNumber());
            if (accepts(number)) {
                out = number;
                return;
            }
        }
        float number = 0;
        if (global_.isTable() && global_.getFloat(kSettingKeys[key], number) && accepts(number)) out = number;
    }
    void readNumber(SettingKey key, float& out) const {
        readNumber(key, out, [](float) { return true; });
    }

private:
    LuaVar actor_[kSettingCount];
    LuaVar global_;
};

float legLength(const PointF& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

float legDot(const PointF& a, const PointF& b) { return a.x * b.x + a.y * b.y; }

// Whether every point strictly between a and e lies within maxDelta of the
// segment from a to e.
bool pointsNearSlant(const Path& path, int a, int e, float maxDelta) {
    const PointF A = path[a], E = path[e];
    for (int i = a + 1; i < e; ++i) {
        const PointF P = path[i];
        const float t1 = legDot(P - A, E - A), t2 = legDot(P - E, A - E);
        PointF nearest;
        if (t1 < 0)
            nearest = A;
        else if (t2 < 0)
            nearest = E;
        else
            nearest = A + (E - A) * (t1 / (t1 + t2));
        const PointF d = P - nearest;
        if (!(legDot(d, d) <= maxDelta * maxDelta)) return false;
    }
    return true;
}

// Whether the line from A to E may replace the points between them.
bool slantFits(const Path& path, int a, int e, const Path::Settings& settings) {
    const float dx = std::fabs(path[e].x - path[a].x), dy = std::fabs(path[e].y - path[a].y);
    if (!(dx <= settings.maxAxisDelta || dy <= settings.maxAxisDelta)) return false;
    if (dx == 0 && dy == 0) return false;
    const float slope = dx < dy ? dx / dy : dy / dx;
    if (!(slope <= settings.maxSlope)) return false;
    return pointsNearSlant(path, a, e, settings.maxPointDelta);
}

// The centre of the arc between the tangent points t1 and t2, whose offsets
// from the corner are ua and ub; false for parallel legs.
bool cornerArcCentre(const PointF& t1, const PointF& t2, const PointF& ua, const PointF& ub, PointF& centre) {
    if (std::fabs(ua.y) <= kLegTolerance && std::fabs(ub.x) <= kLegTolerance) {
        centre = PointF(t1.x, t2.y);
        return true;
    }
    if (std::fabs(ua.x) <= kLegTolerance && std::fabs(ub.y) <= kLegTolerance) {
        centre = PointF(t2.x, t1.y);
        return true;
    }
    if (std::fabs(ua.y) > kLegTolerance && std::fabs(ub.y) > kLegTolerance) {
        const float m1 = ua.x / -ua.y, m2 = ub.x / -ub.y;
        if (m1 != m2) {
            centre.x = (t2.y - t1.y + t1.x * m1 - t2.x * m2) / (m1 - m2);
            centre.y = (centre.x - t1.x) * m1 + t1.y;
            return true;
        }
    }
    if (std::fabs(ua.x) > kLegTolerance && std::fabs(ub.x) > kLegTolerance) {
        const float k1 = -ua.y / ua.x, k2 = -ub.y / ub.x;
        if (k1 != k2) {
            centre.y = (t2.x - t1.x + t1.y * k1 - t2.y * k2) / (k1 - k2);
            centre.x = (centre.y - t1.y) * k1 + t1.x;
            return true;
        }
    }
    return false;
}

// Appends the arc that replaces the corner c between p and n.
void appendRoundedCorner(Path& out, const PointF& p, const PointF& c, const PointF& n, const Path::Settings& settings) {
    const PointF a = p - c, b = n - c;
    const float la = legLength(a), lb = legLength(b);
    if (!(la > 0) || !(lb > 0)) {
        out.pushBack(c);
        return;
    }
    const float r = std::min(settings.roundingRadius, std::min(la, lb) * 0.5f);
    const PointF ua = a * (r / la), ub = b * (r / lb);
    const PointF t1 = c + ua, t2 = c + ub;
    PointF o;
    if (!cornerArcCentre(t1, t2, ua, ub, o)) {
        out.pushBack(c);
        return;
    }
    const float r1 = legLength(t1 - o), r2 = legLength(t2 - o);
    float phi1 = std::atan2(t1.y - o.y, t1.x - o.x), phi2 = std::atan2(t2.y - o.y, t2.x - o.x);
    if (std::fabs(phi1 - phi2) > kArcPi) (phi1 < phi2 ? phi1 : phi2) += 2 * kArcPi;
    const float delta = phi2 - phi1;
    const float steps = std::ceil(std::fabs(delta) / settings.anglePerArcPoint);
    // Also for a step count that is no number.
    const int count = steps >= 0 && steps < Path::kMaxArcPoints ? static_cast<int>(steps) : Path::kMaxArcPoints - 1;
    for (int i = 0; i <= count; ++i) {
        const float t = count == 0 ? 0.0f : static_cast<float>(i) / static_cast<float>(count);
        const float radius = r1 + t * (r2 - r1), angle = phi1 + t * delta;
        out.pushBack(PointF(o.x + radius * std::cos(angle), o.y + radius * std::sin(angle)));
    }
}

}  // namespace

Path::Path(std::initializer_list<PointF> points) {
    reserve(static_cast<int>(points.size()));
    for (const PointF& p : points) pushBack(p);
}

Path::Settings Path::Settings::read(const LuaVar& actorTable) {
    Settings settings;
    const PathSettingSources sources(actorTable);
    sources.readBool(kDoSlanting, settings.doSlanting);
    sources.readNumber(kMaxAxisDelta, settings.maxAxisDelta);
    sources.readNumber(kMaxPointDelta, settings.maxPointDelta);
    sources.readNumber(kMaxSlope, settings.maxSlope);
    sources.readBool(kDoRounding, settings.doRounding);
    sources.readNumber(kRoundingRadius, settings.roundingRadius, [](float v) { return std::isfinite(v) && v >= 0; });
    sources.readNumber(kAnglePerArcPoint, settings.anglePerArcPoint, [](float v) { return std::isfinite(v) && v > 0; });
    return settings;
}

void Path::smooth(const LuaVar& actorTable) {
    if (size() < 3) return;
    smooth(Settings::read(actorTable));
}

void Path::smooth(const Settings& settings) {
    if (size() < 3) return;
    reduceStraightRuns();
    if (settings.doSlanting && size() >= 3) slant(settings);
    if (settings.doRounding && size() >= 3) roundCorners(settings);
}

void Path::reduceStraightRuns() {
    // The window of three (a, b, c) moves on by one, or drops b and stays:
    // kept points are compacted in place, b always the last one kept.
    int kept = 2;
    for (int i = 2; i < size(); ++i) {
        const PointF a = (*this)[kept - 2], b = (*this)[kept - 1], c = (*this)[i];
        if ((a.x == b.x && b.x == c.x) || (a.y == b.y && b.y == c.y)) --kept;
        (*this)[kept++] = c;
    }
    if (size() > 2) erase(kept, size());
}

void Path::slant(const Settings& settings) {
    for (int s = 2; s < size(); ++s) {
        const int a = s - 2;
        for (int e = size() - 1; e >= s; --e) {
            if (!slantFits(*this, a, e, settings)) continue;
            erase(a + 1, e);
            break;
        }
    }
}

void Path::roundCorners(const Settings& settings) {
    const KeshVector<PointF> corners(*this);
    clear();
    pushBack(corners[0]);
    for (int i = 1; i + 1 < corners.size(); ++i) appendRoundedCorner(*this, corners[i - 1], corners[i], corners[i + 1], settings);
    pushBack(corners.back());
}
