#pragma once
// Player: the game's player profile: everything the game remembers about one
// named player from one run to the next. It keeps the progress through the
// six episodes of fifteen shifts (the furthest unlocked shift and the
// current one), the chosen and the adaptive difficulty, the upgrades owned,
// the wallet, the hints never to show again, one statistics record per
// shift, the game-wide statistics and the trophy manager, and the level the
// scenes load next (not saved).
//
// The player store writes each profile as a Lua table (save) and makes it
// again from that table at the next start (load); docs/saves.md lists the
// keys. Lua class "Player" on "AbstractPlayer", created by that name through
// the game's class registry; scripts see the current profile as the global
// "player".

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "application/player_manager.h"
#include "game/progress/game_statistics.h"
#include "game/progress/name_list.h"
#include "game/progress/shift_queue.h"
#include "game/progress/shift_statistics.h"
#include "game/progress/upgrade_state.h"
#include "game/world/level/end_level_info.h"
#include "game/world/level/level_profile.h"
#include "script/object_factory.h"

class QXTrophyManager;
class StoredTable;

class Player : public Kesh::AbstractPlayer, public LevelProfile {
public:
    // Episode 7 and shift 16 stand for "past the last".
    static constexpr int kEpisodes = 7;
    static constexpr int kShifts = 16;
    static constexpr int kRecordEpisodes = 6;
    static constexpr int kRecordShifts = 15;

    explicit Player(const Kesh::utf8string& name);
    ~Player() override;

    // --- the stored profile (player_records.cpp) ------------------------------------
    // Writes the profile into the table: the base's keys, "class", then the
    // profile's keys in their order, the statistics' keys among them, and
    // last the keys of the table it was loaded from that this game does not
    // know (a later version's), as they were read.
    void save(Kesh::LuaVar& table);
    void saveTo(Kesh::LuaVar& table) override { save(table); }
    // The base's setup, then the profile's keys one by one: a value of
    // another type than the key stores is skipped (the field keeps its
    // value), named on the debug output, and the player store keeps the
    // file as read before its next save. Ends by selecting the stored
    // current shift (episode 1..6, shift 1..15), which is then unlocked.
    void load(const Kesh::LuaVar& table);
    void setup(const Kesh::LuaVar& table) override { load(table); }
    // The progress of a new game: hints shown and none learnt, the first
    // shift unlocked, medium difficulty, the adaptive one at its top, no
    // streaks. The current shift, upgrades, wallet and statistics stay.
    virtual void resetProgress();
    // Called at the end of every unlockShift; nothing by default.
    virtual void onUnlockChecked() {}
    // Adds the trophy manager's frame task to the application's task
    // manager when the profile becomes the current one, and removes it
    // when it stops being that.
    void setActive(bool active) override;

    // --- shift progress (player_results.cpp) -------------------------------------
    // The current shift: shiftId, or for -1 the unlocked shift - 1, at most 15.
    int shift() const { return shiftQueue_.resolvedShift(shiftQueue_.shiftId); }
    // The current shift's story number (0 on a challenge shift) and
    // challenge number (0 on a story shift).
    int day() const;
    int challenge() const;
    // Selects the shift: below episode 1 the first shift, above episode 6 the
    // last one, else the episode and the shift as given (-1: the next one).
    // Unlocks up to it (-1 taken as the next shift), then, when asked,
    // queues it.
    void setEpisodeAndShiftId(int episode, int shift, bool queue);
    // Moves to the next shift (challenge shifts included) and unlocks it;
    // after shift 15 the next episode's first, and nothing in episode 6.
    void advanceShift() override;
    // Played through: (episode, shift) before the unlocked position.
    bool isShiftCompleted(int episode, int shift) const;
    // Reached: before or at the unlocked position.
    bool isShiftUnlocked(int episode, int shift) const;
    // Raises the unlocked position to (episode, shift), clamped to 1..7 and
    // 1..16, a challenge shift taken as the story shift after it, when that
    // is later; whether it moved. onUnlockChecked is called in every case.
    bool unlockShift(int toEpisode, int toShift);
    // Unlocks the shift after (episode 1..6, shift 1..15); after shift 15 the
    // next episode's first.
    bool unlockNextShift(int episode, int shift) override;
    // The record of the shift; the episode is taken into 1..6 and the shift
    // into 1..15.
    ShiftStatistics& getShiftStatistics(int episode, int shift);
    const ShiftStatistics& getShiftStatistics(int episode, int shift) const;
    // The record of the current position; null outside episodes 1..6 and
    // shifts 1..15.
    ShiftStatistics* shiftStats();
    // The mouse of the current shift is found: its record's flag is set,
    // "mouse" joins the hints never to show, and the mouse trophy is
    // checked with awarding.
    void foundMouse();
    // How many of the 90 shift records have their mouse found.
    int countFoundMice() const;
    // The chosen and the adaptive difficulty times 0.5: 0, 0.5 or 1.
    float difficultyFrac() const { return difficulty_ * 0.5f; }
    float metaDifficultyFrac() const { return metaDifficulty_ * 0.5f; }
    int getDifficulty() const override { return difficulty_; }
    // The chosen difficulty: 0 easy, 1 medium, 2 hard (kept within them).
    void setDifficulty(int value) { difficulty_ = std::clamp(value, 0, 2); }
    // The profile's own script method "getDifficultyValue" called with the
    // key; its result as a number (0 when it gives none).
    float getDifficultyValue(const Kesh::LuaVar& key) override;

