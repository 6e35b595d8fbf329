#pragma once
// Player: the game's player profile, with its statistics, its trophies and
// its upgrade records. It is what the level asks when the hero walks. Of
// the progress it keeps so far the episode and shift, the next shift to
// play (unlocked) and the queued story animation.
// Lua class "Player" on "AbstractPlayer", created by that name through the
// game's class registry.

#include <map>
#include <memory>
#include <set>

#include "application/player_manager.h"
#include "game/progress/shift_queue.h"
#include "game/progress/shift_statistics.h"
#include "game/progress/upgrade_record.h"
#include "game/world/level/end_level_info.h"
#include "game/world/level/level_profile.h"
#include "script/object_factory.h"

class GameStatistics;
class QXTrophyManager;

class Player : public Kesh::AbstractPlayer, public LevelProfile {
public:
    static constexpr int kEpisodes = 7;
    static constexpr int kShifts = 16;

    explicit Player(const Kesh::utf8string& name);
    ~Player() override;
    // Returns the profile to the progress of a new game.
    void resetProgress() {}

    // Raises the unlocked episode and shift to the given ones (clamped to
    // 1..7 and 1..16, a challenge day taken as the story day after it) when
    // those are later; whether they changed.
    bool unlockShift(int toEpisode, int toShift);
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
    const Kesh::utf8string& getQueuedAnimation() const { return queuedAnimation_; }
    // Whether "hasSeenIntro" of the profile's Lua table "properties" is true.
    bool hasSeenIntro() const;

    // --- what the map shows (player_map.cpp) ---------------------------------------
    // Whether the hint of that id has not been shown yet.
    bool canShowHint(const Kesh::utf8string& id) const { return shownHints_.count(id) == 0; }
    void markHintShown(const Kesh::utf8string& id) { shownHints_.insert(id); }
    // The step a hint teaches is done: its hint is not shown again.
    void addSuccessfulSequence(const Kesh::utf8string& name) override { markHintShown(name); }
    int checkTrophyProgress(int type, bool award) override;
    // The trophies "trophy1" to "trophy21" awarded and not yet collected
    // (their records in the state owned).
    int countTrophiesToCollect();
    // The presents of the diamond room ("diamond1" to "diamond13") that the
    // diamonds ("challenge_token") still buy, taken in order: a present not
    // bought yet whose price ("presentsDesc"[n].price) the diamonds left
    // cover counts, and its price is spent.
    int countPresentsToCollect() const;

    GameStatistics& getStatistics() { return *statistics_; }
    QXTrophyManager& getTrophyManager() { return *trophyManager_; }

    // The record of an upgrade group, made empty when missing.
    UpgradeRecord& upgradeRecord(const Kesh::utf8string& name) { return upgrades_[name]; }
    // The variation becomes owned and selected, with the flag.
    void selectUpgradeVariation(const Kesh::utf8string& name, const Kesh::utf8string& variation, bool flag);
    // The item itself: the variation "upgrade" with the flag set.
    void buyUpgrade(const Kesh::utf8string& name) { selectUpgradeVariation(name, "upgrade", true); }
    bool hasUpgrade(const Kesh::utf8string& name) const override {
        const UpgradeRecord* record = findUpgradeRecord(name);
        return record && record->stateOf("upgrade") >= UpgradeRecord::kOwned;
    }
    // The record of an upgrade group; null when there is none.
    const UpgradeRecord* findUpgradeRecord(const Kesh::utf8string& name) const {
        auto it = upgrades_.find(name);
        return it == upgrades_.end() ? nullptr : &it->second;
    }

    // The shift played next and the level the shift scene loads.
    ShiftQueue& getShiftQueue() { return shiftQueue_; }

    // --- queueing the selected shift (player_queue.cpp) ---------------------------
    // Selects the shift: below episode 1 the first shift, above episode 6 the
    // last one, else the episode and the shift as given (-1: the next one).
    // Unlocks up to it (-1 taken as the next shift), then, when asked,
    // queues it.
    void setEpisodeAndShiftId(int episode, int shift, bool queue);
    // Queues the selected shift through its start animation ("epE_N_start",
    // see levelKey) when the episode's animation list has that entry: the
    // entry's "room", "level" and "isGameplay" replace the episode's room,
    // the shift's level and gameplay; an entry that is no gameplay and
    // names no level plays the animation itself as its level. Without the
    // entry, the shift's level in the episode's room is queued as gameplay.
    void queueCurrentShift();
    // Loads the episode's animation list and queues the shift's level in the
    // episode's room as gameplay, whatever the list says.
    void queueCurrentShiftLevel();
    // Runs an animation list script and gathers the values of its global
    // table "animationsDesc" into a new global list "animationsList". An
    // empty path, the list already loaded or a missing file changes nothing.
    void loadAnimationScript(const Kesh::utf8string& path);
    // The animation list last run; empty before the first.
    const Kesh::utf8string& getLoadedAnimationScript() const { return loadedAnimationScript_; }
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

