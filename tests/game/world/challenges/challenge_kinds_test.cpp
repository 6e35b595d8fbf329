// The challenge kinds: the policy answers of every kind, what the kinds
// share (counting, failing with their delay, the challenge clock, reading
// their setup), and the rules of the treatment and patient kinds and of the
// score, star and checkout kinds, each driven through the hooks the game
// raises, in a challenge shift whose level has stations, an entrance queue,
// a checkout desk and patients of two types.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "game/world/challenges/challenge_kinds_fixture.h"
#include "game/world/challenges/events/event_challenge.h"
#include "game/world/challenges/patients/always_score_green_heart_challenge.h"
#include "game/world/challenges/patients/last_patient.h"
#include "game/world/challenges/score/score_x_hearts_for_each_patient_type_challenge.h"
#include "game/world/level/shift_fixture.h"
#include "game/world/stations/checkout_desk.h"
#include "game/world/stations/disease.h"
#include "game/world/stations/treatment_step.h"

using namespace Kesh;

namespace {

// --- the policy of every kind -----------------------------------------------------------

enum class AtEnd { Always, Never, AtLeastGoal, AtGoal, ByEvent };
// UnlessFailable completes on reaching the goal only when the kind cannot fail, so the answer
// depends on the failable setup and on alwaysFailable.
enum class Completes { UnlessFailable, Yes, No };
// AsSetUp follows the "bar" field of the setup, while Hidden and Shown ignore it.
enum class Bar { AsSetUp, Hidden, Shown };
// AsBar shows the progress effect only when the bar is shown; ByEvent counts as not shown here,
// because an event challenge gets its policy later from setupEventChallenge.
enum class Effect { AsBar, None, Always, ByEvent };

// One row of the table: the answers a kind must give to the challenge queries, checked for both
// setups in the loop below.
struct Policy {
    const char* kind;
    bool star;  // whether any star completes it (ScoreChallenge: from its "scoreLevel", 1)
    AtEnd atEnd;
    Completes completes;
    bool alwaysFailable;
    Bar bar;
    Effect effect;
    // The expected warningFraction and progressSoundVolume, compared as floats, followed by the
    // expected failDelay.
    float warning;
    float volume;
    int failDelay;
};

// Short names keep each row of the table on one line.
constexpr AtEnd kAlways = AtEnd::Always, kNever = AtEnd::Never, kAtLeast = AtEnd::AtLeastGoal;
constexpr Completes kUnless = Completes::UnlessFailable, kYes = Completes::Yes, kNo = Completes::No;
constexpr Bar kSetUp = Bar::AsSetUp, kHidden = Bar::Hidden;
constexpr Effect kAsBar = Effect::AsBar, kNone = Effect::None;

// One row per kind made through the registry by class name; the test checks the table size against
// 48, so that number must change whenever a row is added or removed.
const Policy kPolicies[] = {
    {"AlwaysScoreGreenHeartChallenge", false, kAlways, kUnless, false, kHidden, kNone, 0, 1, 3000},
    {"BadMannersChallenge", false, AtEnd::AtGoal, kNo, false, kSetUp, kAsBar, 0, 1, 3000},
    {"BrokenTrayChallenge", true, kAtLeast, kNo, false, kSetUp, kAsBar, 0, 1, 3000},
    {"CatchMiceChallenge", false, kAtLeast, kUnless, false, kSetUp, kAsBar, 0, 1, 3000},
    {"CheckoutRushChallenge", false, kAlways, kNo, false, kSetUp, kNone, 0.3f, 1, 3000},
    {"ComboOnlyScoresChallenge", false, kAlways, kUnless, false, kHidden, kNone, 0, 1, 3000},
    {"CreateXProductsChallenge", false, kAtLeast, kYes, false, kSetUp, Effect::Always, 0, 1, 3000},
    {"DoNotScoreGoldenHeartOnPatientTypeChallenge", false, kAlways, kUnless, false, kSetUp, kAsBar, 0, 1, 3000},
    {"DontMakeXSameProductsInARowChallenge", false, kAlways, kUnless, false, kHidden, kNone, 0, 1, 3000},
    {"DontServeSamePatientChallenge", false, kAlways, kUnless, false, kHidden, kNone, 0, 1, 3000},
    {"DontStandStill", false, kAlways, kNo, false, kSetUp, kAsBar, 0, 0.25f, 100},
    {"DontUseXSameProductsInARowChallenge", false, kAlways, kUnless, false, kHidden, kNone, 0, 1, 3000},
    {"EmptyTrayChallenge", false, kAtLeast, kUnless, false, kSetUp, kAsBar, 0, 1, 3000},
    {"EntertainSameStationAsHeroXTimesChallenge", false, kNever, kYes, false, kSetUp, kAsBar, 0, 1, 3000},
    {"EntertainXPatientsChallenge", false, kNever, kYes, false, kSetUp, kAsBar, 0, 1, 3000},
    {"EventChallenge", false, AtEnd::ByEvent, kUnless, false, kSetUp, Effect::ByEvent, 0, 1, 3000},
    {"FreshProductsChallenge", false, kAlways, kNo, false, kSetUp, kNone, 0.3f, 1, 3000},
    {"GetFirstStarInFirstHalfOfTheDayChallenge", false, kAtLeast, kNo, true, kHidden, kNone, 0, 1, 3000},
    {"GoldenCheckoutsChallenge", false, kAtLeast, kUnless, false, kSetUp, kAsBar, 0, 1, 3000},
    {"GreenHeartChallenge", false, kAtLeast, kYes, false, kSetUp, kAsBar, 0, 1, 3000},
    {"HeroArrivedFirst", false, kAtLeast, kUnless, false, kSetUp, kAsBar, 0, 1, 3000},
    {"JustBrowsingChallenge", false, kAtLeast, kUnless, false, kSetUp, kAsBar, 0, 1, 3000},
    {"ManagementIssuesChallenge", false, kAlways, kUnless, false, kHidden, kNone, 0, 1, 3000},
    {"MiniGameScoreChallenge", false, kAtLeast, kUnless, false, kSetUp, kAsBar, 0, 1, 3000},
    {"MinimumStockChallenge", false, kAlways, kNo, true, kHidden, kNone, 0, 1, 3000},
    {"NoEmptySeatsChallenge", false, kAtLeast, kUnless, false, kSetUp, kAsBar, 0, 1, 3000},
    {"NoMistakesChallenge", false, kAlways, kUnless, false, kHidden, kNone, 0, 1, 3000},
    {"NoTimeToWasteChallenge", false, kAlways, kNo, false, kSetUp, kAsBar, 0.3f, 1, 3000},
    {"OnlyProductsOnTray", false, kAlways, kUnless, false, kHidden, kNone, 0, 1, 3000},
    {"OnlyServeXPatientsInTimeChallenge", false, kAlways, kNo, false, kSetUp, kAsBar, 0, 1, 3000},
    {"PatientLeaveWithXHeartsChallenge", false, kAlways, kUnless, false, kSetUp, kNone, 0, 1, 3000},
    {"PerfectionChallenge", false, kAlways, kUnless, false, kHidden, kNone, 0, 1, 3000},
    {"QuickBonusesChallenge", false, kAtLeast, kUnless, false, kSetUp, kAsBar, 0, 1, 3000},
    {"RestockProductsChallenge", false, kAtLeast, kUnless, false, kSetUp, kAsBar, 0, 1, 3000},
    {"ScoreChallenge", true, kAtLeast, kUnless, false, kSetUp, kAsBar, 0, 1, 3000},
    {"ScoreXHeartsForEachPatientTypeChallenge", false, kAtLeast, kUnless, false, kSetUp, kAsBar, 0, 1, 3000},
    {"ScoreXTreatmentComboChallenge", false, kNever, kYes, false, Bar::Shown, Effect::Always, 0, 1, 3000},
    {"ServePatientsInAMinuteChallenge", false, kAtLeast, kUnless, false, kSetUp, kAsBar, 0, 1, 3000},
    {"ServeTwoPatientsFromSingleTrayChallenge", false, kAtLeast, kUnless, false, kSetUp, kAsBar, 0, 1, 3000},
    {"SpecialistChallenge", false, kAlways, kUnless, false, kSetUp, kAsBar, 0, 1, 3000},
    {"SpendXTimeOnTreatmentChallenge", false, kAlways, kNo, false, kSetUp, kNone, 0.3f, 1, 3000},
    {"TiredHeroWalkingChallenge", true, kAtLeast, kNo, false, kSetUp, kNone, 0, 1, 3000},
    {"TravelDistanceChallenge", false, kAtLeast, kUnless, false, kSetUp, kNone, 0, 1, 3000},
    {"TravelLessThanXDistanceChallenge", false, kAlways, kNo, false, kSetUp, kNone, 0.3f, 1, 3000},
    {"TreatDifferentPatientsChallenge", false, kAlways, kUnless, false, kHidden, kNone, 0, 1, 3000},
    {"TreatNextPatientWithinTimeChallenge", false, kAlways, kNo, false, kSetUp, kNone, 0.3f, 1, 3000},
    {"TreatPatientOfDifferentTypeChallenge", false, kAtLeast, kUnless, false, kSetUp, kAsBar, 0, 1, 3000},
    {"TreatWithinTimeChallenge", false, kAlways, kNo, false, kSetUp, kNone, 0.3f, 1, 3000},
};

// Each kind is made from its setup alone, outside any shift, so only its policy answers and its
// judgement at the shift's end are exercised.
TEST_F(ChallengeKindsTest, EveryKindAnswersItsPolicy) {
    for (const Policy& row : kPolicies) {
        SCOPED_TRACE(row.kind);
        // The two passes flip both setup fields together: first not failable with the bar shown,
        // then failable with the bar hidden.
        for (const bool failable : {false, true}) {
            const bool bar = !failable;
            const std::shared_ptr<Challenge> kind =
                make(std::string("{ class = '") + row.kind + "', goal = 2, failable = " + (failable ? "true" : "false") +
                     ", bar = " + (bar ? "true" : "false") + " }");
            ASSERT_TRUE(kind);
            // With no scoreLevel in the setup, a kind that completes on a star gives the same
            // answer for stars 1 to 3, so ScoreChallenge defaults to star 1.
            for (int star = 1; star <= 3; ++star) EXPECT_EQ(kind->isScoreGoalReached(star), row.star) << star;
            const bool canFail = row.alwaysFailable || failable;
            EXPECT_EQ(kind->isFailable(), canFail);
            // For example, GreenHeartChallenge (Yes) always completes on reaching its goal,
            // CheckoutRushChallenge (No) never does, and CatchMiceChallenge (UnlessFailable) does
            // only in the first, non-failable pass.
            EXPECT_EQ(kind->completesWhenGoalReached(), row.completes == kYes || (row.completes == kUnless && !canFail));
            // ScoreXTreatmentComboChallenge (Shown) shows its bar in both passes; Hidden kinds
            // never show it; AsSetUp kinds show it only in the pass with bar = true.
            const bool shows = row.bar == Bar::Shown || (row.bar == kSetUp && bar);
            EXPECT_EQ(kind->showsBar(), shows);
            EXPECT_EQ(kind->showsProgressEffect(), row.effect == Effect::Always || (row.effect == kAsBar && shows));
            EXPECT_FLOAT_EQ(kind->warningFraction(), row.warning);
            EXPECT_FLOAT_EQ(kind->progressSoundVolume(), row.volume);
            EXPECT_EQ(kind->failDelay(), row.failDelay);
            // Judged at the shift's end below, at and above the goal.
            std::string judged;
            // With goal 2 the progress is set to 1, 2 and 3 in turn, and each answer of
            // isCompletedAtShiftEnd adds 'y' or '-' to the string.
            for (const int offset : {-1, 0, 1}) {
                kind->setProgress(kind->getGoal() + offset);
                judged += kind->isCompletedAtShiftEnd() ? 'y' : '-';
            }
            // AtGoal accepts only the exact goal; Never and ByEvent both expect "---".
            const char* expected = row.atEnd == kAlways    ? "yyy"
                                   : row.atEnd == kAtLeast ? "-yy"
                                   : row.atEnd == AtEnd::AtGoal ? "-y-"
                                                                : "---";
            EXPECT_EQ(judged, expected);
        }
    }
    EXPECT_EQ(std::size(kPolicies), 48u);

    // The event sets the policy of its challenge; the setup its warning.
    const std::shared_ptr<Challenge> event = make("{ class = 'EventChallenge', drainEffectFraction = 0.25 }");
    // The warning fraction comes from drainEffectFraction in the setup, not from the table.
    EXPECT_FLOAT_EQ(event->warningFraction(), 0.25f);
    // With all three flags true, the event kind shows its effect, can fail and counts as completed
    // at the shift's end, yet reaching its goal of 5 does not complete it.
    event->setupEventChallenge(5, true, true, true);
    EXPECT_EQ(event->getGoal(), 5);
    EXPECT_TRUE(event->showsProgressEffect() && event->isFailable() && event->isCompletedAtShiftEnd());
    EXPECT_FALSE(event->completesWhenGoalReached());
}

TEST_F(ChallengeKindsTest, AKindCountsFailsWithItsDelayAndReadsTheChallengeClockInWholeMilliseconds) {
    // closeDelay sets the shift's length (compare the star test below), so 60000 keeps this shift
    // running through the whole test.
    begin("{ class = 'QuickBonusesChallenge', goal = 3 }", "values = { closeDelay = 60000 }");
    EXPECT_EQ(challenge->clockMs(), 0);
    level->tick(1000);
    // The clock follows the manager's elapsed time even when that is set directly, and 1999.9
    // becomes 1999 rather than 2000.
    manager().setElapsedTime(1999.9f);
    EXPECT_EQ(challenge->clockMs(), 1999) << "truncated";
    EXPECT_EQ(Challenge::secondsToMs(90), 90000);
    // 3000000 s times 1000 is 3e9, which is above INT_MAX (2147483647), so the result is clamped
    // instead of overflowing.
    EXPECT_EQ(Challenge::secondsToMs(3000000), INT_MAX) << "within the int range";
    // Counting adds to the progress: 2 and then 1 reach the goal of 3, which completes this kind
    // because it is not failable.
    challenge->count(2);
    EXPECT_EQ(challenge->getProgress(), 2);
    EXPECT_FALSE(completed());
    challenge->count(1);
    EXPECT_TRUE(completed()) << "the goal reached by counting";
    // A failure after completion does not change the outcome.
    challenge->fail();
    EXPECT_FALSE(failed()) << "completed first";

    // The old level is dropped before begin builds a new one from the same fixture; every later
    // test repeats this between cases.
    level = nullptr;
    begin("{ class = 'DontStandStill' }", "values = { closeDelay = 60000 }");
    // A second failure is harmless; the manager reports the challenge failed and the progress
    // stays 0.
    challenge->fail();
    challenge->fail();
    EXPECT_TRUE(failed());
    EXPECT_EQ(challenge->getProgress(), 0);
}

TEST_F(ChallengeKindsTest, SetupTakesNumbersOnlyFromNumbersAndNamesAsTextInOrder) {
    struct Case {
        const char* value;
        int minimum;
    };
    // Numbers are truncated toward zero (3.9 gives 3, -2.5 gives -2), while a string, a boolean or
    // nil leaves the minimum at 2.
    for (const Case& c : std::vector<Case>{{"3.9", 3}, {"-2.5", -2}, {"'3'", 2}, {"true", 2}, {"nil", 2}}) {
        const std::shared_ptr<Challenge> combo =
            make(std::string("{ class = 'ScoreXTreatmentComboChallenge', numComboPatients = ") + c.value + " }");
        // One below the minimum counts nothing and the minimum counts one, which pins the minimum
        // exactly.
        combo->onTreatmentCombo(c.minimum - 1);
        EXPECT_EQ(combo->getProgress(), 0) << c.value;
        combo->onTreatmentCombo(c.minimum);
        EXPECT_EQ(combo->getProgress(), 1) << c.value;
    }
    // "scoreLevel" takes any value but nil and false.
    struct Level {
        const char* value;
        int firstStar;
    };
    // Unlike numComboPatients, a numeric string is read here ('3' gives star 3), 2.7 is truncated
    // to 2, and true, false or a non-numeric string leave star 1.
    for (const Level& c : std::vector<Level>{{"2", 2}, {"2.7", 2}, {"'3'", 3}, {"true", 1}, {"false", 1}, {"'x'", 1}}) {
        const std::shared_ptr<Challenge> score = make(std::string("{ class = 'ScoreChallenge', scoreLevel = ") + c.value + " }");
        int first = 0;
        // Walking from star 3 down to 1 leaves the lowest star that completes the challenge.
        for (int star = 3; star >= 1; --star)
            if (score->isScoreGoalReached(star)) first = star;
        EXPECT_EQ(first, c.firstStar) << c.value;
    }
    const auto green = std::dynamic_pointer_cast<AlwaysScoreGreenHeartChallenge>(
        make("{ class = 'AlwaysScoreGreenHeartChallenge', ids = { 'couch', 5, true, 'couch' } }"));
    ASSERT_TRUE(green);
    std::string ids;
    for (const utf8string& id : green->getIds()) ids += "[" + id.bytes() + "]";
    EXPECT_EQ(ids, "[couch][5][][couch]");
    // An ids value that is not a table yields no ids at all.
    EXPECT_TRUE(std::dynamic_pointer_cast<AlwaysScoreGreenHeartChallenge>(
                    make("{ class = 'AlwaysScoreGreenHeartChallenge', ids = 'couch' }"))
                    ->getIds()
                    .empty());
}

// --- treatment and patient kinds --------------------------------------------------------

TEST_F(ChallengeKindsTest, BonusKindsCountBonusesOrTheirHearts) {
    // Each bonus hook counts one whatever its number, even with a null patient.
    begin("{ class = 'QuickBonusesChallenge', goal = 10 }");
    challenge->onQuickTreatmentBonus(patient("ann"), 2);
    challenge->onQuickAssignBonus(patient("ann"), 3);
    challenge->onQuickGestureBonus(nullptr, 1);
    EXPECT_EQ(challenge->getProgress(), 3) << "one for each bonus";

    level = nullptr;
    begin("{ class = 'GreenHeartChallenge', goal = 3, failable = true }");
    // After an assign bonus of 5 and a treatment bonus of 2 the progress is 2; one more treatment
    // bonus reaches the goal of 3, and this kind completes even when failable.
    challenge->onQuickAssignBonus(patient("ann"), 5);
    challenge->onQuickTreatmentBonus(patient("ann"), 2);
    EXPECT_EQ(challenge->getProgress(), 2);
    challenge->onQuickTreatmentBonus(patient("bo"), 1);
    EXPECT_TRUE(completed()) << "failable or not";

    level = nullptr;
    begin("{ class = 'ScoreXTreatmentComboChallenge', goal = 2, numComboPatients = 3 }");
    // Only chains of at least 3 count, so 3 and 4 give progress 2, which equals the goal.
    for (int chain : {1, 2, 3, 1, 4}) challenge->onTreatmentCombo(chain);
    EXPECT_TRUE(completed());
}

TEST_F(ChallengeKindsTest, ALateTreatmentFailsAtTheListedStationsOnly) {
    struct Case {
        const char* ids;
        const char* at;  // the patient's station, or none
        bool fails;
    };
    // An empty id matches a patient at no station, so { 'xray', '' } fails for ann when she is at
    // none, while an empty list never fails.
    for (const Case& c : std::vector<Case>{{"{ 'couch' }", "couch", true},
                                           {"{ 'couch' }", "xray", false},
                                           {"{ 'couch' }", nullptr, false},
                                           {"{ 'xray', '' }", nullptr, true},
                                           {"{}", "couch", false}}) {
        SCOPED_TRACE(std::string(c.ids) + " " + (c.at ? c.at : "-"));
        level = nullptr;
        begin(std::string("{ class = 'AlwaysScoreGreenHeartChallenge', ids = ") + c.ids + " }");
        Patient* ann = patient("ann");
        if (c.at) station(c.at)->place(ann);
        challenge->onTreatmentWithoutQuickBonus(ann);
        // A null patient is passed over; the non-failing cases show it does not fail.
        challenge->onTreatmentWithoutQuickBonus(nullptr);
        EXPECT_EQ(failed(), c.fails);
    }
}

TEST_F(ChallengeKindsTest, TreatingTheSamePatientOrTypeTwiceInARowFails) {
    struct Case {
        const char* kind;
        std::vector<const char*> treated;
        bool fails;
    };
    const std::vector<Case> cases = {
        {"{ class = 'DontServeSamePatientChallenge' }", {"ann", "bo", "ann"}, false},
        {"{ class = 'DontServeSamePatientChallenge' }", {"ann", "bo", "bo"}, true},
        {"{ class = 'TreatDifferentPatientsChallenge' }", {"ann", "cy", "ann"}, false},
        {"{ class = 'TreatDifferentPatientsChallenge' }", {"cy", "cy"}, true},
        // Types: ann and cy have colds, bo a fall; the id is the type the
        // first one must not have.
        {"{ class = 'TreatPatientOfDifferentTypeChallenge' }", {"ann", "bo", "cy"}, false},
        {"{ class = 'TreatPatientOfDifferentTypeChallenge' }", {"ann", "cy"}, true},
        {"{ class = 'TreatPatientOfDifferentTypeChallenge', id = 'cold' }", {"ann"}, true},
        {"{ class = 'TreatPatientOfDifferentTypeChallenge', id = 'cold' }", {"bo", "ann"}, false},
    };
    // Each case plays its treatments in order on a fresh level, so one case's last patient cannot
    // carry over into the next.
    for (const Case& c : cases) {
        std::string order;
        for (const char* name : c.treated) order += std::string(name) + " ";
        SCOPED_TRACE(std::string(c.kind) + " " + order);
        level = nullptr;
        begin(c.kind);
        for (const char* name : c.treated) challenge->onTreatmentStarted(patient(name));
        EXPECT_EQ(failed(), c.fails);
    }
}

TEST_F(ChallengeKindsTest, TheLastPatientIsWatchedNotHeld) {
    // replace answers whether the patient given is the same one as the previous call's.
    LastPatient last;
    SmartPtr<Patient> ann(new Patient());
    const int refs = ann->getRefCount();
    // The first replace has nothing to compare with; the reference count stays the same, so the
    // patient is not kept alive.
    EXPECT_FALSE(last.replace(ann.get()));
    EXPECT_EQ(ann->getRefCount(), refs) << "not kept alive";
    // The same patient twice in a row gives true.
    EXPECT_TRUE(last.replace(ann.get()));
    // Gone: whoever comes next is somebody else, and nothing reads the
    // patient that is gone.
    ann = nullptr;
    SmartPtr<Patient> bo(new Patient());
    // After ann is destroyed, bo is never taken for her, even if he is allocated at her old
    // address.
    EXPECT_FALSE(last.replace(bo.get()));
    EXPECT_FALSE(last.replace(nullptr));
    // A null patient never matches, not even a null one before it.
    EXPECT_FALSE(last.replace(nullptr)) << "no patient is nobody";
}

TEST_F(ChallengeKindsTest, TwoProductStepsOfOneNameInARowFailWhateverComesBetweenWithoutProducts) {
    begin("{ class = 'DontUseXSameProductsInARowChallenge' }");
    // Each patient's current step: ann "dose" with pills, bo "dose" without
    // products, cy "wrap" with a bandage.
    auto startWith = [this](const char* name, const char* step, const char* product) {
        // Each call builds a fresh disease of one step, so the patient's current step is exactly
        // that step.
        auto disease = std::make_shared<Disease>();
        auto treatment = std::make_shared<TreatmentStep>();
        treatment->setName(step);
        if (product) treatment->addWantedProduct(std::make_shared<Product>(Product{product, product}));
        disease->addStep(treatment);
        patient(name)->setDisease(disease);
        challenge->onTreatmentStarted(patient(name));
    };
    startWith("ann", "dose", "pills");
    startWith("cy", "wrap", "bandage");
    // Ann's second "dose" follows cy's "wrap", so no two product steps of one name come in a row.
    startWith("ann", "dose", "pills");
    EXPECT_FALSE(failed());
    startWith("bo", "dose", nullptr);
    startWith("bo", "rest", nullptr);
    patient("cy")->setDisease(nullptr);
    // Steps without products, a patient with no disease and a null patient are all skipped, so the
    // last product step is still ann's "dose".
    challenge->onTreatmentStarted(patient("cy"));
    challenge->onTreatmentStarted(nullptr);
    EXPECT_FALSE(failed()) << "steps without products pass over";
    // Cy's "dose" has a different product from ann's, but the step name matches the last product
    // step, so the challenge fails.
    startWith("cy", "dose", "water");
    EXPECT_TRUE(failed());
}

TEST_F(ChallengeKindsTest, MinigameHeartsDroolingSpecialistsAndEntertainedTypes) {
    begin("{ class = 'MiniGameScoreChallenge', id = 'cream', goal = 10 }");
    // With an id, only that minigame's score is added (3); the "puzzle" score is ignored.
    challenge->onMinigameFinished("cream", 3);
    challenge->onMinigameFinished("puzzle", 4);
    EXPECT_EQ(challenge->getProgress(), 3);
    level = nullptr;
    begin("{ class = 'MiniGameScoreChallenge', goal = 10 }");
    challenge->onMinigameFinished("cream", 3);
    challenge->onMinigameFinished("puzzle", 4);
    EXPECT_EQ(challenge->getProgress(), 7) << "no id: every minigame";

    level = nullptr;
    begin("{ class = 'SpecialistChallenge' }");
    Patient* ann = patient("ann");
    // The second state is the one left behind; only entering "drool" matters, and only for a
    // specialist.
    challenge->onCharacterStateChanged(ann, "drool", "waiting in queue");
    EXPECT_FALSE(failed()) << "not a specialist";
    // A number 1 in the Lua table is not taken as true.
    LuaVar(ann->getLuaTable())["specialist"].assignNumber(1);
    challenge->onCharacterStateChanged(ann, "drool", "waiting in queue");
    EXPECT_FALSE(failed()) << "specialist only when true";
    LuaVar(ann->getLuaTable())["specialist"] = true;
    // Leaving the drool state does not fail, even for a specialist.
    challenge->onCharacterStateChanged(ann, "leaving", "drool");
    EXPECT_FALSE(failed());
    challenge->onCharacterStateChanged(ann, "drool", "waiting in queue");
    EXPECT_TRUE(failed());

    level = nullptr;
    // The empty id matches any patient, so a cold counts 2 and a fall counts 1: ann 2, bo 3, cy 5,
    // which passes the goal of 4.
    begin("{ class = 'EntertainXPatientsChallenge', goal = 4, ids = { '', 'cold' } }");
    challenge->onPatientEntertained(patient("ann"));
    EXPECT_EQ(challenge->getProgress(), 2) << "a cold counts for both entries";
    challenge->onPatientEntertained(patient("bo"));
    EXPECT_EQ(challenge->getProgress(), 3);
    challenge->onPatientEntertained(patient("cy"));
    EXPECT_TRUE(completed());
    level = nullptr;
    begin("{ class = 'EntertainXPatientsChallenge', goal = 4 }");
    challenge->onPatientEntertained(patient("ann"));
    EXPECT_EQ(challenge->getProgress(), 0) << "no types: nothing counts";
}

TEST_F(ChallengeKindsTest, WhereAndHowFullPatientsAreSent) {
    begin("{ class = 'JustBrowsingChallenge', id = 'xray', goal = 5 }");
    // Only assignments to the station named by id count; another station and a null station are
    // ignored.
    challenge->onPatientAssigned(station("xray"));
    challenge->onPatientAssigned(station("couch"));
    challenge->onPatientAssigned(nullptr);
    EXPECT_EQ(challenge->getProgress(), 1);

    // The entrance of two places: only the patient who takes the last one
    // counts.
    level = nullptr;
    begin("{ class = 'NoEmptySeatsChallenge', goal = 5 }");
    auto* entrance = dynamic_cast<QueueStation*>(station("entrance"));
    ASSERT_TRUE(entrance && level->getEnterQueue() == entrance);
    // The queue is sized before anyone enters, so the entrance has exactly its two places.
    entrance->updateQueueSize();
    ASSERT_TRUE(patient("ann")->enterQueue(entrance->getQueue()));
    challenge->onPatientEnteredQueue(patient("ann"));
    EXPECT_EQ(challenge->getProgress(), 0) << "one place still free";
    ASSERT_TRUE(patient("bo")->enterQueue(entrance->getQueue()));
    challenge->onPatientEnteredQueue(patient("bo"));
    EXPECT_EQ(challenge->getProgress(), 1);
    // An entrance that is no queue station, or none, counts nothing.
    level->setEnterQueue(station("couch"));
    challenge->onPatientEnteredQueue(patient("cy"));
    level->setEnterQueue(nullptr);
    challenge->onPatientEnteredQueue(patient("cy"));
    EXPECT_EQ(challenge->getProgress(), 1);

    // Goal 1 over the couch, the x-ray and a name of no station: both full
    // fail it, one full never does.
    level = nullptr;
    begin("{ class = 'ManagementIssuesChallenge', goal = 1, ids = { 'couch', 'nowhere', 'xray' } }");
    // The couch holds ann, so it alone is full and the challenge does not fail.
    station("couch")->place(patient("ann"));
    challenge->onPatientAssigned(station("couch"));
    EXPECT_FALSE(failed());
    // An incoming patient makes the x-ray count as full too; with both listed stations full at
    // once the challenge fails, and "nowhere" is passed over.
    station("xray")->addIncoming(patient("bo"));
    challenge->onPatientAssigned(station("xray"));
    EXPECT_TRUE(failed());
}

// --- score, star and checkout kinds -----------------------------------------------------

TEST_F(ChallengeKindsTest, StarsCompleteFromTheirLevelAndTheFirstStarOnlyInTheFirstHalf) {
    begin("{ class = 'ScoreChallenge', scoreLevel = 3 }");
    // With scoreLevel 3, stars 1 and 2 do not complete the challenge and star 3 does.
    EXPECT_FALSE(manager().checkScoreGoal(1));
    EXPECT_FALSE(manager().checkScoreGoal(2));
    EXPECT_TRUE(manager().checkScoreGoal(3));
    EXPECT_TRUE(completed());

    // The shift lasts 1000 ms; the first star takes 100 points.
    struct Case {
        int scoredAt;  // the frame (of 100 ms) in which the score reaches the star; 0: never
        bool completes, fails;
    };
    // The score is added before the frame's tick, when (frame - 1) × 100 ms have passed: frame 5
    // scores at 400 ms, in the first half, and frame 6 at 500 ms, which is too late.
    for (const Case& c : std::vector<Case>{{3, true, false}, {5, true, false}, {6, false, true}, {0, false, true}}) {
        SCOPED_TRACE(c.scoredAt);
        level = nullptr;
        begin("{ class = 'GetFirstStarInFirstHalfOfTheDayChallenge' }", "values = { closeDelay = 1000 }");
        ASSERT_EQ(level->getLevelDuration(), 1000);
        ASSERT_EQ(level->getStar1Score(), 100);
        // Only 800 ms run, so the case that never scores fails once the first half is over, before
        // the shift ends.
        for (int frame = 1; frame <= 8; ++frame) {
            if (frame == c.scoredAt) level->addScore(100, true);
            level->tick(100);
        }
        EXPECT_EQ(completed(), c.completes);
        EXPECT_EQ(failed(), c.fails);
    }
}

TEST_F(ChallengeKindsTest, CheckoutRunsCountGoldenOnesAndScoreOnlyWithEnoughPatientsWaiting) {
    begin("{ class = 'GoldenCheckoutsChallenge', goal = 5, numGoldenCharacters = 2 }");
    // With numGoldenCharacters 2, a run counts when it has at least 2 golden characters: (3,1)
    // does not, while (3,2) and (4,4) do, giving progress 2.
    for (const auto& [out, golden] : std::vector<std::pair<int, int>>{{3, 1}, {3, 2}, {4, 4}}) challenge->onCheckoutCombo(out, golden);
    EXPECT_EQ(challenge->getProgress(), 2);

    level = nullptr;
    begin("{ class = 'ComboOnlyScoresChallenge', minPatientInCombo = 3 }");
    auto* desk = dynamic_cast<CheckoutDesk*>(station("checkout"));
    ASSERT_TRUE(desk);
    desk->updateQueueSize();
    for (const char* name : {"ann", "bo"}) {
        ASSERT_TRUE(patient(name)->enterQueue(desk->getQueue()));
        // Only patients in the "waiting at checkout" state count toward the minimum of 3.
        patient(name)->setState("waiting at checkout");
    }
    // Two patients are waiting, one fewer than minPatientInCombo, so the score is refused.
    EXPECT_FALSE(challenge->allowsCheckoutScore(desk));
    ASSERT_TRUE(patient("cy")->enterQueue(desk->getQueue()));
    patient("cy")->setState("walking to checkout");
    EXPECT_FALSE(challenge->allowsCheckoutScore(desk)) << "not waiting yet";
    patient("cy")->setState("waiting at checkout");
    EXPECT_TRUE(challenge->allowsCheckoutScore(desk));
    EXPECT_FALSE(challenge->allowsCheckoutScore(nullptr)) << "no desk: nobody waits";
    // This kind is Always at the shift's end, so it is judged complete regardless of progress.
    EXPECT_TRUE(manager().checkCompletedAtShiftEnd());
}

TEST_F(ChallengeKindsTest, BadMannersAsksForExactlyTheGoal) {
    struct Case {
        int bad;  // bad checkouts of colds
        bool failed, won;
    };
    for (const Case& c : std::vector<Case>{{1, false, false}, {2, false, true}, {3, true, false}}) {
        SCOPED_TRACE(c.bad);
        level = nullptr;
        // Only colds checked out with at most 3 hearts count: bo is a fall, cy has 4 hearts and a
        // null patient is ignored.
        begin("{ class = 'BadMannersChallenge', goal = 2, numHearts = 3, id = 'cold' }");
        challenge->onPatientCheckedOut(withHearts("bo", 1));   // not a cold
        challenge->onPatientCheckedOut(withHearts("cy", 4));   // too many hearts
        challenge->onPatientCheckedOut(nullptr);
        // withHearts moves the hearts by the difference through clampHeartChange and checks the
        // result, so ann keeps 3 hearts across every checkout.
        withHearts("ann", 3);
        for (int i = 0; i < c.bad; ++i) challenge->onPatientCheckedOut(patient("ann"));
        EXPECT_EQ(challenge->getProgress(), c.bad);
        EXPECT_FALSE(completed()) << "never before the shift's end";
        // One more than the goal fails at once, exactly the goal wins at the shift's end, and one
        // below loses without failing.
        EXPECT_EQ(failed(), c.failed);
        EXPECT_EQ(manager().checkCompletedAtShiftEnd(), c.won);
    }
}

TEST_F(ChallengeKindsTest, PatientsLeavingWithTooFewHeartsFail) {
    struct Case {
        const char* kind;
        int hearts;
        const char* how;  // "paid", "left", "turned back"
        bool fails;
    };
    // With goal 5, Perfection fails below 5 hearts however the patient goes; PatientLeaveWithX
    // fails below 5 unless the patient paid; the golden-heart kind fails only when a patient pays
    // with 5.
    const std::vector<Case> cases = {
        {"PerfectionChallenge", 4, "paid", true},        {"PerfectionChallenge", 5, "paid", false},
        {"PerfectionChallenge", 4, "turned back", true}, {"PerfectionChallenge", 5, "left", false},
        {"PatientLeaveWithXHeartsChallenge", 4, "left", true},
        {"PatientLeaveWithXHeartsChallenge", 4, "paid", false},
        {"PatientLeaveWithXHeartsChallenge", 4, "turned back", true},
        {"DoNotScoreGoldenHeartOnPatientTypeChallenge", 5, "paid", true},
        {"DoNotScoreGoldenHeartOnPatientTypeChallenge", 4, "paid", false},
        {"DoNotScoreGoldenHeartOnPatientTypeChallenge", 5, "left", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.hearts) + " " + c.how);
        level = nullptr;
        begin(std::string("{ class = '") + c.kind + "', goal = 5 }");
        Patient* ann = withHearts("ann", c.hearts);
        const std::string how = c.how;
        // The second argument of onPatientLeft is true only for "left", and false for "turned
        // back".
        if (how == "paid") challenge->onPatientCheckedOut(ann);
        else challenge->onPatientLeft(ann, how == "left");
        // A patient gone before the news (a drooling one picked up).
        challenge->onPatientLeft(nullptr, false);
        challenge->onPatientCheckedOut(nullptr);
        EXPECT_EQ(failed(), c.fails);
    }
    // The golden heart of one type only.
    level = nullptr;
    begin("{ class = 'DoNotScoreGoldenHeartOnPatientTypeChallenge', goal = 9, id = 'fall' }");
    // Ann is a cold and bo a fall, so only bo's 9 hearts fail the challenge.
    challenge->onPatientCheckedOut(withHearts("ann", 9));
    EXPECT_FALSE(failed());
    challenge->onPatientCheckedOut(withHearts("bo", 9));
    EXPECT_TRUE(failed());
}

