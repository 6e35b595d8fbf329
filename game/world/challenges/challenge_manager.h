#pragma once
// ChallengeManager: the shift level's handle on the shift's challenge (Lua
// class "ChallengeManager" on "LuaObject"). Made when the shift begins, it
// chooses the challenge of the current shift from the application's
// "challenges"[episode][challenge number] on a challenge shift, else from
// "storyChallenges"[episode][story number], creates it through the class
// registry (kept when it is a Challenge; an entry without a class, or of a
// class that makes no challenge, is named once with the level's files and
// its place, without the factory's message box) and owns it. It keeps the latches
// of the outcome (completed now, completed at the shift's end, failed; each
// only goes from false to true, and a challenge completed now never fails
// nor a failed one completes), the challenge's copy of the shift clock,
// and the texts and icon the challenge bar shows. Without a challenge every
// call on it is a no-op and the challenge counts as not won.
//
// Scripts (the level's event) reach the challenge through its Lua methods
// "setupEventChallenge"(goal, shows progress, failable, completed at the
// shift's end), "onEventProgress"(fraction), "onEventCompleted",
// "onEventFailed", "onMouseFound"(object) (answering the challenge's
// answer), "onMouseHidden", "onRestock"(name, count) and
// "onGrowProductsPicked"(count, count); numbers are truncated where the
// challenge takes whole ones.

#include <memory>

#include "core/object_model.h"
#include "script/lua_object.h"
#include "script/object_factory.h"

namespace Kesh {
class Image;
}
class Challenge;

class ChallengeManager : public Kesh::BaseObject, public Kesh::LuaObject {
public:
    ChallengeManager();
    ~ChallengeManager() override;
    static void registerLuaClass(Kesh::LuaState* state);
    // The challenge's setup table for the current profile's shift; nil
    // when the configuration has none. Its place ("challenges[1][5]") goes
    // to place when given.
    static Kesh::LuaVar findDescription(Kesh::utf8string* place = nullptr);
    // Whether challenge shift `shift` of the episode (its challenge number
    // `challenge`) has a setup table in "challenges". One without is named
    // on stderr, once per episode and shift however often it is asked, as
    // playing for its star alone.
    static bool checkChallengeEntry(int episode, int shift, int challenge);

    const std::shared_ptr<Challenge>& getChallenge() const { return challenge_; }
    // Whether the challenge counts as won: completed during the shift, or
    // (unless it failed) judged completed now that the shift has ended; the
    // level hears of that completion once.
    bool checkCompletedAtShiftEnd();
    // The shift reached the star (1 to 3) for the first time: unless the
    // challenge is already completed or has failed, it is completed now when
    // the challenge says that star is its goal. Whether it was.
    bool checkScoreGoal(int star);
    // Completes the challenge now, or fails it (the challenge shift ends
    // delayMs later), and tells the level; nothing once it is completed now
    // or has failed. Whether it happened.
    bool completeNow();
    bool failNow(int delayMs);
    // The challenge's progress within 0 .. goal as a share of the goal (of
    // 1 for a goal below 1); 0 without a challenge.
    float progressFraction() const;
    // The text of the challenge's description key + suffix, each "%g" the
    // goal with the digit grouping; empty without a challenge.
    Kesh::utf8string description(const Kesh::utf8string& suffix);
    // The icon of the challenge bar: the challenge's own (its
    // "spriteName"), else the image named by iconResourceName.
    std::shared_ptr<Kesh::Image> iconName(const Kesh::utf8string& suffix);
    // "challenge-icon" + challenge number (or "story-challenge-icon" + story
    // number) + suffix + ":" + the current level's icon section.
    Kesh::utf8string iconResourceName(const Kesh::utf8string& suffix) const;

    bool isCompletedNow() const { return completedNow_; }
    bool isCompletedAtShiftEnd() const { return completedAtShiftEnd_; }
    bool isFailed() const { return failed_; }
    float getElapsedTime() const { return elapsedTime_; }
    void setElapsedTime(float time) { elapsedTime_ = time; }

private:
    bool completedNow_ = false;
    bool completedAtShiftEnd_ = false;
    bool failed_ = false;
    std::shared_ptr<Challenge> challenge_;
    float elapsedTime_ = 0;
};
