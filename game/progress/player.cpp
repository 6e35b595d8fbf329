/*
 * Keeps a player's progress and settings: the unlocked episode and shift, upgrade states, hint
 * settings and game statistics. A trophy manager is asked to check its trophies after each
 * statistic update, and setActive puts it on or takes it off the application's task manager.
 * Unlocking only moves forward and passes over challenge days to the story day after them. Star
 * scores are read from the Lua global starScores; checkStarScores turns each day's entry into
 * three scores rounded down to multiples of 5, fills in unusable ones or falls back to the nearest
 * usable day or to fixed defaults, and collects a message for each mistake. Further helpers read
 * room name exceptions, the shop description of the player's room and an animation script path.
 */
#include "game/progress/player.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "game/progress/qx_trophy_manager.h"
#include "game/progress/shift_calendar.h"
#include "game/world/level/level_notes.h"
#include "game/world/level/whole_numbers.h"
#include "nodes/task_manager.h"
#include "script/application.h"
#include "script/lua_state.h"

// Each player owns its trophy manager from construction; setActive decides whether it runs.
Player::Player(const Kesh::utf8string& name) : AbstractPlayer(name), trophyManager_(std::make_shared<QXTrophyManager>()) {
    setLuaClass("Player");
}

Player::~Player() = default;

// The unlocked day is set back to 1, 1 before unlockShift, which only moves forward; the call then
// moves on only when episode 1, shift 1 is a challenge day.
void Player::resetProgress() {
    showHints_ = true;
    neverShowHints_.clear();
    shiftQueue_.unlockedEpisode = 1;
    shiftQueue_.unlockedShift = 1;
    ssue_ = 1;
    losingStreak_ = 0;
    winningStreak_ = 0;
    metaDifficulty_ = 2;
    difficulty_ = 1;
    unlockShift(1, 1);
}

// Links the trophy manager into the application's task manager or takes it out; nothing happens
// without an application or task manager.
void Player::setActive(bool active) {
    Kesh::Application* app = Kesh::Application::instance;
    Kesh::TaskManager* tasks = app ? app->getTaskManager().get() : nullptr;
    if (!tasks) return;
    if (active)
        tasks->addTaskAndLink(trophyManager_);
    else
        tasks->removeTask(trophyManager_.get());
}

// Clamps the day into range, passes over challenge days, then raises the unlocked day only if the
// target lies after it; returns whether it moved, calling onUnlockChecked either way.
bool Player::unlockShift(int toEpisode, int toShift) {
    toEpisode = std::clamp(toEpisode, 1, kEpisodes);
    toShift = std::clamp(toShift, 1, kShifts);
    // A challenge day never holds the progress: unlocking passes over it to
    // the story day after it (it is open then, and played at will).
    while (toShift <= ShiftCalendar::kShifts && ShiftCalendar::isChallenge(toEpisode, toShift)) {
        // Example: a challenge at the last calendar shift of episode 2 moves the target to episode
        // 3, shift 1; in the last episode the shift runs past the calendar and the loop stops
        // there.
        if (++toShift > ShiftCalendar::kShifts && toEpisode < kEpisodes) {
            ++toEpisode;
            toShift = 1;
        }
    }
    ShiftQueue& queue = shiftQueue_;
    bool moved = false;
    // Example: with 2, 5 unlocked, a target of 2, 4 or 1, 9 leaves it; 2, 6 or 3, 1 moves it.
    if (toEpisode > queue.unlockedEpisode || (toEpisode == queue.unlockedEpisode && toShift > queue.unlockedShift)) {
        queue.unlockedEpisode = toEpisode;
        queue.unlockedShift = toShift;
        moved = true;
    }
    onUnlockChecked();
    return moved;
}

// True only when the raw properties table holds hasSeenIntro as a true boolean.
bool Player::hasSeenIntro() const {
    const Kesh::LuaVar properties = getLuaTable().rawGetField("properties");
    bool seen = false;
    return properties.isTable() && properties.getBool("hasSeenIntro", seen) && seen;
}

// A variation's state is raised to at least owned, never lowered, and it becomes the selected one.
void Player::selectUpgradeVariation(const Kesh::utf8string& name, const Kesh::utf8string& variation, bool flag) {
    UpgradeState& upgrade = upgradeState(name);
    int& state = upgrade.variations[variation];
    state = std::max(state, UpgradeState::kOwned);
    upgrade.selectedVariation = variation;
    upgrade.ae = flag;
}

// False for a name with no upgrade record.
bool Player::hasUpgrade(const Kesh::utf8string& name) const {
    const UpgradeState* upgrade = findUpgradeState(name);
    return upgrade && upgrade->stateOf("upgrade") >= UpgradeState::kOwned;
}