TEST_F(ChallengeKindsTest, EachPatientTypeOfTheLevelNeedsAGoodCheckout) {
    // cold, fall and flu have chances above 0, while rash has 0 and cough has no number, so three
    // types are left.
    const std::string chances = "patientChances = { cold = 3, fall = 1, flu = 2, rash = 0, cough = 'x' }";
    auto kind = [this] { return dynamic_cast<ScoreXHeartsForEachPatientTypeChallenge*>(challenge); };
    begin("{ class = 'ScoreXHeartsForEachPatientTypeChallenge', goal = 9, numHearts = 5, failable = true }", chances);
    ASSERT_TRUE(kind());
    EXPECT_EQ(challenge->getGoal(), 3) << "the types with a chance replace the goal";
    // 4 hearts is below numHearts 5, so nothing counts.
    challenge->onPatientCheckedOut(withHearts("ann", 4));
    EXPECT_EQ(challenge->getProgress(), 0) << "too few hearts";
    challenge->onPatientCheckedOut(withHearts("ann", 5));
    // Both are colds: each checkout adds to the progress, but only the cold type is crossed off,
    // leaving fall and flu.
    challenge->onPatientCheckedOut(withHearts("cy", 6));
    EXPECT_EQ(challenge->getProgress(), 2) << "every good checkout counts";
    EXPECT_EQ(kind()->getRemainingTypes().size(), 2);
    // Bo brings the progress to 3, equal to the goal, but the failable kind still needs a flu.
    challenge->onPatientCheckedOut(withHearts("bo", 8));
    EXPECT_FALSE(completed()) << "no flu yet";
    LuaVar(patient("ann")->getLuaTable())["traits"] = "flu";
    // Changing ann's traits in her Lua table makes her next checkout a flu, the last type left.
    challenge->onPatientCheckedOut(patient("ann"));
    EXPECT_TRUE(completed());

    // Not failable: the goal completes it, of whichever types.
    level = nullptr;
    begin("{ class = 'ScoreXHeartsForEachPatientTypeChallenge', numHearts = 5 }", chances);
    // Three colds reach the goal of 3, and without failable that is enough.
    for (int i = 0; i < 3; ++i) challenge->onPatientCheckedOut(withHearts("ann", 5));
    EXPECT_TRUE(completed());

    // A level without types: goal 0, done at the first checkout.
    for (const std::string& none : {std::string("patientChances = { cold = 0 }"), std::string()}) {
        level = nullptr;
        begin("{ class = 'ScoreXHeartsForEachPatientTypeChallenge', failable = true }", none);
        EXPECT_EQ(challenge->getGoal(), 0);
        challenge->onPatientCheckedOut(withHearts("ann", 0));
        EXPECT_TRUE(completed());
    }
}