    // --- queueing the selected shift (player_queue.cpp) ---------------------------
    // Queues the selected shift through its start animation ("epE_N_start",
    // see levelKey) when the episode's animation list has that entry: the
    // entry's "room", "level" and "isGameplay" replace the episode's room,
    // the shift's level and gameplay; an entry that is no gameplay and
    // names no level plays the animation itself as its level. Without the
    // entry, the shift's level in the episode's room is queued as gameplay.
    void queueCurrentShift();
    // The room the selected shift is played in, as queueCurrentShift and
    // the shift scene find it: the room "roomNamesExeptions" names for it,
    // else its start animation's "room", else the episode's room. Queues
    // nothing (the episode's animation list is loaded, as queueing does).
    Kesh::utf8string roomOfSelectedShift();
    // Loads the episode's animation list and queues the shift's level in the
    // episode's room as gameplay, whatever the list says.
    void queueCurrentShiftLevel();
    // Queues the story animation of that id from the animation list file
    // (run when it differs from the list already loaded; an empty file
    // keeps that list): the animation becomes the queued one, and the
    // level it plays in is queued as its entry in the list says. The
    // entry's "room", "area" and "arrow" replace the queued room and area
    // (and no arrow), its "isGameplay" makes it a shift's level ("game")
    // instead of a story scene ("roam"), and its "level" names the level;
    // a story scene without one plays the animation itself as its level,
    // and without an entry the selected shift's level is queued.
    void queueAnimation(const Kesh::utf8string& listFile, const Kesh::utf8string& id) override;
    const Kesh::utf8string& getQueuedAnimation() const { return animationId_; }
    // Runs an animation list script and gathers the values of its global
    // table "animationsDesc" into a new global list "animationsList". An
    // empty path, the list already loaded or a missing file changes nothing.
    void loadAnimationScript(const Kesh::utf8string& path);
    // The animation list last run; empty before the first.
    const Kesh::utf8string& getLoadedAnimationScript() const { return animationScript_; }
    // Queues a level of the type "game" (isGame) or "roam" in the room, at
    // the area and with the arrow, with the level's script
    // ("script/levels/LEVEL.lua") and its difficulty script
    // ("script/levels/LEVEL_D.lua", D 1 to 3 for easy to hard); an empty
    // level queues no scripts.
    void queueLevel(bool isGame, const Kesh::utf8string& room, const Kesh::utf8string& area,
                    const Kesh::utf8string& arrow, const Kesh::utf8string& level);
    // Loads the roaming animation list ("script/animations/roaming.lua");
    // the queued animation and the level scripts are cleared.
    void roamingStart();
    // "ep" + episode + "_" + the story number, or "ch" + the challenge
    // number, of the selected shift + "_" + suffix: "ep1_3_start",
    // "ep2_ch2_end".
    Kesh::utf8string levelKey(const Kesh::utf8string& suffix) const override;
    // The episode's room: "roomNames"[episode] as text; empty when it is
    // no string or number.
    static Kesh::utf8string roomName(int episode);
    // The room's level for the shift: room + "_c" + the challenge number on
    // a challenge shift, else room + "_" + the story number.
    static Kesh::utf8string levelName(int episode, int shift);
    // The room the application table "roomNamesExeptions" names for the
    // shift (its first entry with that "episodeId" and "shiftId"); empty
    // when none does. The shift is then played in that room.
    static Kesh::utf8string getRoomNameException(int episode, int shift);
    static bool hasRoomNameException(int episode, int shift) { return !getRoomNameException(episode, shift).empty(); }
    // The shift played next and the level the shift scene loads.
    ShiftQueue& getShiftQueue() { return shiftQueue_; }
    // Whether "hasSeenIntro" of the profile's Lua table "properties" is true.
    bool hasSeenIntro() const;

