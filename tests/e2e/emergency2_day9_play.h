// Episode 6's story day 9 in the emergency department (shift 13), played as
// e2e/emergency_play.h says: the clicks and drags its minigames ask for.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "e2e/emergency_play.h"

namespace Emergency2Day9Play {

using namespace EmergencyPlay;

// A drag in the open minigame: pressed on the tool at its home, moved over
// to the target and let go there, points of the game's picture.
inline std::string drag(int frame, int homeX, int homeY, int toX, int toY) {
    const int f = kIntoTheShift + frame;
    const int x0 = kGameX + homeX / 2, y0 = kGameY + homeY / 2, x1 = kGameX + toX / 2, y1 = kGameY + toY / 2;
    return at(f, "mousemove", x0, y0) + at(f, "lbuttondown", x0, y0) +
           at(f + 1, "mousemove", (x0 + x1) / 2, (y0 + y1) / 2) + at(f + 2, "mousemove", x1, y1) +
           at(f + 3, "lbuttonup", x1, y1);
}

// The syringe from its home to the cut's three marks, 5 frames apart.
inline std::string numbed(int frame) {
    return drag(frame, 460, 290, 180, 120) + drag(frame + 5, 460, 290, 290, 225) + drag(frame + 10, 460, 290, 400, 110);
}
// The thermometer to the burn's mouth.
inline std::string temperatureTaken(int frame) { return drag(frame, 440, 300, 280, 255); }

// Clicks in the open minigame, 2 frames apart, from frame f on.
inline std::vector<Step> clicks(int f, std::initializer_list<std::pair<int, int>> points) {
    std::vector<Step> steps;
    for (const auto& [x, y] : points) {
        steps.push_back({f, kNowhere, kGame, x, y});
        f += 2;
    }
    return steps;
}
// The red pills; the four beats from the left; the spots 1 to 4 on the
// knees and shins; the three red sore spots in the ear.
inline std::vector<Step> pills(int f) { return clicks(f, {{120, 100}, {400, 120}, {260, 240}}); }
inline std::vector<Step> beats(int f) { return clicks(f, {{110, 160}, {230, 160}, {350, 160}, {470, 160}}); }
inline std::vector<Step> reflexes(int f) { return clicks(f, {{190, 165}, {370, 165}, {190, 250}, {370, 250}}); }
inline std::vector<Step> sores(int f) { return clicks(f, {{150, 130}, {400, 220}, {330, 90}}); }

// The parts of a play one after the other.
inline std::vector<Step> played(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> steps;
    for (const std::vector<Step>& part : parts) steps.insert(steps.end(), part.begin(), part.end());
    return steps;
}

// From the crash patient on, that many frames later than on medium: her
// heartbeat checked and her cut stitched after the wrist is dressed and
// sent to the plaster table; the wrist's cast; the burn's temperature taken
// and her dressing wound; the crash patient's cast; the desk; the broken
// arm's reflexes; the sprained ankle's ear; the broken arm's cast and the
// ankle strapped with a gauze pad; the desk. The later patients are left to
// leave.
inline std::vector<Step> fromTheCrashPatient(int later) {
    return played({{{204 + later, kNowhere, kStretcher},
                    {208 + later, kSeat1, kStitches},
                    {222 + later, kOnStretcher, kPlaster},
                    {226 + later, kNowhere, kStitches}},
                   beats(258 + later),
                   {{292 + later, kNowhere, kStitches},
                    {300 + later, kNowhere, kPlaster},
                    {346 + later, kSeat1, kStretcher},
                    {350 + later, kNowhere, kStretcher},
                    {394 + later, kOnStitches, kPlaster},
                    {410 + later, kNowhere, kStretcher},
                    {420 + later, kNowhere, kWind},
                    {436 + later, kNowhere, kPlaster},
                    {448 + later, kNowhere, kDesk},
                    {488 + later, kSeat1, kPlaster},
                    {502 + later, kNowhere, kPlaster}},
                   reflexes(536 + later),
                   {{564 + later, kSeat1, kStretcher}, {580 + later, kNowhere, kStretcher}},
                   sores(610 + later),
                   {{632 + later, kNowhere, kPlaster},
                    {650 + later, kNowhere, kGauze},
                    {656 + later, kNowhere, kStretcher},
                    {700 + later, kNowhere, kDesk},
                    {760 + later, kNowhere, kDesk},
                    {860 + later, kNowhere, kDesk}}});
}

}  // namespace Emergency2Day9Play
