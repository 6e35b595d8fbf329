#pragma once
// LevelProfile: what a level asks of the current player profile. The
// profile lives in game/progress, above the world; the game's
// profile class implements this, and the level finds it through the
// player store's current profile.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/utf8string.h"
#include "script/lua_var.h"

class EndLevelInfo;
struct ShiftRecordValues;

class LevelProfile {
public:
    // The player store's current profile as the level sees it; null
    // without an application, a store, a current profile, or when that
    // profile is no LevelProfile.
    static LevelProfile* current();

    virtual ~LevelProfile() = default;
    // The hero walked distance level units: the profile's statistics count
    // it and the walking trophy is checked (and awarded when reached).
    virtual void addHeroWalkDistance(float distance) = 0;
    // An entertainment of a patient ended: the profile's statistics count
    // it and the entertaining trophy is checked (and awarded when reached).
    virtual void addPatientEntertained() {}
    // A quick-treatment bonus was granted: the profile's statistics count
    // it and the quick-treatment trophy is checked (and awarded).
    virtual void addQuickTreatmentBonus() {}
    // The heroine was at a work station before her patient: counted.
    virtual void addFirstAtWorkStation() {}
    // The next shift the player may play: its episode and shift.
    virtual int getUnlockedEpisode() const = 0;
    virtual int getUnlockedShift() const = 0;
    // The shift played: the chosen one, or the next one to play.
    virtual int getShift() const { return 1; }
    // The level script the shift scene loads next (a path).
    virtual Kesh::utf8string getQueuedLevelScript() const { return {}; }
    // The shop description of the player's room (an entry of the global
    // "shopDesc"), nil when there is none.
    virtual Kesh::LuaVar getCurrentShopDesc() { return {}; }
    // The player's record of an upgrade group (made empty on first use):
    // the chosen variation, its flag and the state of a variation (2 or
    // more: owned; 0 when unset).
    virtual Kesh::utf8string getUpgradeSelection(const Kesh::utf8string& group) {
        (void)group;
        return {};
    }
    virtual bool getUpgradeFlag(const Kesh::utf8string& group) {
        (void)group;
        return false;
    }
    virtual int getUpgradeState(const Kesh::utf8string& group, const Kesh::utf8string& variation) {
        (void)group;
        (void)variation;
        return 0;
    }

    // Records that the player has done a step a hint teaches (the hint of
    // that name is not shown again).
    virtual void addSuccessfulSequence(const Kesh::utf8string& name) { (void)name; }

    // --- the roaming position, for the roaming level ---
    // The episode played (1 .. 6).
    virtual int getEpisode() const { return 1; }
    // The day of that episode: the profile's Lua property "day" when it is
    // a number, else 0.
    virtual int getDay() { return 0; }
    // The queued room, area and arrow (an object to point at), and the id
    // of the queued story animation (empty when none).
    virtual Kesh::utf8string getRoom() const { return {}; }
    virtual Kesh::utf8string getQueuedArea() const { return {}; }
    virtual Kesh::utf8string getQueuedArrow() const { return {}; }
    virtual Kesh::utf8string getQueuedAnimationId() const { return {}; }
    // Queues the roaming position: level type "roam", the room and area,
    // no arrow and no level scripts.
    virtual void queueRoamingPosition(const Kesh::utf8string& room, const Kesh::utf8string& area) {
        (void)room;
        (void)area;
    }

    // Queues a roaming location: level type "roam", the room, the area and
    // the arrow (an object to point at), no level scripts. By default the
    // roaming position, without the arrow.
    virtual void queueRoamingLocation(const Kesh::utf8string& room, const Kesh::utf8string& area,
                                      const Kesh::utf8string& arrow) {
        (void)arrow;
        queueRoamingPosition(room, area);
    }
    // The level type queued last: "game" or "roam".
    virtual Kesh::utf8string getQueuedLevelType() const { return "game"; }

    // The number a tuning entry (a challenge's goal) gives for the player's
    // difficulty: the profile's script answers for a game profile; here the
    // entry itself when it is a number, else 0.
    virtual float getDifficultyValue(const Kesh::LuaVar& entry) { return plainDifficultyValue(entry); }
    static float plainDifficultyValue(const Kesh::LuaVar& entry) {
        return entry.isNumber() ? float(entry.toNumber()) : 0.0f;
    }