int Player::checkTrophyProgress(int type, bool award) { return trophyManager_->checkTrophyProgress(type, award); }

// Each statistic update is followed by a check of the matching trophy with award set.
void Player::addHeroWalkDistance(float distance) {
    gameStatistics_.pixelsTraveled += distance;
    trophyManager_->checkTrophyProgress(QXTrophyManager::kWalkingTrophy, true);
}

void Player::addPatientEntertained() {
    gameStatistics_.incPatientsEntertained();
    trophyManager_->checkTrophyProgress(QXTrophyManager::kEntertainingTrophy, true);
}

void Player::addQuickTreatmentBonus() {
    gameStatistics_.incNumTimesQuickBonus();
    trophyManager_->checkTrophyProgress(QXTrophyManager::kQuickTreatmentTrophy, true);
}

// Out-of-range days share the nearest slot: episode 0 or -3 uses episode 1's row, one past
// kRecordEpisodes uses the last.
ShiftStatistics& Player::getShiftStatistics(int episode, int shift) {
    return shiftStatistics_[std::clamp(episode, 1, kRecordEpisodes) - 1][std::clamp(shift, 1, kRecordShifts) - 1];
}

// Shares the clamping of the overload above.
const ShiftStatistics& Player::getShiftStatistics(int episode, int shift) const {
    return const_cast<Player*>(this)->getShiftStatistics(episode, shift);
}

// Every day up to and including the unlocked one is unlocked, and isShiftCompleted leaves that one
// out: with 2, 3 unlocked, day 2, 3 is unlocked but not completed, while 1, 9 is both.
bool Player::isShiftUnlocked(int episode, int shift) const {
    return episode < shiftQueue_.unlockedEpisode ||
           (episode == shiftQueue_.unlockedEpisode && shift <= shiftQueue_.unlockedShift);
}

bool Player::isShiftCompleted(int episode, int shift) const {
    return episode < shiftQueue_.unlockedEpisode ||
           (episode == shiftQueue_.unlockedEpisode && shift < shiftQueue_.unlockedShift);
}

// 0 without a Lua table, or when the script's getDifficultyValue gives neither a number nor a
// string; a string goes through toNumber.
float Player::getDifficultyValue(const Kesh::LuaVar& key) {
    if (!getLuaTable().isTrue()) return 0.0f;
    const Kesh::LuaVar value = luaMember("getDifficultyValue").callMethod(key);
    return value.isNumber() || value.isString() ? static_cast<float>(value.toNumber()) : 0.0f;
}

namespace {

// The application's Lua globals; an empty value without a Lua state.
Kesh::LuaVar applicationGlobals() {
    Kesh::Application* app = Kesh::Application::instance;
    if (!app || !app->getLuaState() || !app->getLuaState()->getInterpreter()) return Kesh::LuaVar();
    return app->getLuaState()->getGlobals();
}

}  // namespace

// Scans roomNamesExeptions for an entry whose numeric episodeId and shiftId match and returns its
// roomName, a number given as text; empty when nothing matches.
Kesh::utf8string Player::getRoomNameException(int episode, int shift) {
    const Kesh::LuaVar globals = applicationGlobals();
    if (!globals.isTable()) return Kesh::utf8string();
    const Kesh::LuaVar exceptions = globals.rawGetField("roomNamesExeptions");
    if (!exceptions.isTable()) return Kesh::utf8string();
    for (auto it = exceptions.begin(); !it.atEnd(); ++it) {
        const Kesh::LuaVar& entry = it.value;
        if (!entry.isTable()) continue;
        if (!entry.rawGetField("episodeId").isNumber() || !entry.rawGetField("shiftId").isNumber()) continue;
        if (entry.rawGetField("episodeId").toNumber() != episode || entry.rawGetField("shiftId").toNumber() != shift)
            continue;
        const Kesh::LuaVar room = entry.rawGetField("roomName");
        return room.isString() || room.isNumber() ? room.toString() : Kesh::utf8string();
    }
    return Kesh::utf8string();
}

// Null without an application or player manager, or when the current player is not a Player.
Player* getCurrentPlayer() {
    Kesh::Application* app = Kesh::Application::instance;
    if (!app || !app->getPlayerManager()) return nullptr;
    return dynamic_cast<Player*>(app->getPlayerManager()->current.get());
}

// Named in every star score message and looked up among the scripts that ran.
const char* const kStarScoresFile = "script/star_scores.lua";

