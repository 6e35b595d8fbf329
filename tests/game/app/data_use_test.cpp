// What the shifts of data/ use of the game's named kinds: every challenge
// kind (their setups in script/challenges.lua), every gesture kind and
// every minigame (the treatments of the shifts as the shift scene's loader
// makes them) is some shift's, and every trophy can be earned (the data
// gives each something to count, below). A name a shift uses that the game
// does not know (a typo) fails, and so does a kind, gesture, minigame or
// trophy no shift gives, and a shift whose room hides no mouse.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "game/app/data_shifts_fixture.h"
#include "game/progress/shift_calendar.h"

namespace {

using Names = std::set<std::string>;

// The shapes that the gesture dialog draws.
const Names kGestureKinds = {"left", "right", "up", "down", "u", "tap", "hold", "cw", "ccw"};
// The map's endless game, which no shift needs.
const Names kMapsMinigames = {"RandomGame"};

std::string dataScript(const std::string& path) {
    return KeshTest::readFile(KeshTest::sourceDir() + "/data/script/" + path);
}

// Each first group of the pattern over the text.
Names matches(const std::string& text, const std::string& pattern) {
    Names found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        found.insert((*it)[1]);
    return found;
}

// The text of the shifts' scripts: the rooms' and the levels'.
std::string shiftScripts() {
    std::string text;
    for (const char* folder : {"rooms", "levels"})
        for (const auto& entry : std::filesystem::directory_iterator(KeshTest::sourceDir() + "/data/script/" + folder))
            if (entry.path().extension() == ".lua") text += KeshTest::readFile(entry.path().string()) + "\n";
    return text;
}

Names split(const std::string& text) {
    Names names;
    std::istringstream in(text);
    for (std::string name; in >> name;) names.insert(name);
    return names;
}

Names without(const Names& all, const Names& used) {
    Names rest;
    for (const std::string& name : all)
        if (!used.count(name)) rest.insert(name);
    return rest;
}

// What the shifts of the calendar hold as the loader makes them (at
// medium): the gesture shapes and minigames of their treatments, and the
// shifts whose level holds a mouse (the rooms' hidden mouse, or one the
// level places).
struct CalendarShifts {
    Names shapes, minigames, withoutAMouse;
    int mice = 0;
};

class DataUseTest : public DataShiftsFixture {
protected:
    // Every class of the registry whose Lua class is a challenge kind.
    Names challengeKinds() {
        return split(runLua("local names = {} for name in pairs(Kesh.getCppClassNames()) do "
                            "local c = getClass(name) local b = c and rawget(c, '__base') "
                            "if b and rawget(b, '__name') == 'Challenge' then names[#names + 1] = name end end "
                            "return table.concat(names, ' ')"));
    }
    // The kinds that the challenge days and the story days name.
    Names usedChallengeKinds() {
        return split(runLua("local names = {} for _, t in ipairs({ challenges or {}, storyChallenges or {} }) do "
                            "for _, episode in pairs(t) do for _, setup in pairs(episode) do "
                            "names[#names + 1] = tostring(setup.class) end end end "
                            "return table.concat(names, ' ')"));
    }
    int luaNumber(const std::string& code) { return std::stoi(runLua("return tostring(" + code + ")")); }