    // --- the shift, for the shift level ---
    // The current shift's story and challenge numbers in the episode's
    // calendar (one of them is 0).
    virtual int getStoryNumber() const { return 0; }
    virtual int getChallengeNumber() const { return 0; }
    // The story number of any episode's shift (0 for a challenge shift).
    virtual int getStoryNumberOf(int episode, int shift) const {
        (void)episode;
        (void)shift;
        return 0;
    }
    bool isChallengeShift() const { return getChallengeNumber() > 0; }
    // The room the application's exceptions name for the current shift;
    // empty when none does.
    virtual Kesh::utf8string getRoomNameException() const { return {}; }
    // Whether the current episode and shift have a room name.
    virtual bool hasRoomName() const { return true; }
    // "ep" + episode + "_" + ("ch" + challenge number, or the story
    // number) + "_" + suffix, for the current shift.
    virtual Kesh::utf8string levelKey(const Kesh::utf8string& suffix) const {
        (void)suffix;
        return {};
    }
    // The score that earns the star (1 to 3) of the current shift, from the
    // application's "starScores"; 0 when it gives none.
    virtual int getStarScore(int star) const {
        (void)star;
        return 0;
    }
    // What is wrong with the current shift's star scores, each said in
    // full with its file and the score taken instead; none by default.
    virtual std::vector<Kesh::utf8string> starScoreMistakes() const { return {}; }
    // Whether the player owns the upgrade group.
    virtual bool hasUpgrade(const Kesh::utf8string& group) const {
        (void)group;
        return false;
    }
    // Queues the current shift's level in the episode's room as gameplay.
    virtual void queueShiftGame() {}
    // Empties the queued start animation.
    virtual void clearQueuedAnimation() {}
    // Runs the animation list and queues the animation of that id as the
    // next start animation.
    virtual void queueAnimation(const Kesh::utf8string& listFile, const Kesh::utf8string& id) {
        (void)listFile;
        (void)id;
    }
    // The animation list last queued.
    virtual Kesh::utf8string getAnimationListScript() const { return {}; }
    // The record of the last finished shift (not saved); null when none.
    virtual std::shared_ptr<EndLevelInfo> getLastShiftResult() const { return nullptr; }
    virtual void setLastShiftResult(const std::shared_ptr<EndLevelInfo>& result) { (void)result; }
    // The unlock keys whose dialog the player has seen.
    virtual bool isUnlockShown(const Kesh::utf8string& key) const {
        (void)key;
        return false;
    }
    virtual void markUnlockShown(const Kesh::utf8string& key) { (void)key; }
    // The introductions of new things the player has been shown (saved
    // with the profile under "seenIntroductionObjects").
    virtual bool isIntroductionSeen(const Kesh::utf8string& key) const {
        (void)key;
        return false;
    }
    virtual void markIntroductionSeen(const Kesh::utf8string& key) { (void)key; }
    // The profile's Lua table "properties" (nil when it has none).
    virtual Kesh::LuaVar getProperties() const { return {}; }
    // Makes the next shift current (shift 15 leads to the next episode;
    // episode 6 shift 15 stays) and unlocks it.
    virtual void advanceShift() {}
    // Unlocks the shift after the given one; whether the unlocked shift
    // changed.
    virtual bool unlockNextShift(int episode, int shift) {
        (void)episode;
        (void)shift;
        return false;
    }
    // A counter of the wallet: the money is the one with the empty name,
    // "challenge_token" the challenge tokens.
    virtual int getCount(const Kesh::utf8string& currency) const {
        (void)currency;
        return 0;
    }
    virtual void setCount(const Kesh::utf8string& currency, int amount) {
        (void)currency;
        (void)amount;
    }
    // The money (the counter with the empty name), and a change of it kept
    // within the int range; the same for any counter.
    int getMoney() const { return getCount(Kesh::utf8string()); }
    void addMoney(int64_t amount) { addToCount(Kesh::utf8string(), amount); }
    void addToCount(const Kesh::utf8string& currency, int64_t amount);
    // The difficulty the player has chosen: 0 easy, 1 medium, 2 hard.
    virtual int getDifficulty() const { return 1; }
    // The adaptive difficulty (0 .. 2) and the shifts won and lost in a row.
    virtual int getMetaDifficulty() const { return 2; }
    virtual void setMetaDifficulty(int value) { (void)value; }
    virtual int getWinningStreak() const { return 0; }
    virtual void setWinningStreak(int value) { (void)value; }
    virtual int getLosingStreak() const { return 0; }
    virtual void setLosingStreak(int value) { (void)value; }
    // The current shift's record (episodes 1 .. 6, shifts 1 .. 15); false
    // outside them, where nothing is kept.
    virtual bool readShiftRecord(ShiftRecordValues& out) const {
        (void)out;
        return false;
    }
    virtual void writeShiftRecord(const ShiftRecordValues& values) { (void)values; }
    // Whether the player has carried a product a patient asked for on the
    // tray; the flag lasts while the game runs (it is not saved).
    virtual bool hasCarriedProduct() const { return false; }
    virtual void setCarriedProduct() {}
    // The progress count of a trophy type (0 to 17), awarding the trophy
    // (with its popup) when award is set and its goal is reached; 0
    // without trophies.
    virtual int checkTrophyProgress(int type, bool award) {
        (void)type;
        (void)award;
        return 0;
    }
};