    // --- upgrades, wallet and hints (player.cpp, player_map.cpp) -------------------
    // The variation becomes owned (state at least 2) and selected, with the flag.
    void selectUpgradeVariation(const Kesh::utf8string& name, const Kesh::utf8string& variation, bool flag);
    // The item itself: the variation "upgrade" with the flag set.
    void buyUpgrade(const Kesh::utf8string& name) { selectUpgradeVariation(name, "upgrade", true); }
    // Whether the item's variation "upgrade" is owned.
    bool hasUpgrade(const Kesh::utf8string& name) const override;
    // The record of an upgrade, made empty when missing (and then saved).
    UpgradeState& upgradeState(const Kesh::utf8string& name) { return upgrades_[name]; }
    // The record of an upgrade; null when there is none.
    const UpgradeState* findUpgradeState(const Kesh::utf8string& name) const {
        auto it = upgrades_.find(name);
        return it == upgrades_.end() ? nullptr : &it->second;
    }
    // The trophies "trophy1" to "trophy21" awarded and not yet collected:
    // those whose selected variation is in the state owned (2).
    int countCollectedTrophies() const;
    // The presents of the diamond room ("diamond1" to "diamond13") that the
    // diamonds ("challenge_token") still buy, taken in order: a present not
    // bought yet whose price ("presentsDesc"[n].price) the diamonds left
    // cover counts, and its price is spent.
    int countAffordablePresents() const;
    // Whether the hint of that id is not among those never to show again.
    bool canShowHint(const Kesh::utf8string& id) const { return neverShowHints_.count(id) == 0; }
    void markHintShown(const Kesh::utf8string& id) { neverShowHints_.insert(id); }
    // The step a hint teaches is done: its hint is not shown again.
    void addSuccessfulSequence(const Kesh::utf8string& name) override { markHintShown(name); }
    // The name is no longer among the hints never to show again.
    void removeNeverShowHint(const Kesh::utf8string& name) { neverShowHints_.erase(name); }
    bool getShowHints() const { return showHints_; }
    // The variation selected for the upgrade; empty when it has no record
    // (none is made).
    Kesh::utf8string getUpgradeVariations(const Kesh::utf8string& name) const {
        const UpgradeState* upgrade = findUpgradeState(name);
        return upgrade ? upgrade->selectedVariation : Kesh::utf8string();
    }

    GameStatistics& getStatistics() { return gameStatistics_; }
    QXTrophyManager& getTrophyManager() { return *trophyManager_; }
    int checkTrophyProgress(int type, bool award) override;

