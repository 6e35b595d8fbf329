#pragma once
// Patient: a character who comes to be treated (Lua class "Patient" on
// "Character", created by that name through the game's class registry).
//
// It keeps its hearts (0 to 9; 9 is the golden heart, reachable once the
// level has introduced "goldenHearts" and the patient's Lua field "noGold"
// is not set, else 8 is the most it gains), its clothes, age and names.
// Setup (besides the character's): "hasNormalClothes" (anything but false
// counts as true), "healthDropTime" (ms), "minAge" / "maxAge", "hearts";
// without "hearts" a patient with a disease starts at the most it can
// reach, else at 5. Every number a script gives is truncated and saturated
// to the int range (NaN as 0); an age range that is empty or reversed gives
// "minAge". The names are the texts "FIRST_NAME_<TYPE>n" and
// "LAST_NAME_<TYPE>n" of the patient's type ("traits"; a "room..." type
// loses its first six characters), one drawn of each; no first names leave
// both empty, no last names leave the last one empty.
//
// The player's click makes it the level's selected object (the earlier
// selection dropped) and not clickable while it is.
//
// Lua: "health" (read), "dropHealth", "inHospitalClothes",
// "hasNormalClothes", "healthDropMultiplier", "healthDropping" (read),
// "doesDrool" (write).

#include <memory>

#include "game/world/characters/character.h"
#include "script/object_factory.h"

class Disease;

// The states of a patient's life, compared by value with a character's
// state.
namespace CharacterState {
inline const Kesh::utf8string kUnassigned = "unassigned";
inline const Kesh::utf8string kWalkingToQueue = "walking to queue";
inline const Kesh::utf8string kWaitingInQueue = "waiting in queue";
inline const Kesh::utf8string kWalkingToCheckout = "walking to checkout";
inline const Kesh::utf8string kWaitingAtCheckout = "waiting at checkout";
inline const Kesh::utf8string kDrag = "drag";
inline const Kesh::utf8string kWalkingToStation = "walking to station";
inline const Kesh::utf8string kWaitingInStation = "waiting in station";
inline const Kesh::utf8string kWorkingInStation = "working in station";
inline const Kesh::utf8string kPaying = "paying";
inline const Kesh::utf8string kDrool = "drool";
inline const Kesh::utf8string kLeaving = "leaving";
inline const Kesh::utf8string kLeavingOnEnter = "leavingOnEnter";
}  // namespace CharacterState

class Patient : public Character {
public:
    static constexpr int kMaxHearts = 9;

    Patient();
    // The copy shows the source's hearts (within 0 to 9), keeps its state,
    // clothes, drop time and hint flag; the rest starts anew.
    Patient(const Patient& source);
    static void registerLuaClass(Kesh::LuaState* state);

    void setup(const Kesh::LuaVar& table) override;
    Kesh::SmartPtr<Character> clone() const override;
    bool onClick() override;
    // The character's parts, then "normal" (order 0x1000) out of hospital
    // clothes and "h1" (order 8) walking with fewer than 3 hearts.
    void collectAppearances(const Kesh::utf8string& animationName, AppearanceParts& parts) override;
    // Hospital clothes unless the treatment goes through the dressing room.
    void setDisease(const std::shared_ptr<Disease>& disease) override;

    // --- hearts ---------------------------------------------------------------------------
    // The most hearts gains may reach: 9 with the golden heart, else 8.
    int maxHearts();
    // Applies a change without effects and answers the change applied: none
    // for 0, for a loss at 0 or at the golden heart, or a gain at the most.
    int clampHeartChange(int delta);
    virtual void onHeartsChanged(int oldHearts, int newHearts);
    virtual bool isHealthDropping();
    virtual Kesh::utf8string getMoodText();
    // Entering "drool" marks the patient as waiting to be picked up.
    void onStateChanged(const Kesh::utf8string& state, const Kesh::utf8string& old) override;

    // --- clothes and names ----------------------------------------------------------------
    // Out of hospital clothes only with clothes of its own.
    void setInHospitalClothes(bool on);
    // "PATIENT_NAME_FMT" with "%f" as the first and "%l" as the last name.
    Kesh::utf8string getFullName() const;

    int getHearts() const { return hearts_; }
    int getShownHearts() const { return shownHearts_; }
    int getAge() const { return age_; }
    int getHealthDropTime() const { return healthDropTime_; }
    int getShortMenuCountdown() const { return shortMenuCountdown_; }
    const Kesh::utf8string& getFirstName() const { return firstName_; }
    const Kesh::utf8string& getLastName() const { return lastName_; }
    bool getInHospitalClothes() const { return inHospitalClothes_; }
    bool getHasNormalClothes() const { return hasNormalClothes_; }
    void setHasNormalClothes(bool on) { hasNormalClothes_ = on; }
    bool getDropHealth() const { return dropHealth_; }
    void setDropHealth(bool on) { dropHealth_ = on; }
    float getHealthDropMultiplier() const { return healthDropMultiplier_; }
    void setHealthDropMultiplier(float multiplier) { healthDropMultiplier_ = multiplier; }
    bool getDoesDrool() const { return doesDrool_; }
    void setDoesDrool(bool on) { doesDrool_ = on; }
    bool getDroolStarted() const { return droolStarted_; }
    // The level's pickup run clears the flag when it schedules the patient.
    bool isWaitingForPickup() const { return droolStarted_; }
    void clearWaitingForPickup() { droolStarted_ = false; }
    // "doesDrool", the state "drool" entered, and nobody in the cell of its
    // work target (or the shift has closed).
    bool isReadyForPickup();
    bool getHintGiven() const { return hintGiven_; }
    void setHintGiven(bool on) { hintGiven_ = on; }

private:
    void initPatient();
    void drawAge(const Kesh::LuaVar& table);
    void drawNames();
    int initialHearts(const Kesh::LuaVar& table);
    int boundHearts(int value) const;
    void loadShortMenuCountdown();

    int hearts_ = 8;
    int shownHearts_ = 8;
    int heartsMin_ = 0;
    int heartsMax_ = kMaxHearts;
    bool heartsBounded_ = true;
    int healthDropTime_ = 0;
    int shortMenuCountdown_ = -1;
    bool inHospitalClothes_ = false;
    bool hasNormalClothes_ = true;
    bool dropHealth_ = true;
    float healthDropMultiplier_ = 1.0f;
    bool doesDrool_ = true;
    bool droolStarted_ = false;
    int age_ = 0;
    Kesh::utf8string firstName_;
    Kesh::utf8string lastName_;
    bool hintGiven_ = false;
};
