// A game maker's mistakes in the hospital game's own folder are named on
// stderr, once: an object whose section or base names no image (it is
// invisible and takes no clicks), a patient kind without an image, star
// scores that a level's values set apart from starScores. Each case is a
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
    const char* line;  // expected on stderr, exactly once
};

const Mistake kMistakes[] = {
    {"script/rooms/clinic.lua", "x = x, y = 1140, section = \"clinic\", base = \"chair\"",
     "x = x, y = 1140, section = \"clinc\", base = \"chair\"",
     "Sprite \"chair1\" (section \"clinc\", base \"chair\") has no image: no resource list names \"chair:clinc\" or "
     "another image of its base in its section; it is invisible and takes no clicks.\n"},
    {"script/rooms/clinic.lua", "station(\"couch\", \"couch\",", "station(\"couch\", \"couchh\",",
     "Sprite \"couch\" (section \"clinic\", base \"couchh\") has no image: no resource list names \"couchh:clinic\" "
     "or another image of its base in its section; it is invisible and takes no clicks.\n"},
    // The first patient is a cold, whose image is gone from the list.
    {"resources/resources.lua", "id = \"patient_cold\"", "id = \"patient_flu\"",
     "Sprite \"patient1\" (section \"clinic\", base \"patient_cold\") has no image: no resource list names "
     "\"patient_cold:clinic\" or another image of its base in its section; it is invisible and takes no clicks.\n"},
    {"script/levels/clinic_1.lua", "levelDesc.triggers = {", "levelDesc.values.star2Score = 25\nlevelDesc.triggers = {",
     "Level \"clinic\": its value \"star2Score\" makes star 2 take 25 points where the bar and the map show the 20 of "
     "starScores; a day's star scores belong in starScores alone.\n"},
};

size_t timesIn(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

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
    }
}

}  // namespace