    // --- what the level asks (LevelProfile) ------------------------------------------
    // The statistics count the distance, then the walking trophy is checked
    // with awarding.
    void addHeroWalkDistance(float distance) override;
    void addPatientEntertained() override;
    void addQuickTreatmentBonus() override;
    void addFirstAtWorkStation() override { gameStatistics_.incFirstAtWorkStation(); }
    // The statistics' "m_HasFemaleIntuition".
    bool hasCarriedProduct() const override { return gameStatistics_.hasFemaleIntuition; }
    void setCarriedProduct() override { gameStatistics_.hasFemaleIntuition = true; }
    int getUnlockedEpisode() const override { return shiftQueue_.unlockedEpisode; }
    int getUnlockedShift() const override { return shiftQueue_.unlockedShift; }
    int getShift() const override { return shift(); }
    Kesh::utf8string getQueuedLevelScript() const override { return shiftQueue_.levelScript; }
    // The entry of the Lua global "shopDesc" for the player's room.
    Kesh::LuaVar getCurrentShopDesc() override;
    // Read without making a record: a script asking for names it builds
    // must not grow the saved profile.
    Kesh::utf8string getUpgradeSelection(const Kesh::utf8string& group) override {
        return getUpgradeVariations(group);
    }
    bool getUpgradeFlag(const Kesh::utf8string& group) override {
        const UpgradeState* upgrade = findUpgradeState(group);
        return upgrade && upgrade->ae;
    }
    int getUpgradeState(const Kesh::utf8string& group, const Kesh::utf8string& variation) override {
        const UpgradeState* upgrade = findUpgradeState(group);
        return upgrade ? upgrade->stateOf(variation) : 0;
    }
    int getEpisode() const override { return shiftQueue_.episodeId; }
    int getDay() override { return day(); }
    Kesh::utf8string getRoom() const override { return shiftQueue_.room; }
    Kesh::utf8string getQueuedArea() const override { return shiftQueue_.area; }
    Kesh::utf8string getQueuedArrow() const override { return shiftQueue_.arrow; }
    Kesh::utf8string getQueuedAnimationId() const override { return animationId_; }
    // queueLevel("roam", room, no level), then the area, without an arrow.
    void queueRoamingPosition(const Kesh::utf8string& room, const Kesh::utf8string& area) override;
    // queueLevel("roam", room, no level), then the area and the arrow.
    void queueRoamingLocation(const Kesh::utf8string& room, const Kesh::utf8string& area,
                              const Kesh::utf8string& arrow) override {
        queueLevel(false, room, area, arrow, Kesh::utf8string());
    }
    Kesh::utf8string getQueuedLevelType() const override { return shiftQueue_.queuedLevelType; }
    int getStoryNumber() const override { return day(); }
    int getStoryNumberOf(int episode, int shift) const override;
    int getStarScore(int star) const override;
    std::vector<Kesh::utf8string> starScoreMistakes() const override;
    int getChallengeNumber() const override { return challenge(); }
    Kesh::utf8string getRoomNameException() const override;
    // Whether the current shift has a room-name exception.
    bool hasRoomName() const override { return !getRoomNameException().empty(); }
    void clearQueuedAnimation() override { animationId_ = Kesh::utf8string(); }
    void queueShiftGame() override { queueCurrentShiftLevel(); }
    Kesh::utf8string getAnimationListScript() const override { return getLoadedAnimationScript(); }
    std::shared_ptr<EndLevelInfo> getLastShiftResult() const override { return lastEndLevelInfo_; }
    void setLastShiftResult(const std::shared_ptr<EndLevelInfo>& result) override { lastEndLevelInfo_ = result; }
    // The unlock keys join the hints never to show again.
    bool isUnlockShown(const Kesh::utf8string& key) const override { return !canShowHint(key); }
    void markUnlockShown(const Kesh::utf8string& key) override { markHintShown(key); }
    bool isIntroductionSeen(const Kesh::utf8string& key) const override {
        return seenIntroductionObjects_.count(key) != 0;
    }
    void markIntroductionSeen(const Kesh::utf8string& key) override { seenIntroductionObjects_.insert(key); }
    Kesh::LuaVar getProperties() const override;
    int getCount(const Kesh::utf8string& currency) const override;
    void setCount(const Kesh::utf8string& currency, int amount) override { wallet_[currency] = amount; }
    int getMetaDifficulty() const override { return metaDifficulty_; }
    void setMetaDifficulty(int value) override { metaDifficulty_ = value; }
    int getWinningStreak() const override { return winningStreak_; }
    void setWinningStreak(int value) override { winningStreak_ = value; }
    int getLosingStreak() const override { return losingStreak_; }
    void setLosingStreak(int value) override { losingStreak_ = value; }
    bool readShiftRecord(ShiftRecordValues& out) const override;
    void writeShiftRecord(const ShiftRecordValues& values) override;