namespace {

// A star score of the entry as an integer; nothing when it is no number of
// 0 or more (a string that reads as a number is one).
std::optional<int> usableStarScore(const Kesh::LuaVar& value) {
    double number = 0;
    if (value.isNumber()) {
        number = value.toNumber();
    } else if (value.isString()) {
        const std::string text = value.toString().bytes();
        char* end = nullptr;
        number = std::strtod(text.c_str(), &end);
        if (end == text.c_str()) return std::nullopt;
        while (end && std::isspace(static_cast<unsigned char>(*end))) ++end;
        if (*end) return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(number) || number < 0) return std::nullopt;
    return WholeNumbers::fromNumber(number);
}

}  // namespace

namespace {

// The scores of the day's entry, each unusable score following the first
// usable one (see checkStarScores), with its mistakes; usable says whether
// the entry has a usable score at all.
StarScoreCheck checkEntry(const Kesh::LuaVar& entry, const Kesh::utf8string& place, bool& usable) {
    static const char* const kKeys[] = {"target", "expert", "mega"};
    StarScoreCheck check;
    usable = false;
    if (!entry.isTable()) return check;
    Kesh::LuaVar values[3];
    std::optional<int> scores[3];
    double share = 0;  // the first usable score's share a star
    for (int i = 0; i < 3; ++i) {
        values[i] = entry.rawGetField(kKeys[i]);
        scores[i] = usableStarScore(values[i]);
        if (scores[i] && !usable) {
            // Example: target unusable, expert 40, mega 30: share is 40 / 2 = 20.
            share = double(*scores[i]) / (i + 1);
            usable = true;
        }
    }
    int before = 0;
    for (int i = 0; i < 3; ++i) {
        int score = scores[i] ? *scores[i] : 0;
        Kesh::utf8string why;
        // Continuing the example: target becomes 20 * 1 = 20 with a mistake; expert stays 40; mega
        // is below 40, so it becomes max(40, 20 * 3) = 60 with a mistake.
        if (!scores[i])
            why = LevelNotes::describe(values[i]) + ", not a number of 0 or more";
        else if (score < before)
            why = LevelNotes::describe(values[i]) + ", below star " + Kesh::utf8string::fromInt(i) + "'s " +
                  Kesh::utf8string::fromInt(before);
        if (!why.empty()) {
            score = std::max(before, WholeNumbers::fromNumber(share * (i + 1)));
            check.mistakes.push_back(Kesh::utf8string(kStarScoresFile) + ": " + place + "." + kKeys[i] + " is " + why +
                                     "; star " + Kesh::utf8string::fromInt(i + 1) + " takes " +
                                     Kesh::utf8string::fromInt(score / 5 * 5) + " points.\n");
        }
        before = score;
        // Stored scores are rounded down to a multiple of 5 (63 gives 60), while before keeps the
        // unrounded score for the next comparison.
        check.scores[i] = score / 5 * 5;
    }
    if (!usable) {
        // Said as one mistake with the day's fallback (checkStarScores).
        check.mistakes.clear();
        for (int i = 0; i < 3; ++i) check.scores[i] = 0;
    }
    return check;
}

// Entry n of a table by raw integer key; an empty value when it is no table.
Kesh::LuaVar numbered(const Kesh::LuaVar& table, int n) {
    return table.isTable() ? table.rawGet(Kesh::LuaVar::fromNumber(table.getState(), n)) : Kesh::LuaVar();
}

// The largest whole key of the table from 1 on; 0 for none or no table.
int lastNumber(const Kesh::LuaVar& table) {
    int last = 0;
    if (!table.isTable()) return last;
    for (auto it = table.begin(); !it.atEnd(); ++it) {
        if (!it.key.isNumber()) continue;
        const double key = it.key.toNumber();
        if (key >= 1 && key <= 1000 && key == std::floor(key)) last = std::max(last, int(key));
    }
    return last;
}

// The whole numbers from 1 to last (and from) in the order of their
// distance from from, an earlier one before a later one as far.
std::vector<int> nearestFirst(int from, int last) {
    std::vector<int> order;
    for (int distance = 0; distance <= std::max(from, last); ++distance) {
        if (from - distance >= 1 && from - distance <= last) order.push_back(from - distance);
        if (distance > 0 && from + distance >= 1 && from + distance <= last) order.push_back(from + distance);
    }
    return order;
}

// The usable day nearest to the shift among the episode's days; 0 when it
// has none.
int nearestUsableDay(const Kesh::LuaVar& days, int episode, int shift, StarScoreCheck& found) {
    for (const int day : nearestFirst(shift, lastNumber(days))) {
        bool usable = false;
        found = checkEntry(numbered(days, day), Kesh::utf8string::format("starScores[%d][%d]", episode, day), usable);
        if (usable) return day;
    }
    return 0;
}

}  // namespace

namespace {
// The scores of a game whose star scores are missing.
constexpr int kDefaultStarScores[3] = {10, 20, 30};
}  // namespace

