// Patients: the setup (hearts, clothes, age, names, the short menu) with
// hostile numbers from scripts saturated, the heart arithmetic with its
// refusals and the golden heart (once the level has introduced it), the
// emotion and the drool at 0 hearts, the clothes rule, the copy and the Lua
// face.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "application/player_manager.h"
#include "game/world/characters/health_sprite.h"
#include "game/world/characters/patient.h"
#include "game/world/level/level_profile.h"
#include "game/world/stations/disease.h"
#include "game/world/stations/treatment_step.h"
#include "game/world/tasks/tasks_fixture.h"
#include "platform/platform.h"

using namespace Kesh;

namespace {

class PatientTest : public TasksFixture::Test {
protected:
    void SetUp() override {
        TasksFixture::Test::SetUp();
        Patient::registerLuaClass(&app.lua());
        Disease::registerLuaClass(&app.lua());
        app.registry().registerShared<Disease>("Disease");
        app.registry().registerNode<Patient>("Patient");
        run("level.getDifficultyValue = function(self, value) return value end\n"
            "level.treatments = { dressing_room = {} }");
        TreatmentStep::registerLuaClass(&app.lua());
        app.registry().registerShared<TreatmentStep>("TreatmentStep");
    }
    // A patient made by the registry from the fields of its setup table.
    SmartPtr<Patient> made(const std::string& fields) {
        // The fields are wrapped in a table whose class key names the registered Patient. For
        // example, made("hearts = 4") runs "return { class = 'Patient', hearts = 4 }" and hands
        // the result to the registry.
        return app.registry().createFromTable<Patient>(run("return { class = 'Patient', " + fields + " }"));
    }
};

// A multiplier of 0 or below stopped every patient where she stood, and
// the shift never ended: it is named once and the default 1 walks.
TEST_F(PatientTest, AWalkSpeedMultiplierThatStopsPatientsIsNamedAndTheDefaultUsed) {
    // Each value cannot give a usable speed: zero, a negative, NaN from 0/0, a string and a table.
    for (const char* multiplier : {"0", "-2", "0/0", "'fast'", "{}"}) {
        SCOPED_TRACE(multiplier);
        Platform::clearDebugOutputRecord();
        // A fresh level for each value, so the note made for the previous value does not hide this
        // one.
        SmartPtr<BaseLevel> fresh = makeLevel(false);  // a level of its own: its notes are new
        // The fresh level needs the identity difficulty lookup again before its multiplier is set.
        run("level.getDifficultyValue = function(self, value) return value end "
            "level.values = { patientWalkSpeedMultiplier = " + std::string(multiplier) + " }");
        SmartPtr<Patient> walker = made("walkSpeed = 300");
        // The bad multiplier is ignored, so 300 stays 300. Three reads and a second patient still
        // give the single note checked below.
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(walker->getWalkSpeed(), 300.0f);
        EXPECT_FLOAT_EQ(made("walkSpeed = 200")->getWalkSpeed(), 200.0f);
        std::string said;
        for (const auto& line : Platform::debugOutputRecord()) said += line;
        // The key is searched for with a closing quote after it, so the message must quote the
        // name.
        EXPECT_NE(said.find("patientWalkSpeedMultiplier\""), std::string::npos) << said;
        // Exactly one line over four reads from two patients: the note is made once per level, not
        // once per read.
        EXPECT_EQ(Platform::debugOutputRecord().size(), 1u) << "once: " << said;
    }
}

TEST_F(PatientTest, TheSetupSaturatesHostileNumbersAndKeepsTheAgeInItsRange) {
    struct Case {
        const char* fields;
        int hearts, age, dropTime;
        bool hospitalClothes;
    } cases[] = {
        {"", 5, 0, 0, false},
        {"todo = { 'wash' }", 9, 0, 0, true},
        {"todo = { 'wash' }, noGold = true", 8, 0, 0, true},
        {"todo = { 'dressing_room', 'wash' }", 9, 0, 0, false},  // changes in the dressing room
        {"hearts = 3.9, healthDropTime = 2500.7, hasNormalClothes = false", 3, 0, 2500, true},
        {"hearts = 'many', hasNormalClothes = 0", 5, 0, 0, false},
        {"hearts = 1e12, healthDropTime = 1e12", 9, 0, INT_MAX, false},
        {"hearts = -1e12, healthDropTime = -1e12", 0, 0, INT_MIN, false},
        {"hearts = 0/0, healthDropTime = 0/0", 0, 0, 0, false},
        {"minAge = 40", 5, 40, 0, false},
        {"minAge = 40, maxAge = 30", 5, 40, 0, false},
        {"minAge = 1e12, maxAge = 1e13", 5, INT_MAX, 0, false},
        {"minAge = 0/0, maxAge = 0/0", 5, 0, 0, false},
        {"maxAge = 30", 5, 0, 0, false},
    };
    // A non-boolean hasNormalClothes such as 0 does not put the patient in hospital clothes. An
    // inverted age range keeps minAge, 40. A maxAge alone leaves age 0.
    for (const Case& c : cases) {
        SmartPtr<Patient> p = made(c.fields);
        ASSERT_TRUE(p) << c.fields;
        EXPECT_EQ(p->getHearts(), c.hearts) << c.fields;
        // The shown hearts start equal to the count.
        EXPECT_EQ(p->getShownHearts(), c.hearts) << c.fields;
        EXPECT_EQ(p->getAge(), c.age) << c.fields;
        EXPECT_EQ(p->getHealthDropTime(), c.dropTime) << c.fields;
        EXPECT_EQ(p->getInHospitalClothes(), c.hospitalClothes) << c.fields;
        // Only a patient set up with 0 hearts starts out drooling; every other case starts
        // unassigned.
        EXPECT_EQ(p->getState(), c.hearts == 0 ? "drool" : "unassigned") << c.fields << ": 0 hearts drool at once";
    }
    // A range is drawn within its bounds, both included, also up to the
    // largest int.
    struct Range {
        const char* fields;
        int lower, upper;
    } ranges[] = {{"minAge = 20, maxAge = 22", 20, 22}, {"minAge = 2147483646, maxAge = 1e12", INT_MAX - 1, INT_MAX}};
    // The second range sits at the top of int: maxAge 1e12 saturates to INT_MAX, and the draw must
    // still reach both INT_MAX - 1 and INT_MAX.
    for (const Range& r : ranges) {
        bool sawLower = false, sawUpper = false;
        // 200 draws over two or three values make missing a bound by chance negligible, for
        // instance (2/3)^200 for one end of 20..22.
        for (int i = 0; i < 200; ++i) {
            const int age = made(r.fields)->getAge();
            ASSERT_GE(age, r.lower) << r.fields;
            ASSERT_LE(age, r.upper) << r.fields;
            sawLower = sawLower || age == r.lower;
            sawUpper = sawUpper || age == r.upper;
        }
        // Seeing both ends shows that each bound is included in the draw.
        EXPECT_TRUE(sawLower && sawUpper) << r.fields;
    }
}

TEST_F(PatientTest, NamesComeFromTheTextsOfTheTypeWithoutItsRoomPrefix) {
    // Girls have two first names and a last name, while boys have only a first name. The
    // unnumbered FIRST_NAME_1 and LAST_NAME_1 keys show that a type made only of prefix gets no
    // name from them. The format puts the last name first and the first name twice.
    run("texts = { FIRST_NAME_GIRL1 = 'Ann', FIRST_NAME_GIRL2 = 'Bea', LAST_NAME_GIRL1 = 'Cole',"
        "  FIRST_NAME_BOY1 = 'Dan', FIRST_NAME_1 = 'Nobody', LAST_NAME_1 = 'Nowhere',"
        "  PATIENT_NAME_FMT = '%l, %f (%f)' }");
    // A "roomN_" prefix is dropped from the traits before the keys are looked up, so "room2_girl"
    // reads the girl keys.
    struct Case {
        const char* traits;
        const char* first;  // "*" for either girl's name
        const char* last;
    } cases[] = {
        {"room2_girl", "*", "Cole"},
        {"girl", "*", "Cole"},
        {"boy", "Dan", ""},          // first names without last names
        {"room1", "", ""},           // a room type that is all prefix names nobody
        {"room", "", ""},
        {"nurse", "", ""},
    };
    for (const Case& c : cases) {
        SmartPtr<Patient> p = made(std::string("traits = '") + c.traits + "'");
        ASSERT_TRUE(p) << c.traits;
        // The girl's first name is drawn from two, so either one passes.
        if (std::string(c.first) == "*")
            EXPECT_TRUE(p->getFirstName() == "Ann" || p->getFirstName() == "Bea") << c.traits;
        else
            EXPECT_EQ(p->getFirstName(), c.first) << c.traits;
        EXPECT_EQ(p->getLastName(), c.last) << c.traits;
    }
    SmartPtr<Patient> dan = made("traits = 'boy'");
    // The boy has no last name, so "%l, %f (%f)" becomes ", Dan (Dan)". Each %f is replaced, and
    // the empty last name still leaves its comma.
    EXPECT_EQ(dan->getFullName(), ", Dan (Dan)");
}

TEST_F(PatientTest, HeartChangesAreLimitedAndTheGoldenHeartNeverDrops) {
    // The player has reached episode 1; "later" introduces the golden heart
    // in episode 2.
    struct Progress : AbstractPlayer, LevelProfile {
        Progress() : AbstractPlayer("ann") {}
        void addHeroWalkDistance(float) override {}
        int getUnlockedEpisode() const override { return 1; }
        int getUnlockedShift() const override { return 1; }
    };
    app.setProfile(std::make_shared<Progress>());
    // delta is the change asked for, applied is what clampHeartChange returns, and hearts is the
    // count after. 5 + 10 stops at 9 and applies 4. With noGold, or with a golden heart not yet
    // introduced, the top is 8, so it applies 3. A -1 at 9 is refused, since the golden heart
    // never drops. 2 - 5 stops at 0 and applies -2. INT_MIN and INT_MAX clamp without wrapping, to
    // -5 and 4.
    struct Case {
        int start;
        const char* gold;  // "", "noGold" or "later"
        int delta, applied, hearts;
    } cases[] = {
        {5, "", 0, 0, 5},            {5, "", 2, 2, 7},          {5, "", 10, 4, 9},
        {5, "noGold", 10, 3, 8},     {8, "noGold", 1, 0, 8},    {5, "later", 10, 3, 8},
        {8, "later", 1, 0, 8},       {9, "", -1, 0, 9},         {2, "", -5, -2, 0},
        {0, "", -1, 0, 0},           {0, "", 1, 1, 1},          {5, "", INT_MIN, -5, 0},
        {5, "", INT_MAX, 4, 9},
    };
    for (const Case& c : cases) {
        const std::string gold = c.gold;
        // "later" introduces golden hearts in episode 2, past the unlocked episode 1, so it caps
        // like noGold. nil leaves no introduction to wait for.
        run(gold == "later" ? "level.introductions = { goldenHearts = { ep = 2 } }" : "level.introductions = nil");
        SmartPtr<Patient> p = made("hearts = " + std::to_string(c.start) + (gold == "noGold" ? ", noGold = true" : ""));
        EXPECT_EQ(p->clampHeartChange(c.delta), c.applied) << c.start << " + " << c.delta << " " << gold;
        EXPECT_EQ(p->getHearts(), c.hearts) << c.start << " + " << c.delta << " " << gold;
        // The change lands in the count at once, and the shown hearts stay at the start value.
        EXPECT_EQ(p->getShownHearts(), c.start) << "the bar follows the flying hearts, not the count";
    }
    // Clears the last case's introduction so the mood patients below keep the full range.
    run("level.introductions = nil");
    struct Mood {
        int hearts;
        const char* emotion;
        const char* mood;
    } moods[] = {{0, "h0", "SICK"}, {2, "h1", "SICK"}, {4, "h1", ""}, {6, "", ""}, {8, "h3", ""}, {9, "h3", ""}};
    for (const Mood& m : moods) {
        SmartPtr<Patient> p = made("hearts = " + std::to_string(m.hearts));
        EXPECT_EQ(p->getAppearance("emo"), m.emotion) << m.hearts;
        EXPECT_EQ(p->getMoodText(), m.mood) << m.hearts;
    }
    SmartPtr<Patient> p = made("hearts = 1");
    // Losing the last heart switches the patient to drool and stops the health drop.
    EXPECT_EQ(p->clampHeartChange(-1), -1);
    EXPECT_EQ(p->getState(), "drool");
    EXPECT_TRUE(p->getDroolStarted());
    EXPECT_FALSE(p->isHealthDropping()) << "a drooling patient loses nothing more";
}

TEST_F(PatientTest, ClothesTheCopyAndTheLuaFace) {
    SmartPtr<Patient> own = made("hearts = 4");
    SmartPtr<Patient> none = made("hearts = 4, hasNormalClothes = false");
    // Exposes both patients' Lua tables as globals so the scripts below go through their
    // properties.
    setGlobal("own", own->getLuaTable());
    setGlobal("none", none->getLuaTable());
    // own takes the change. none ignores false because it has no clothes of its own to change
    // into.
    run("own.inHospitalClothes = true; none.inHospitalClothes = false");
    EXPECT_TRUE(own->getInHospitalClothes());
    EXPECT_TRUE(none->getInHospitalClothes()) << "without clothes of its own it stays in hospital clothes";
    run("own.inHospitalClothes = false; own.dropHealth = false; own.healthDropMultiplier = 2.5; own.doesDrool = false");
    EXPECT_FALSE(own->getInHospitalClothes());
    EXPECT_FALSE(own->getDropHealth());
    EXPECT_EQ(own->getHealthDropMultiplier(), 2.5f);
    EXPECT_FALSE(own->getDoesDrool());
    // health reads the heart count.
    EXPECT_EQ(run("return own.health").toNumber(), 4);
    // own's dropHealth was switched off just above, while none's is untouched.
    EXPECT_FALSE(run("return own.healthDropping").toBool());
    EXPECT_TRUE(run("return none.healthDropping").toBool());
    // The property and the method both drive the health sprite's visibility.
    run("own.healthIconActive = true");
    EXPECT_TRUE(own->getHealthSprite()->isVisible());
    run("own:setHealthIconActive(false)");
    EXPECT_FALSE(own->getHealthSprite()->isVisible());
    // A patient walks at its character speed times "patientWalkSpeedMultiplier".
    run("own.walkSpeed = 400; own.patientWalkSpeedMultiplier = 0.5");
    // 400 x 0.5 = 200.
    EXPECT_FLOAT_EQ(own->getWalkSpeed(), 200.0f);
    // At least 1 unit a second after the multiplier, too.
    run("own.walkSpeed = 1; own.patientWalkSpeedMultiplier = 0.001");
    // 1 x 0.001 = 0.001, raised to the floor of 1.
    EXPECT_FLOAT_EQ(own->getWalkSpeed(), 1.0f);

    // The emotion of 1 to 4 hearts is an "h1" part as well.
    struct Look {
        const char* fields;
        int normal, h1;
    } looks[] = {{"hearts = 4", 1, 1}, {"hearts = 2, hasNormalClothes = false", 0, 2}};
    for (const Look& look : looks) {
        AppearanceParts parts;
        made(look.fields)->collectAppearances("walk", parts);
        int normal = 0, h1 = 0;
        for (const AppearancePart& part : parts.parts) {
            // Each bool adds 0 or 1, so these lines count the matching parts.
            normal += part.value == "normal";
            h1 += part.value == "h1";
        }
        EXPECT_EQ(normal, look.normal) << look.fields;
        EXPECT_EQ(h1, look.h1) << look.fields << ": fewer than 3 hearts walk weakly";
    }

    // The clone must carry the hint flag, the state set from Lua and both clothes flags.
    none->setHintGiven(true);
    run("none.state = 'waiting in queue'");
    SmartPtr<Character> copy = none->clone();
    // clone returns a Character, so it is cast back to reach the patient's getters.
    auto* twin = dynamic_cast<Patient*>(copy.get());
    ASSERT_TRUE(twin);
    EXPECT_EQ(twin->getHearts(), 4);
    EXPECT_EQ(twin->getState(), "waiting in queue");
    EXPECT_TRUE(twin->getInHospitalClothes());
    EXPECT_FALSE(twin->getHasNormalClothes());
    EXPECT_TRUE(twin->getHintGiven());
}

}  // namespace