    // Registers "AbstractPlayer" when missing, then "Player" with its
    // read-only properties and methods (player_lua.cpp).
    static void registerLuaClass(Kesh::LuaState* state);

    // The keys the profile is saved under (the base's and "class" among
    // them, the statistics' not): a key of a stored table that is neither
    // these nor the statistics' is one this game does not know.
    static const char* const kStoredKeys[];
    static const int kStoredKeyCount;

private:
    void loadKeys(const StoredTable& table);
    void loadShiftRecords(const StoredTable& table);

    ShiftQueue shiftQueue_;
    int ssue_ = 1;
    Kesh::utf8string animationScript_;
    Kesh::utf8string animationId_;
    std::set<Kesh::utf8string> seenAnimations_;
    std::set<Kesh::utf8string> neverShowHints_;
    bool showHints_ = true;
    int difficulty_ = 1;
    int metaDifficulty_ = 2;
    int losingStreak_ = 0;
    int winningStreak_ = 0;
    std::map<Kesh::utf8string, UpgradeState> upgrades_;
    std::map<Kesh::utf8string, int> wallet_;
    ShiftStatistics shiftStatistics_[kRecordEpisodes][kRecordShifts];
    GameStatistics gameStatistics_;
    std::set<Kesh::utf8string> seenIntroductionObjects_;
    bool hseuic_[kRecordEpisodes] = {};
    std::shared_ptr<EndLevelInfo> lastEndLevelInfo_;
    int dfti_ = 1;
    bool liked_ = false;
    bool hssuic_ = false;
    NameList hsuas_;
    std::map<Kesh::utf8string, int> ingredientUpgrades_;
    int totalNumberItemsBought_ = 0;
    bool hscuic_ = false;
    int css_ = 0;
    std::shared_ptr<QXTrophyManager> trophyManager_;
    int shpTut_ = 0;
    // The stored keys this game does not know, as read (nil when none).
    Kesh::LuaVar unknownKeys_;
};

// The current profile of the application's player store; null without one
// (or when it is not a Player).
Player* getCurrentPlayer();

// The scores that earn a shift's three stars, read from the application
// table "starScores"[episode][shift] ("target", "expert", "mega"; a number,
// or a string that reads as one, taken as an integer and cut down to a
// multiple of 5), and what is wrong with the entry. A score that is no
// number of 0 or more (nil, NaN, infinite, a string of no number, below
// 0), or below the star before it, is a mistake of script/star_scores.lua:
// it takes its star's number times the first usable score's share a star,
// and at least the score of the star before it (so 10, NaN, 30 becomes
// 10, 20, 30 and 30, 20, 10 becomes 30, 60, 90). A day whose entry is
// missing, no table or without a usable score takes the scores of the
// nearest day that has one: of its episode (an earlier day before a later
// one as near), else of the nearest episode; without any such day, and
// when "starScores" is no table, the stars take 10, 20 and 30 points: no
// star is earned with nothing. Only a game of its own that neither runs
// the file nor has "starScores" has no stars to earn (every star 0, and
// nothing to name).
struct StarScoreCheck {
    int scores[3] = {0, 0, 0};
    // Each mistake in full ("script/star_scores.lua: ..."), with the score
    // its star takes instead.
    std::vector<Kesh::utf8string> mistakes;
};
StarScoreCheck checkStarScores(int episode, int shift);

// The file that sets "starScores", and what the game does when it does not
// run: the note said with its error.
extern const char* const kStarScoresFile;
Kesh::utf8string starScoresMissingNote();

// The score that earns the star (1 "target", 2 "expert", 3 "mega") of the
// shift, as checkStarScores gives it; 0 for another star.
int getStarScore(int episode, int shift, int star);

// Runs the Lua script file; nothing for an empty path, nor with
// onlyIfExists when no mounted archive or folder holds the file.
void runScriptFile(const Kesh::utf8string& path, bool onlyIfExists);

// The script of a story animation list: "script/animations/NAME.lua"
// ("roaming" when the name is empty).
Kesh::utf8string animationScriptPath(const Kesh::utf8string& name);
// The animation list of an episode: "script/animations/epN_anim.lua".
Kesh::utf8string episodeAnimationScriptPath(int episode);
