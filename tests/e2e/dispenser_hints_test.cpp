// The rooms whose patients ask for products from dispensers (the clinic,
// the physiotherapy and the emergency departments), played on the project's
// data as it is through --input in frames of 100 ms from a profile at a
// day of theirs: for every product a treatment of the shift asks for, the
// level's "getObjectThatCanMakeIngredient" (where the hints' arrow at what
// a patient still needs points) names the dispenser that gives it, whose
// "ingredientName" is that product. Read by the observer once the shift
// runs.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"

// A namespace of its own: the suite is built in unity batches.
namespace DispenserHintsE2E {

// Each product of the level's treatments once, sorted, as "product=NAME":
// the dispenser found for it, "unnamed NAME" when its ingredientName is
// not the product, "none" without one.
const char* const kProductsAndDispensers = R"((function()
    local l = level()
    local seen, out = {}, {}
    for _, treatment in pairs(l.treatments or {}) do
        for _, product in ipairs(treatment.products or {}) do
            if not seen[product] then
                seen[product] = true
                local d = l:getObjectThatCanMakeIngredient(product, product)
                out[#out + 1] = product .. "=" .. (not d and "none" or
                    (d.ingredientName == product and "" or "unnamed ") .. d:getName())
            end
        end
    end
    table.sort(out)
    return table.concat(out, " ")
end)())";

struct Room {
    const char* room;
    int episode;  // its first day's, from the saved profile at its start; 1: the clinic's fifth day
    const char* dispensers;
};
void PrintTo(const Room& r, std::ostream* os) { *os << r.room; }

class DispenserHints : public testing::TestWithParam<Room> {};

TEST_P(DispenserHints, EachProductsArrowPointsAtTheDispenserThatGivesIt) {
    const Room& r = GetParam();
    KeshTest::TempDir dir;
    if (r.episode == 1)
        KeshE2E::writeSavedProfile(dir, KeshE2E::kAfterTheClinicsFourDays);
    else
        KeshE2E::writeSavedPlayers(dir, KeshE2E::episodeProfileAt(r.episode, 1));
    // The shift runs from about frame 290 (a story opens episode 4's
    // first day: 40 frames more).
    constexpr int kRead = 400;
    KeshE2E::Play play;
    play.stepMs = 100;
    play.frames = kRead + 1;
    // The title's PLAY, Return for the selected day's level start and Return
    // into its shift.
    play.input = KeshE2E::kIntoTheFifthDay;
    KeshE2E::observe(dir, play, {.frames = {kRead}, .values = {{"dispensers", kProductsAndDispensers}}});
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, r.room, play);
    EXPECT_EQ(KeshE2E::observed(run).text(kRead, "dispensers"), r.dispensers);
}

INSTANTIATE_TEST_SUITE_P(Rooms, DispenserHints,
                         testing::Values(Room{"clinic", 1, "#pill=pills #water=water"},
                                         Room{"physio", 3, "#bandage=bandages #ice=ice"},
                                         Room{"physio2", 4, "#bandage=bandages #ice=ice"},
                                         Room{"emergency", 5, "#gauze=gauze #splint=splints"}),
                         [](const testing::TestParamInfo<Room>& info) { return std::string(info.param.room); });

}  // namespace DispenserHintsE2E
