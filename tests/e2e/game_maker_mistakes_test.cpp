// A game maker's mistakes in the hospital game's own folder are named on
// stderr, once: an object whose section or base names no image (it is
// invisible and takes no clicks), a patient kind without an image, star
// scores that a level's values set apart from starScores, a product no
// catalogue has, a challenge entry that makes no challenge or has a goal
// that is no number, an event without its hooks. Each case is a
// copy of data/ with one mistake, played into the clinic's first shift as a
// new player enters it until its first patient has come in (frames of 50
// ms); the cases run side by side.

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "e2e/e2e_data.h"

namespace {

struct Mistake {
    const char* file;  // in the data folder
    const char* from;
    const char* to;
    const char* line;            // expected on stderr, exactly once
    const char* also = nullptr;  // another one, when the mistake makes two
};

const Mistake kMistakes[] = {
    {"script/rooms/clinic.lua", "treatmentStation(\"clinic\", \"xray\",", "treatmentStation(\"clinc\", \"xray\",",
     "Sprite \"xray\" (section \"clinc\", base \"xray\") has no image: no resource list names \"xray:clinc\" or "
     "another image of its base in its section; it is invisible and takes no clicks.\n"},
    {"script/rooms/clinic.lua", "treatmentStation(\"clinic\", \"couch\",", "treatmentStation(\"clinic\", \"couchh\",",
     "Sprite \"couchh\" (section \"clinic\", base \"couchh\") has no image: no resource list names \"couchh:clinic\" "
     "or another image of its base in its section; it is invisible and takes no clicks.\n"},
    // The first patient is a cold, whose image is gone from the list.
    {"resources/resources.lua", "id = \"patient_cold\"", "id = \"patient_flu\"",
     "Sprite \"patient1\" (section \"clinic\", base \"patient_cold\") has no image: no resource list names "
     "\"patient_cold:clinic\" or another image of its base in its section; it is invisible and takes no clicks.\n"},
    {"script/levels/clinic_1.lua", "shift {", "levelDesc.values.star2Score = 25\nshift {",
     "script/rooms/clinic.lua, script/levels/clinic_1.lua: the value \"star2Score\" makes star 2 take 25 points "
     "where the bar and the map show the 20 of starScores; a day's star scores belong in starScores alone\n"},
    // Products that no catalogue has: a treatment's and a dispenser's.
    {"script/rooms/clinic.lua", "products = { \"#pill\", \"#water\", \"#pill\" }",
     "products = { \"#pill\", \"#water\", \"#pils\" }",
     "script/levels/clinic_1.lua: the treatment \"medicine\" asks for the product \"#pils\", which neither the "
     "catalogue nor the icon section has\n"},
    {"script/rooms/clinic.lua", "ingredientDispenser(\"clinic\", \"water\", 1640, \"#water\"",
     "ingredientDispenser(\"clinic\", \"water\", 1640, \"#watr\"",
     "script/levels/clinic_1.lua: \"water\" gives the product \"#watr\", which no product of the catalogue is made "
     "of and the icon section has no picture of\n"},
    // The first shift's challenge: a goal that is no number, an entry
    // without a class, a class that makes no challenge.
    {"script/challenges.lua", "storyChallenges[1][1] = { class = \"ScoreChallenge\", scoreLevel = 2 }",
     "storyChallenges[1][1] = { class = \"QuickBonusesChallenge\", goal = 0/0 }",
     "script/levels/clinic_1.lua: the challenge STORY_CHALLENGE1_1 has the goal nan (nan for this difficulty), not "
     "a number of 0 or more; it is left out, and the goal is 1.\n"},
    {"script/challenges.lua", "storyChallenges[1][1] = { class = \"ScoreChallenge\", scoreLevel = 2 }",
     "storyChallenges[1][1] = { goal = 3 }",
     "script/levels/clinic_1.lua: the challenge entry storyChallenges[1][1] has no class; the shift has no "
     "challenge.\n"},
    {"script/challenges.lua", "storyChallenges[1][1] = { class = \"ScoreChallenge\", scoreLevel = 2 }",
     "storyChallenges[1][1] = { class = \"Sprite\" }",
     "script/levels/clinic_1.lua: the challenge entry storyChallenges[1][1] has the class \"Sprite\", which is no "
     "challenge kind; the shift has no challenge.\n"},
    // An event without its hooks.
    {"script/levels/clinic_1.lua", "addHook(\"onClick\",", "levelDesc.eventDesc = { class = \"Event\" }\naddHook(\"onClick\",",
     "script/levels/clinic_1.lua: the event of class \"Event\" has no \"onInitialized\" (nil); it is not called\n",
     "script/levels/clinic_1.lua: the event of class \"Event\" has no \"onShiftStart\" (nil); it is not called\n"},
};

using KeshE2E::timesIn;

// The game's stderr on the data with the mistake.
std::string stderrWith(const Mistake& mistake) {
    KeshTest::TempDir dir;
    const std::string data = KeshE2E::copyData(dir);
    KeshE2E::replaceIn(data + "/" + mistake.file, mistake.from, mistake.to);
    const int frames = KeshE2E::kFirstShiftsFirstFrame + 40;
    const std::string input = dir.path() + "/input.txt";
    KeshTest::writeFile(input, KeshE2E::kIntoTheFirstShift + "frame " + std::to_string(frames + 70) + " close\n");
    const KeshTest::RunResult r = KeshTest::runProgram(
        KeshTest::gameExecutable(),
        {"--headless", "--fixed-step", "50", "--frames", std::to_string(frames), "--input", input}, data,
        {"XDG_DATA_HOME=" + dir.path() + "/xdg"}, KeshE2E::kHangGuardSeconds);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.err;
}

TEST(GameMakerMistakesEndToEnd, EachIsNamedOnceOnStderr) {
    std::vector<std::future<std::string>> runs;
    for (const Mistake& mistake : kMistakes) runs.push_back(std::async(std::launch::async, stderrWith, mistake));
    for (size_t i = 0; i < runs.size(); ++i) {
        const std::string err = runs[i].get();
        EXPECT_EQ(timesIn(err, kMistakes[i].line), 1u) << kMistakes[i].to << "\n" << err;
        if (kMistakes[i].also) {
            EXPECT_EQ(timesIn(err, kMistakes[i].also), 1u) << kMistakes[i].to << "\n" << err;
        }
        EXPECT_EQ(err.find("[message box]"), std::string::npos) << kMistakes[i].to << "\n" << err;
        EXPECT_EQ(err.find("attempt to call"), std::string::npos) << kMistakes[i].to << "\n" << err;
    }
}

}  // namespace