TEST_F(ChallengeKindsTest, PatientsTurningBackWithHeartsLeftUseUpTheAllowance) {
    begin("{ class = 'NoTimeToWasteChallenge', goal = 4 }", "values = { closeDelay = 60000 }");
    // One tick shows the allowance: the progress starts at the goal and counts down.
    level->tick(16);
    EXPECT_EQ(challenge->getProgress(), 4) << "the allowance shown";
    // A patient leaving with true, a patient with no hearts left and a null patient use nothing
    // up.
    challenge->onPatientLeft(withHearts("ann", 2), true);
    challenge->onPatientLeft(withHearts("bo", 0), false);
    challenge->onPatientLeft(nullptr, false);
    EXPECT_EQ(challenge->getProgress(), 4) << "served, or no heart left";
    // Each patient turning back with hearts left uses one: 4 falls to 2.
    challenge->onPatientLeft(withHearts("ann", 1), false);
    challenge->onPatientLeft(withHearts("cy", 5), false);
    EXPECT_EQ(challenge->getProgress(), 2);
    // 2 of 4 is 0.5, above the 0.3 warning fraction; 1 of 4 is 0.25, below it.
    EXPECT_FALSE(challenge->isBarWarningShown()) << "half the allowance left";
    challenge->onPatientLeft(patient("cy"), false);
    EXPECT_EQ(challenge->getProgress(), 1);
    EXPECT_TRUE(challenge->isBarWarningShown()) << "below 0.3 of the goal";
    EXPECT_FALSE(failed());
    challenge->onPatientLeft(patient("cy"), false);
    // The last unit used brings the progress to 0 and fails the challenge.
    EXPECT_TRUE(failed());
    EXPECT_EQ(challenge->getProgress(), 0);
}

}  // namespace