    // --- shifts and their records ----------------------------------------------
    static constexpr int kRecordEpisodes = 6;
    static constexpr int kRecordShifts = 15;
    // The record of the shift; the episode is taken into 1..6 and the shift
    // into 1..15.
    ShiftStatistics& getShiftStatistics(int episode, int shift);
    const ShiftStatistics& getShiftStatistics(int episode, int shift) const;
    // Reached: an earlier episode than the unlocked one, or the unlocked
    // episode up to the unlocked shift.
    bool isShiftUnlocked(int episode, int shift) const;
    // Played through: as unlocked, but before the unlocked shift.
    bool isShiftCompleted(int episode, int shift) const;
    // The room the application table "roomNamesExeptions" names for the
    // shift (its first entry with that "episodeId" and "shiftId"); empty
    // when none does.
    static Kesh::utf8string getRoomNameException(int episode, int shift);

    // The shift records from and into "sh" ([episode][shift]) of a saved
    // record.
    void loadShiftRecords(const Kesh::LuaVar& record);
    void saveShiftRecords(Kesh::LuaVar& record);

    // --- the wallet, the queued room and the saved records (player_records.cpp) ---
    // The amount of a currency ("challenge_token": the diamonds); 0 when
    // the wallet has none.
    // Queues a room of that level type ("game" or "roam") with the level's
    // scripts; an empty level queues no scripts.
    void queueLevel(const Kesh::utf8string& levelType, const Kesh::utf8string& room, const Kesh::utf8string& level);
    // Loads the roaming animation list ("script/animations/roaming.lua");
    // the queued animation and the level scripts are cleared.
    void roamingStart();
    // The base's keys, "class", the upgrade records ("upgrades"), the
    // wallet ("m"), the introductions seen ("seenIntroductionObjects", a
    // list of keys) and the shift records ("sh").
    void saveTo(Kesh::LuaVar& record) override;
    // The base's setup, then the upgrade records, the wallet and the shift
    // records; values of another type than expected are passed over.
    void setup(const Kesh::LuaVar& record) override;

    // The statistics count the distance, then the walking trophy is checked
    // with awarding.
    void addHeroWalkDistance(float distance) override;
    void addPatientEntertained() override;
    bool hasCarriedProduct() const override { return carriedProduct_; }
    void setCarriedProduct() override { carriedProduct_ = true; }
    int getUnlockedEpisode() const override { return shiftQueue_.unlockedEpisode; }
    int getUnlockedShift() const override { return shiftQueue_.unlockedShift; }
    int getShift() const override { return shiftQueue_.resolvedShift(shiftQueue_.shift); }
    Kesh::utf8string getQueuedLevelScript() const override { return shiftQueue_.levelScript; }
    // The entry of the Lua global "shopDesc" for the player's room.
    Kesh::LuaVar getCurrentShopDesc() override;
    Kesh::utf8string getUpgradeSelection(const Kesh::utf8string& group) override {
        return upgradeRecord(group).selection;
    }
    bool getUpgradeFlag(const Kesh::utf8string& group) override { return upgradeRecord(group).flag; }
    int getUpgradeState(const Kesh::utf8string& group, const Kesh::utf8string& variation) override {
        return upgradeRecord(group).stateOf(variation);
    }
    // The roaming position as the roaming level reads it: the queue's
    // episode, room, area and arrow, the queued animation, and the Lua
    // property "day".
    int getEpisode() const override { return shiftQueue_.episode; }
    int getDay() override;
    // The profile's own script method "getDifficultyValue" with the entry,
    // as a number (0 when it answers none).
    float getDifficultyValue(const Kesh::LuaVar& entry) override;
    Kesh::utf8string getRoom() const override { return shiftQueue_.room; }
    Kesh::utf8string getQueuedArea() const override { return shiftQueue_.area; }
    Kesh::utf8string getQueuedArrow() const override { return shiftQueue_.arrow; }
    Kesh::utf8string getQueuedAnimationId() const override { return queuedAnimation_; }
    // queueLevel("roam", room, no level), then the area, without an arrow.
    void queueRoamingPosition(const Kesh::utf8string& room, const Kesh::utf8string& area) override;
    // queueLevel("roam", room, no level), then the area and the arrow.
    void queueRoamingLocation(const Kesh::utf8string& room, const Kesh::utf8string& area,
                              const Kesh::utf8string& arrow) override {
        queueLevelAt(false, room, area, arrow, Kesh::utf8string());
    }
    Kesh::utf8string getQueuedLevelType() const override { return shiftQueue_.queuedLevelType; }