    CalendarShifts calendarShifts() {
        CalendarShifts found;
        for (int episode = 1; episode <= 6; ++episode)
            for (int shift = 1; shift <= ShiftCalendar::kShifts; ++shift) {
                loadCalendarShift(episode, shift);
                const Names shapes = split(runLua(
                    "local names = {} for _, t in pairs(levelDesc.treatments or {}) do "
                    "for _, g in ipairs(type(t) == 'table' and t.gestures or {}) do "
                    "names[#names + 1] = tostring(g.shape) end end return table.concat(names, ' ')"));
                const Names minigames = split(runLua(
                    "local names = {} for _, t in pairs(levelDesc.treatments or {}) do "
                    "if type(t) == 'table' and t.minigame then names[#names + 1] = tostring(t.minigame) end end "
                    "return table.concat(names, ' ')"));
                found.shapes.insert(shapes.begin(), shapes.end());
                found.minigames.insert(minigames.begin(), minigames.end());
                const int mice = luaNumber(
                    "(function() local n = 0 for _, o in ipairs(levelDesc.objects or {}) do "
                    "if o.className == 'Mouse' then n = n + 1 end end return n end)()");
                found.mice += mice > 0;
                if (mice == 0)
                    found.withoutAMouse.insert(std::to_string(episode) + "/" + std::to_string(shift));
            }
        return found;
    }
};

TEST_F(DataUseTest, EveryChallengeKindGestureKindAndMinigameIsSomeShifts) {
    const Names kinds = challengeKinds(), used = usedChallengeKinds();
    ASSERT_EQ(kinds.size(), 48u);
    for (const std::string& kind : used) EXPECT_TRUE(kinds.count(kind)) << "no challenge kind is named " << kind;
    EXPECT_EQ(without(kinds, used), Names{}) << "challenge kinds no shift uses";

    const CalendarShifts shifts = calendarShifts();
    const Names& shapes = shifts.shapes;
    for (const std::string& shape : shapes) EXPECT_TRUE(kGestureKinds.count(shape)) << "no gesture kind " << shape;
    EXPECT_EQ(without(kGestureKinds, shapes), Names{}) << "gesture kinds no treatment uses";

    // A minigame is a global of script/minigames.lua; the containers that
    // host them are named "...Minigame".
    Names minigames;
    for (const std::string& name : matches(dataScript("minigames.lua"), "\n(\\w+)\\s*=\\s*[{\\w]"))
        if (name.size() < 8 || name.compare(name.size() - 8, 8, "Minigame") != 0) minigames.insert(name);
    const Names& opened = shifts.minigames;
    for (const std::string& name : opened) EXPECT_TRUE(minigames.count(name)) << "no minigame " << name;
    const Names unusedMinigames = without(without(minigames, opened), kMapsMinigames);
    EXPECT_EQ(unusedMinigames, Names{}) << "minigames no treatment opens";
}

TEST_F(DataUseTest, EveryTrophyCanBeEarnedByPlayingTheShifts) {
    const std::string scripts = shiftScripts();
    const auto levelExists = [](const std::string& level) {
        return std::filesystem::exists(KeshTest::sourceDir() + "/data/script/levels/" + level + ".lua");
    };
    // An episode's last day has a level: the room's tenth story level, or a
    // level of its own that the start entry of its animation list names.
    const auto episodeFinishes = [&](int episode) {
        const std::string room = runLua("return tostring(roomNames[" + std::to_string(episode) + "])"),
                          list = "animations/ep" + std::to_string(episode) + "_anim.lua";
        if (std::filesystem::exists(KeshTest::sourceDir() + "/data/script/" + list)) {
            std::smatch own;
            const std::string text = dataScript(list);
            if (std::regex_search(text, own, std::regex("id = \"ep" + std::to_string(episode) +
                                                         "_10_start\"[^}]*level = \"(\\w+)\"")))
                return levelExists(own[1]);
        }
        return levelExists(room + "_10");
    };
    // Story days whose third star has a score.
    int starredStoryDays = 0;
    for (int episode = 1; episode <= 6; ++episode)
        for (int story = 1; story <= 10; ++story)
            starredStoryDays += luaNumber("(starScores[" + std::to_string(episode) + "][" +
                                          std::to_string(ShiftCalendar::shiftByStoryNumber(episode, story)) +
                                          "] or {}).mega or 0") > 0;
    const int challengeDays = luaNumber(
        "(function() local n = 0 for _, t in ipairs({ challenges or {}, storyChallenges or {} }) do "
        "for _, e in pairs(t) do for _ in pairs(e) do n = n + 1 end end end return n end)()");
    // Every shift of the calendar hides a mouse: ninety to be found.
    const CalendarShifts shifts = calendarShifts();
    const int minigames = int(shifts.minigames.size()), mice = shifts.mice;
    EXPECT_EQ(shifts.withoutAMouse, Names{}) << "shifts (episode/shift) that hide no mouse";
    const bool anyShift = levelExists("clinic_1");

    // Each trophy with what the shifts must give (its goal, where it counts).
    const std::function<bool()> used[18] = {
        [&] { return episodeFinishes(3); },
        [&] { return challengeDays >= 90; },
        [&] { return episodeFinishes(4); },
        [&] { return episodeFinishes(5); },
        [&] { return scripts.find("shopDesc.") != std::string::npos; },  // every upgrade bought
        [&] { return anyShift; },                                        // quick bonuses
        [&] { return scripts.find("IngredientButton") != std::string::npos; },  // a product before it is asked for
        [&] { return episodeFinishes(6); },
        [&] { return minigames >= 18; },
        [&] { return scripts.find("WARD_ENTERTAINER") != std::string::npos; },  // patients entertained
        [&] { return episodeFinishes(2); },
        [&] { return episodeFinishes(1); },
        [&] { return anyShift; },  // the heroine's walk
        [&] { return starredStoryDays >= 60; },
        [&] { return anyShift; },  // every station busy
        [&] { return mice >= 6 * ShiftCalendar::kShifts; },
        [&] { return std::filesystem::exists(KeshTest::sourceDir() + "/data/script/rooms/diamond_scene.lua"); },
        [&] { return false; },  // every other trophy: below
    };
    Names notUsed;
    for (int type = 0; type < 17; ++type)
        if (!used[type]()) notUsed.insert("trophy" + std::to_string(type + 1));
    if (!notUsed.empty()) notUsed.insert("trophy18");
    EXPECT_EQ(notUsed, Names{}) << "trophies the shifts give nothing to count for; " << starredStoryDays << " story days starred, "
        << challengeDays << " challenges, " << minigames << " minigames, " << mice << " mice";
}

}  // namespace
