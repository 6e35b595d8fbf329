// The star scores of data/'s days: starScores (script/star_scores.lua) is
// the one place of a day's three scores, which the map, the level start,
// the shift's bar and the shift's thresholds all read. A room's, level's
// or difficulty script's (levels/NAME_1.lua easy, NAME_3.lua hard) own
// "star1Score" to "star3Score" would light the stars at other scores than
// the bar and the map show, at that difficulty: no script of data/ names
// them. And every day of episode 1 has its star scores within reach of its
// patients as the shift scene's loader schedules the day.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "game/app/data_shifts_fixture.h"
#include "game/progress/shift_calendar.h"
#include "support/test_support.h"

namespace {

// Each "starNScore" of the text outside its comments, with its line.
std::vector<std::string> starScoreLines(const std::string& text) {
    std::vector<std::string> found;
    const std::regex star("\\bstar[123]Score\\b");
    size_t start = 0;
    for (int line = 1; start <= text.size(); ++line) {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string code = text.substr(start, end - start);
        if (const size_t comment = code.find("--"); comment != std::string::npos) code.resize(comment);
        if (std::regex_search(code, star)) found.push_back(std::to_string(line) + ": " + code);
        start = end + 1;
    }
    return found;
}

TEST(StarScoresData, NoRoomLevelOrDifficultyScriptSetsAStarScoreOfItsOwn) {
    int scripts = 0, difficultyScripts = 0;
    for (const char* folder : {"rooms", "levels"}) {
        for (const auto& entry : std::filesystem::directory_iterator(KeshTest::sourceDir() + "/data/script/" + folder)) {
            if (entry.path().extension() != ".lua") continue;
            ++scripts;
            const std::string name = entry.path().stem().string();
            difficultyScripts += std::regex_match(name, std::regex(".*_[13]"));
            for (const std::string& line : starScoreLines(KeshTest::readFile(entry.path().string())))
                ADD_FAILURE() << folder << "/" << name << ".lua:" << line
                              << "\n(a day's star scores belong in script/star_scores.lua alone)";
        }
    }
    EXPECT_GT(scripts, 150) << "every room's and level's script looked at";
    EXPECT_GT(difficultyScripts, 90) << "the easy and hard scripts among them";
}

// The check itself: a line that sets one is found, a comment that names
// one is not.
TEST(StarScoresData, AStarScoreInCodeIsFoundAndOneInACommentIsNot) {
    EXPECT_EQ(starScoreLines("-- star1Score in a comment\nlevelDesc.values.star2Score = 20 -- easy\n").size(), 1u);
    EXPECT_EQ(starScoreLines("x = 1 -- values.star3Score\n").size(), 0u);
}

// Each star of a story day takes more than the one before, and the third
// no more than ten points a patient of the day (a patient pays her nine
// hearts at the most, and a combo now and then); a challenge day has only
// its first star, within the same reach. The scores as the application's
// scripts leave them ("starScores"), the patients those of the day's level
// as the shift scene loads it at medium.
class StarScoresReach : public DataShiftsFixture {};

TEST_F(StarScoresReach, EveryDayOfTheFirstEpisodeHasStarScoresItsPatientsCanEarn) {
    for (int day = 1; day <= ShiftCalendar::kShifts; ++day) {
        SCOPED_TRACE("day " + std::to_string(day));
        const std::string room = loadCalendarShift(1, day);
        // The visit to the ward has patients in its beds from the start
        // besides those who come in.
        if (room != Player::roomName(1).bytes()) continue;
        const int patients = std::stoi(runLua(
            "local n = 0 for _, t in ipairs(levelDesc.triggers or {}) do "
            "if t.trigger == 'patient' then n = n + 1 end end return tostring(n)"));
        const auto score = [&](const char* star) {
            return std::stoi(runLua("local s = (starScores[1] or {})[" + std::to_string(day) + "] or {} return tostring(s." +
                                    star + " or 0)"));
        };
        const int target = score("target"), expert = score("expert"), mega = score("mega");
        EXPECT_GT(target, 0);
        ASSERT_GT(patients, 0) << "the day in the " << room << " brings no patient";
        if (ShiftCalendar::challengeNumberByShift(1, day) > 0) {
            EXPECT_LE(target, 10 * patients) << patients << " patients";
            continue;
        }
        EXPECT_LT(target, expert);
        EXPECT_LT(expert, mega);
        EXPECT_LE(mega, 10 * patients) << "the day in the " << room << " brings " << patients << " patients";
    }
}

}  // namespace
