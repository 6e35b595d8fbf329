// The habit that wins the ward's working days (episode 2's story shifts
// from its sixth day on, and its last challenge day), a round every two
// seconds of a shift, with one of the three stations in turn (the
// examination table, the x-ray, the bedside): before the bedside's turn,
// pills and then water fetched (the medicine of a patient at the bedside);
// each waiting place's patient sent to that station (a station takes only
// a patient whose step it treats), and the heroine sent to it, unless it is
// the table, which examines by itself; then a patient who waits at the
// x-ray or the bedside for her examination sent on to the table, and the
// heroine sent behind the checkout desk. With the entertainer, she is sent
// after the heroine to the x-ray or the bedside (a click on her, then on
// that station), to cheer up its patient where the heroine works.

#pragma once

#include <string>
#include <utility>
#include <vector>

namespace KeshE2E {

// Where they stand on the screen: the waiting room's two chairs and its
// gurney, the examination table, the x-ray, the bedside, the dispensers of
// pills and water, and the checkout desk.
using WardPoint = std::pair<int, int>;
constexpr WardPoint kWardPlaces[] = {{180, 575}, {260, 575}, {63, 652}};
constexpr WardPoint kWardTable{700, 600}, kWardXray{930, 340}, kWardBedside{420, 180}, kWardPills{732, 332},
    kWardWater{812, 332}, kWardDesk{560, 440}, kWardEntertainer{80, 110};

inline std::string wardClick(int f, WardPoint at) {
    return "frame " + std::to_string(f) + " click " + std::to_string(at.first) + " " + std::to_string(at.second) +
           "\n";
}

// Round n of the habit from frame f, a click a frame.
inline std::string wardHabitRound(int n, int f, bool withEntertainer = false) {
    const WardPoint station = std::vector<WardPoint>{kWardTable, kWardXray, kWardBedside}[n % 3];
    std::vector<WardPoint> clicks;
    if (station == kWardBedside) clicks = {kWardPills, kWardWater};
    for (WardPoint place : kWardPlaces) clicks.insert(clicks.end(), {place, station});
    if (station != kWardTable) clicks.push_back(station);
    if (station != kWardTable && withEntertainer) clicks.insert(clicks.end(), {kWardEntertainer, station});
    clicks.insert(clicks.end(), {kWardXray, kWardTable, kWardBedside, kWardTable, kWardDesk});
    std::string lines;
    for (size_t i = 0; i < clicks.size(); ++i) lines += wardClick(f + int(i), clicks[i]);
    return lines;
}

}  // namespace KeshE2E