Kesh::utf8string starScoresMissingNote() {
    return Kesh::utf8string::format("every day's stars take %d, %d and %d points", kDefaultStarScores[0],
                                    kDefaultStarScores[1], kDefaultStarScores[2]);
}

// The day's scores from starScores[episode][shift], with a message for each mistake; nothing is
// filled while the game's globals do not exist.
StarScoreCheck checkStarScores(int episode, int shift) {
    StarScoreCheck check;
    const Kesh::utf8string place = Kesh::utf8string::format("starScores[%d][%d]", episode, shift);
    const Kesh::LuaVar globals = applicationGlobals();
    // The game's scripts have not run: there is nothing to read yet.
    if (!globals.isTable()) return check;
    const Kesh::LuaVar scores = globals.rawGetField("starScores");
    auto scoresText = [](const int (&taken)[3]) {
        return Kesh::utf8string::format("%d, %d and %d points", taken[0], taken[1], taken[2]);
    };
    if (!scores.isTable()) {
        // A globals table exists only with an application and a Lua state, so the instance is
        // there.
        const Kesh::LuaState* lua = Kesh::Application::instance->getLuaState().get();
        bool ran = false;
        // ran tells whether the star scores file is among the scripts the Lua state loaded.
        for (const Kesh::LuaScriptEntry& script : lua->getScripts()) ran = ran || script.name == kStarScoresFile;
        // A game of its own without the file and without star scores has
        // no stars to earn: nothing to name.
        if (scores.isNil() && !ran) return check;
        for (int i = 0; i < 3; ++i) check.scores[i] = kDefaultStarScores[i];
        // A file that failed to run said so, with this fallback.
        if (!lua->hasFailed(kStarScoresFile))
            check.mistakes.push_back(Kesh::utf8string(kStarScoresFile) + ": starScores is " +
                                     LevelNotes::describe(scores) + ", not a table of the days' star scores; " +
                                     starScoresMissingNote() + ".\n");
        return check;
    }
    // A usable entry returns its own scores and mistakes; an unusable one has them dropped for the
    // single message below.
    const Kesh::LuaVar entry = numbered(numbered(scores, episode), shift);
    bool usable = false;
    check = checkEntry(entry, place, usable);
    if (usable) return check;
    // A day without a usable score takes the scores of the nearest day that
    // has them: of its episode, else of the nearest episode; else the
    // scores a game without star scores takes.
    const Kesh::utf8string what =
        entry.isTable() ? place + " has no score that is a number of 0 or more"
                        : place + " is " + LevelNotes::describe(entry) + ", not a table of the day's star scores";
    // Episodes are tried nearest first from this one, and in each the day nearest the shift: for
    // an unusable starScores[2][4], the days of episode 2 come before those of episodes 1 and 3.
    for (const int other : nearestFirst(episode, lastNumber(scores))) {
        StarScoreCheck found;
        const int day = nearestUsableDay(numbered(scores, other), other, shift, found);
        if (!day) continue;
        // Only the found day's scores are taken; its own mistakes are not repeated here.
        for (int i = 0; i < 3; ++i) check.scores[i] = found.scores[i];
        check.mistakes.push_back(Kesh::utf8string(kStarScoresFile) + ": " + what + "; its stars take the " +
                                 scoresText(check.scores) + " of " +
                                 Kesh::utf8string::format("starScores[%d][%d]", other, day) + ".\n");
        return check;
    }
    for (int i = 0; i < 3; ++i) check.scores[i] = kDefaultStarScores[i];
    check.mistakes.push_back(Kesh::utf8string(kStarScoresFile) + ": " + what + ", nor has any other day; its stars take " +
                             scoresText(check.scores) + ".\n");
    return check;
}

// 0 for a star outside 1 to 3; each call runs the whole check again, messages included.
int getStarScore(int episode, int shift, int star) {
    if (star < 1 || star > 3) return 0;
    return checkStarScores(episode, shift).scores[star - 1];
}

// Example: "walk" gives "script/animations/walk.lua", and an empty name gives the roaming script.
Kesh::utf8string animationScriptPath(const Kesh::utf8string& name) {
    return Kesh::utf8string("script/animations/") + (name.empty() ? Kesh::utf8string("roaming") : name) + ".lua";
}

// The shopDesc entry keyed by the player's room; empty without a Lua state or when shopDesc is no
// table.
Kesh::LuaVar Player::getCurrentShopDesc() {
    Kesh::Application* app = Kesh::Application::instance;
    if (!app || !app->getLuaState()) return Kesh::LuaVar();
    const Kesh::LuaVar shops = app->getGlobal("shopDesc").toLuaVar();
    if (!shops.isTable()) return Kesh::LuaVar();
    return shops[shiftQueue_.room.c_str()].toLuaVar();
}
