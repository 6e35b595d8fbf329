#include "e2e/saved_profiles.h"

#include <algorithm>
#include <initializer_list>

#include <lua.hpp>

#include "script/lua_text.h"

namespace KeshProfiles {

namespace {

// A day's record: its best score and the stars the map has shown, whether
// its challenge was met and its mouse found; played once, its unlock shown.
struct Record {
    int best, stars;
    bool challenge = false, mouse = false;
};
using Records = std::vector<Record>;
using Names = std::vector<std::string>;

// Every day of an episode won: the story days with one score and its
// stars, the challenge days (2, 5, 8, 11 and 14) with theirs and their
// challenge met.
Records episodeWon(int storyBest, int storyStars, int challengeBest, int challengeStars) {
    Records days;
    for (int day = 1; day <= 15; ++day) {
        const bool challengeDay = day % 3 == 2;
        days.push_back(challengeDay ? Record{challengeBest, challengeStars, true} : Record{storyBest, storyStars});
    }
    return days;
}

// A player's progress at the start of a day.
struct Start {
    int episode = 1, day = 1;
    int money = 0, diamonds = 0;
    // What the game counts itself: first arrivals at a work station, quick
    // bonuses, the heroine's walk in level units, and whether a product a
    // patient asked for was carried on the tray.
    int firstAtWorkStation = 0, quickBonuses = 0, walked = 0;
    bool femaleIntuition = false;
    Names hints, introductions, minigamesMastered, hiddenObjectsFound, trophies;
    // Whether the scripts' flag of the extra tasty animation is there
    // (false), as it is once day 4 of episode 1 has been played.
    bool extraTastyFlag = true;
    // The days won before this one, episode by episode.
    std::vector<Records> won;
};

Names with(Names names, std::initializer_list<const char*> more) {
    names.insert(names.end(), more.begin(), more.end());
    return names;
}

// The starts, in the order of the game. Episode 1 and episode 2's start
// are what one player's run leaves (tests/e2e/episode_run_test.cpp checks
// each of them against the game); the later episodes' starts go on from a
// run of episode 1 that met fewer challenges.
std::vector<Start> describedStarts() {
    const Records runOfEpisodeOne = {{23, 2, true}, {30, 2, true}, {16, 1, true}, {30, 1, true}, {43, 3, true, true},
                                     {16, 1, true}, {43, 3, true}, {43, 1, true}, {20, 1, true}, {34, 1, true},
                                     {35, 1, true}, {17, 1, true}, {38, 1},       {16, 1, true}, {47, 1, true}};
    const Records earlierEpisodeOne = {{23, 2}, {25, 1}, {16, 1, true}, {30, 1}, {34, 3, true, true},
                                       {16, 1, true}, {36, 3}, {43, 1}, {20, 1, true}, {34, 1, true},
                                       {35, 1}, {17, 1, true}, {38, 1}, {16, 1, true}, {48, 1}};
    const Names firstHints = {"CHALLENGE_MAP_START", "CLINIC_COUCH_ARROW", "CLINIC_FIRST_PATIENT_ARROW",
                              "ChallengeIntroduction", "busierDay", "challengeDay"};

    std::vector<Start> starts;
    Start s;
    s.introductions = {"clinic_pills", "clinic_water"};
    // Episode 1, as the run leaves each of its starts.
    const auto inTheRun = [&](int day, int money, int diamonds, int atStation, int quick, int walked) {
        s.day = day;
        s.money = money;
        s.diamonds = diamonds;
        s.firstAtWorkStation = atStation;
        s.quickBonuses = quick;
        s.walked = walked;
        s.won = {Records(runOfEpisodeOne.begin(), runOfEpisodeOne.begin() + (day - 1))};
        starts.push_back(s);
    };
    s.hints = firstHints;
    s.extraTastyFlag = false;
    inTheRun(4, 200, 3, 1, 6, 36540);
    s.extraTastyFlag = true;
    s.introductions = with(s.introductions, {"ilvarapills", "ilvarawater"});
    inTheRun(5, 250, 4, 1, 6, 37560);
    s.hints = with(firstHints, {"TrayFull", "WrongItemOnTray", "make #pill", "make #water", "mouse"});
    s.femaleIntuition = true;
    s.minigamesMastered = {"PulseCheck", "Ointment"};
    s.trophies = {"trophy7"};
    inTheRun(8, 550, 7, 4, 16, 63530);
    s.hiddenObjectsFound = {"glasses"};
    inTheRun(10, 600, 9, 4, 23, 86910);
    inTheRun(13, 700, 12, 8, 31, 135740);
    inTheRun(15, 750, 13, 8, 38, 173890);
    // Episode 2's start, which the run's last day leaves.
    s.episode = 2;
    s.day = 1;
    s.money = 800;
    s.diamonds = 14;
    s.firstAtWorkStation = 13;
    s.quickBonuses = 44;
    s.walked = 195240;
    s.hints = with(s.hints, {"wardOpens"});
    s.trophies = {"trophy7", "trophy12"};
    s.won = {runOfEpisodeOne};
    starts.push_back(s);

    // The later episodes' starts: the episodes before won (some days with
    // fewer stars than their scores reach; the map raises them as it shows
    // them).
    s.money = 750;
    s.diamonds = 7;
    s.firstAtWorkStation = 11;
    s.quickBonuses = 39;
    s.walked = 194260;
    s.hints = with(firstHints, {"make #pill", "make #water", "mouse"});
    const auto episodeStart = [&](int episode, std::vector<Records> won, Names trophies) {
        s.episode = episode;
        s.won = std::move(won);
        s.won.insert(s.won.begin(), earlierEpisodeOne);
        s.trophies = std::move(trophies);
        starts.push_back(s);
    };
    const Records won = episodeWon(250, 2, 150, 1);
    episodeStart(3, {won}, {"trophy7", "trophy12"});
    s.money = 1500;
    s.diamonds = 12;
    episodeStart(4, {won, episodeWon(60, 2, 45, 1)}, {"trophy1", "trophy7", "trophy11", "trophy12"});
    s.money = 750;
    s.diamonds = 7;
    episodeStart(5, {won, won, won}, {"trophy1", "trophy3", "trophy7", "trophy11", "trophy12", "trophy15"});
    episodeStart(6, {won, won, won, won},
                 {"trophy1", "trophy3", "trophy4", "trophy7", "trophy11", "trophy12", "trophy15"});
    // Every day up to the game's last won with three stars.
    const Records allStars = episodeWon(300, 3, 300, 3);
    s.day = 15;
    episodeStart(6, {allStars, allStars, allStars, allStars, Records(allStars.begin(), allStars.end() - 1)},
                 {"trophy7", "trophy12"});
    return starts;
}

// The Lua table on the top of the stack, filled field by field.
class Table {
public:
    explicit Table(lua_State* L) : L_(L) { lua_newtable(L_); }
    Table& number(const char* key, double value) {
        lua_pushnumber(L_, value);
        lua_setfield(L_, -2, key);
        return *this;
    }
    Table& boolean(const char* key, bool value) {
        lua_pushboolean(L_, value);
        lua_setfield(L_, -2, key);
        return *this;
    }
    Table& string(const char* key, const std::string& value) {
        lua_pushlstring(L_, value.data(), value.size());
        lua_setfield(L_, -2, key);
        return *this;
    }
    Table& list(const char* key, const Names& names) {
        lua_newtable(L_);
        for (size_t i = 0; i < names.size(); ++i) {
            lua_pushlstring(L_, names[i].data(), names[i].size());
            lua_rawseti(L_, -2, static_cast<int>(i + 1));
        }
        lua_setfield(L_, -2, key);
        return *this;
    }
    Table& empty(const char* key) { return list(key, {}); }
    // The table on the top of the stack (made by another Table) as the field.
    Table& field(const char* key) {
        lua_setfield(L_, -2, key);
        return *this;
    }
    Table& at(int index) {
        lua_rawseti(L_, -2, index);
        return *this;
    }

private:
    lua_State* L_;
};

void pushRecord(lua_State* L, const Record& r, bool played) {
    Table(L)
        .boolean("fms", r.mouse)
        .boolean("hcc", r.challenge)
        .number("hhs", played ? r.best : -1)
        .number("hssa", played ? r.stars : 0)
        .number("ntsf", played ? 1 : 0)
        .boolean("sua", true);
}

// The profile's record, as the game's profile writes its keys.
void pushProfile(lua_State* L, const Start& s, int selectedDay) {
    Table profile(L);
    profile.string("_name", "Brisenne").number("_rev", 1).string("class", "Player");
    Table(L).boolean("hasSeenIntro", true);
    Table(L).boolean("Ointment", true);
    lua_setfield(L, -2, "hasSeenMinigamesTutorial");
    profile.field("properties");

    // The game keeps the hints and the introductions seen in the order of
    // their names.
    Names hints = s.hints, introductions = s.introductions;
    std::sort(hints.begin(), hints.end());
    std::sort(introductions.begin(), introductions.end());
    profile.list("neverShowHints", hints).empty("seenAnimations").list("seenIntroductionObjects", introductions);
    Table upgrades(L);
    for (const std::string& trophy : s.trophies) {
        Table(L).string("s", "upgrade").boolean("ae", true);
        Table(L).number("upgrade", 2);
        lua_setfield(L, -2, "variations");
        upgrades.field(trophy.c_str());
    }
    profile.field("upgrades");

    profile.number("_episodeId", s.episode).number("_shiftId", selectedDay);
    profile.number("_unlockedEpisode", s.episode).number("_unlockedShift", selectedDay);
    profile.number("ssue", 1).boolean("_showHints", true).number("_losingStreak", 0).number("_winningStreak", 0);
    profile.number("_difficulty", 1).number("_metaDifficulty", 2).number("dfti", 1);
    profile.boolean("liked", false).boolean("hssuic", false).boolean("hscuic", false).number("css", 0);
    if (s.extraTastyFlag) profile.boolean("hsetea", false);
    profile.empty("hsuas").number("totalNumberItemsBought", 0).number("shpTut", 0);
    profile.empty("hseuic").empty("ingredientUpgrades");
    Table(L).number("", s.money).number("challenge_token", s.diamonds);
    profile.field("m");

    // The statistics.
    profile.number("pixelsTraveled", s.walked).number("timesRegisterUsed", 0).number("starScoreChain", 0);
    profile.number("numTimesQuickBonus", s.quickBonuses).number("m_NumTimesQuickBonus", s.quickBonuses);
    profile.number("levelsCleanBeforeEnd", 0).number("tablesCleaned", 0).number("tablesWithPatientWaitingCleaned", 0);
    profile.number("patientsEntertained", 0).number("m_NrOfPatientsEntertained", 0).number("choicesUnlocked", 0);
    profile.boolean("hasSeenCredits", false).number("m_AmountGoldenPatients", 0).number("m_PatientsHealed", 0);
    profile.number("m_FirstAtWorkStation", s.firstAtWorkStation).boolean("m_HasFemaleIntuition", s.femaleIntuition);
    profile.empty("choicesMade").list("hof", s.hiddenObjectsFound).empty("pocs").empty("pocas");
    profile.list("mgl", s.minigamesMastered);

    // The days won, then the start's own day, open and not yet played.
    Table records(L);
    for (size_t episode = 0; episode < s.won.size(); ++episode) {
        Table days(L);
        for (size_t day = 0; day < s.won[episode].size(); ++day) {
            pushRecord(L, s.won[episode][day], true);
            days.at(static_cast<int>(day + 1));
        }
        if (static_cast<int>(episode + 1) == s.episode) {
            pushRecord(L, Record{}, false);
            days.at(static_cast<int>(s.won[episode].size() + 1));
        }
        records.at(static_cast<int>(episode + 1));
    }
    if (static_cast<int>(s.won.size()) < s.episode) {
        Table days(L);
        pushRecord(L, Record{}, false);
        days.at(1);
        records.at(s.episode);
    }
    profile.field("sh");
}

// The store of the one profile, as the game's player store writes it.
std::string storeText(const Start& s, int selectedDay) {
    lua_State* L = luaL_newstate();
    if (!L) return "";
    Table store(L);
    store.string("currentPlayer", "Brisenne");
    Table(L).number("Brisenne", 1);
    store.field("revisions");
    Table players(L);
    pushProfile(L, s, selectedDay);
    players.at(1);
    store.field("players");
    lua_pushcfunction(L, Kesh::luaSerializeText);
    lua_insert(L, -2);
    std::string text;
    if (lua_pcall(L, 1, 1, 0) == 0 && lua_isstring(L, -1)) {
        size_t length = 0;
        const char* body = lua_tolstring(L, -1, &length);
        text = "playerManager = " + std::string(body, length) + "\n";
    }
    lua_close(L);
    return text;
}

const Start* findStart(const std::vector<Start>& all, int episode, int day) {
    for (const Start& s : all)
        if (s.episode == episode && s.day == day) return &s;
    return nullptr;
}

}  // namespace

std::string savedProfileText(int episode, int day) {
    const std::vector<Start> all = describedStarts();
    const Start* s = findStart(all, episode, day);
    return s ? storeText(*s, day) : std::string();
}

std::vector<std::pair<int, int>> starts() {
    std::vector<std::pair<int, int>> result;
    for (const Start& s : describedStarts()) result.emplace_back(s.episode, s.day);
    return result;
}

std::string episodeProfileAt(int episode, int day) {
    const std::vector<Start> all = describedStarts();
    const Start* s = findStart(all, episode, 1);
    return s ? storeText(*s, day) : std::string();
}

}  // namespace KeshProfiles