    // --- the shift, as the shift level reads and records it (player_results.cpp) ---
    int getStoryNumber() const override;
    int getStoryNumberOf(int episode, int shift) const override;
    int getStarScore(int star) const override;
    int getChallengeNumber() const override;
    Kesh::utf8string getRoomNameException() const override;
    // Whether the current shift has a room-name exception.
    bool hasRoomName() const override { return !getRoomNameException().empty(); }
    void clearQueuedAnimation() override { queuedAnimation_ = Kesh::utf8string(); }
    void queueShiftGame() override { queueCurrentShiftLevel(); }
    Kesh::utf8string getAnimationListScript() const override { return getLoadedAnimationScript(); }
    std::shared_ptr<EndLevelInfo> getLastShiftResult() const override { return lastShiftResult_; }
    void setLastShiftResult(const std::shared_ptr<EndLevelInfo>& result) override { lastShiftResult_ = result; }
    // The unlock keys join the hints never to show again.
    bool isUnlockShown(const Kesh::utf8string& key) const override { return !canShowHint(key); }
    void markUnlockShown(const Kesh::utf8string& key) override { markHintShown(key); }
    bool isIntroductionSeen(const Kesh::utf8string& key) const override { return seenIntroductions_.count(key) != 0; }
    void markIntroductionSeen(const Kesh::utf8string& key) override { seenIntroductions_.insert(key); }
    Kesh::LuaVar getProperties() const override;
    void advanceShift() override;
    bool unlockNextShift(int episode, int shift) override;
    int getCount(const Kesh::utf8string& currency) const override;
    void setCount(const Kesh::utf8string& currency, int amount) override { wallet_[currency] = amount; }
    // Saved under "_metaDifficulty", "_winningStreak" and "_losingStreak".
    int getMetaDifficulty() const override { return metaDifficulty_; }
    void setMetaDifficulty(int value) override { metaDifficulty_ = value; }
    int getWinningStreak() const override { return winningStreak_; }
    void setWinningStreak(int value) override { winningStreak_ = value; }
    int getLosingStreak() const override { return losingStreak_; }
    void setLosingStreak(int value) override { losingStreak_ = value; }
    bool readShiftRecord(ShiftRecordValues& out) const override;
    void writeShiftRecord(const ShiftRecordValues& values) override;
    // The record of the current position; null outside episodes 1 .. 6 and
    // shifts 1 .. 15.
    ShiftStatistics* shiftStats();

    static void registerLuaClass(Kesh::LuaState* state);

private:
    // queueLevel, then the area and the arrow.
    void queueLevelAt(bool gameplay, const Kesh::utf8string& room, const Kesh::utf8string& area,
                      const Kesh::utf8string& arrow, const Kesh::utf8string& level);

    std::shared_ptr<GameStatistics> statistics_;
    std::shared_ptr<QXTrophyManager> trophyManager_;
    std::map<Kesh::utf8string, UpgradeRecord> upgrades_;
    std::map<Kesh::utf8string, int> wallet_;
    std::set<Kesh::utf8string> shownHints_;
    std::set<Kesh::utf8string> seenIntroductions_;
    // Not saved.
    bool carriedProduct_ = false;
    Kesh::utf8string loadedAnimationScript_;
    Kesh::utf8string queuedAnimation_;
    ShiftQueue shiftQueue_;
    ShiftStatistics shiftStatistics_[kRecordEpisodes][kRecordShifts];
    std::shared_ptr<EndLevelInfo> lastShiftResult_;
    int metaDifficulty_ = 2;
    int winningStreak_ = 0;
    int losingStreak_ = 0;
};

// The current profile of the application's player store; null without one
// (or when it is not a Player).
Player* getCurrentPlayer();

// The score that earns the star (1 "target", 2 "expert", 3 "mega") of the
// shift: the application table "starScores"[episode][shift], taken as an
// integer and cut down to a multiple of 5; 0 when the entry is missing.
int getStarScore(int episode, int shift, int star);

// The script of a story animation list: "script/animations/NAME.lua"
// ("roaming" when the name is empty).
Kesh::utf8string animationScriptPath(const Kesh::utf8string& name);
// The animation list of an episode: "script/animations/epN_anim.lua".
Kesh::utf8string episodeAnimationScriptPath(int episode);
