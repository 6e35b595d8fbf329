// The star scores of data/'s days: starScores (script/star_scores.lua) is
// the one place of a day's three scores, which the map, the level start,
// the shift's bar and the shift's thresholds all read. A room's, level's
// or difficulty script's (levels/NAME_1.lua easy, NAME_3.lua hard) own
// "star1Score" to "star3Score" would light the stars at other scores than
// the bar and the map show, at that difficulty: no script of data/ names
// them.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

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

}  // namespace
