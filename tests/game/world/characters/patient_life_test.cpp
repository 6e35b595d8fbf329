// The patient's life in a running shift: the frame's way into the entrance
// queue or out of a full room (and back when a place frees up), the
// reactions to the states it enters with the challenge's hooks, the
// automatic walk to the checkout, the quick-assign bonus and its window,
// and the clicks with the entertainer selected or at the checkout; its
// hearts: gains flying into the bar, losses shown at once, the loss over
// time with its multipliers, short menu, drain and warning, and the heart
// for an entertainment.

#include <gtest/gtest.h>

#include <string>

#include "game/world/challenges/challenge.h"
#include "game/world/characters/health_sprite.h"
#include "game/world/characters/patient.h"
#include "game/world/characters/request_balloon.h"
#include "game/world/level/shift_fixture.h"
#include "game/world/stations/disease.h"
#include "game/world/stations/queue.h"
#include "game/world/stations/treatment_step.h"
#include "game/world/stations/work_station.h"
#include "game/world/tasks/exit_task.h"
#include "game/world/tasks/place_in_station_task.h"
#include "game/world/tasks/queue_task.h"
#include "game/sprites/timer.h"
#include "modifiers/modifier.h"

using namespace Kesh;

namespace {

// A challenge that notes the patients' hooks it hears.
struct PatientNotingChallenge : Challenge {
    // Gives "-" for a null node, so a hook called without a patient or station still leaves a mark
    // in the log.
    static std::string nameOf(GameNode* node) { return node ? node->getName().bytes() : std::string("-"); }
    // Each hook appends its word, the node's name and a semicolon, so a test compares the whole
    // ordered sequence of hooks heard against one string.
    void onPatientArrived(Patient* p) override { heard += "arrived " + nameOf(p) + ";"; }
    void onPatientEnteredQueue(Patient* p) override { heard += "queue " + nameOf(p) + ";"; }
    void onPatientAssigned(Station* s) override { heard += "assigned " + nameOf(s) + ";"; }
    void onPatientWaitingAtCheckout(Patient* p) override { heard += "checkout " + nameOf(p) + ";"; }
    // The heart count is logged as well, so a test sees the level's quickAssignBonus value (2 in
    // the quick-assign test) reach the hook.
    void onQuickAssignBonus(Patient* p, int hearts) override {
        heard += "bonus " + nameOf(p) + " " + std::to_string(hearts) + ";";
    }
    // " served" tells a patient leaving after treatment from one turned away at the entrance.
    void onPatientLeft(Patient* p, bool served) override {
        heard += "left " + nameOf(p) + (served ? " served;" : ";");
    }
    void onPatientEntertained(Patient* p) override { heard += "entertained " + nameOf(p) + ";"; }
    void onEntertainedAt(Object* s) override { heard += "at " + nameOf(s) + ";"; }
    // Static because the challenge is made by the registry from the Lua table and the tests hold
    // no pointer to it; SetUp clears it, since it outlives each test.
    static inline std::string heard;
};

class PatientLifeTest : public ShiftFixture::Test {
protected:
    void SetUp() override {
        ShiftFixture::Test::SetUp();
        registerRoomClasses();
        Disease::registerLuaClass(&app.lua());
        TreatmentStep::registerLuaClass(&app.lua());
        WorkStation::registerLuaClass(&app.lua());
        app.registry().registerShared<Disease>("Disease");
        app.registry().registerShared<TreatmentStep>("TreatmentStep");
        app.registry().registerNode<WorkStation>("WorkStation");
        app.registry().registerShared<PatientNotingChallenge>("PatientNotingChallenge");
        // Together with the profile's three fields below, this points the shift made by ward() at
        // the noting challenge; every expected hook string in the tests relies on it.
        run("challenges = { [2] = { [1] = { class = 'PatientNotingChallenge' } } }");
        profile->episode = 2;
        profile->shift = 2;
        profile->challenge = 1;
        // The static log keeps what earlier tests heard unless it is cleared here.
        PatientNotingChallenge::heard.clear();
    }
    // A running shift (with shop: its shop open) whose entrance queue has
    // the places given (Lua points), a checkout desk with one place, a
    // bench and a basin where patients are washed, with the keys and the
    // objects given.
    SmartPtr<GameLevel> ward(const std::string& places, const std::string& keys = "",
                             const std::string& objects = "", bool shop = false) {
        // getDifficultyValue returns its argument, so each value in "values" reaches the level as
        // written; the extra keys get a comma only when given, and the extra objects are spliced
        // in after the basin, so a caller passes whole table entries separated by commas.
        return create(std::string("{ noShop = ") + (shop ? "false" : "true") +
                      ", getDifficultyValue = function(self, value) return value end,"
                      " treatments = { wash = {} }, exitList = { { 2000, 2000 } }, " + keys + (keys.empty() ? "" : ",") +
                      " objects = { { class = 'QueueStation', name = 'enter_queue',"
                      "    queueDesc = { class = 'Queue', positions = { " +
                      places +
                      " } } },"
                      "  { class = 'QueueStation', name = 'checkout',"
                      "    queueDesc = { class = 'Queue', positions = { { { 500, 500 } } } } },"
                      "  { class = 'Station', name = 'bench', accessPos = { 70, 80 } },"
                      "  { class = 'WorkStation', name = 'basin', treatments = { 'wash' }, stationIcon = 'basin' }," +
                      objects + " } }");
    }
    // A patient with that many washes to go (no treatment for none), made
    // in the level's game layer.
    Patient* patient(GameLevel& level, const char* name, int steps = 1, const std::string& fields = "") {
        // Each step adds "'wash', ": two steps give "'wash', 'wash', ", and Lua accepts the
        // trailing comma.
        std::string todo;
        for (int i = 0; i < steps; ++i) todo += "'wash', ";
        SmartPtr<Patient> made = app.registry().createFromTable<Patient>(
            run(std::string("return { class = 'Patient', name = '") + name + "'" +
                (steps > 0 ? ", todo = { " + todo + "}" : "") + (fields.empty() ? "" : ", " + fields) + " }"));
        level.getGameLayer()->addChild(made.get());
        return made.get();
    }
    // Lists the kinds of the actor's pending tasks in the task system's order, each followed by a
    // space; an empty string means none, and a walk to the checkout reads "queue place ".
    static std::string tasksOf(GameLevel& level, Object* actor) {
        std::string out;
        for (const std::shared_ptr<Task>& task : level.getTaskSystem()->pendingTasks()) {
            if (task->getActor() != actor) continue;
            Task* t = task.get();
            out += dynamic_cast<QueueTask*>(t)              ? "queue "
                   : dynamic_cast<ExitTask*>(t)             ? "exit "
                   : dynamic_cast<PlaceInStationTask*>(t)   ? "place "
                                                            : "other ";
        }
        return out;
    }
    // Searches the level's children recursively; the result is null when the name is missing or
    // the node is not a Station.
    Station* station(GameLevel& level, const char* name) { return dynamic_cast<Station*>(level.findChild(name, true)); }
    // Runs the level's animations for dt ms.
    void animate(GameLevel& level, int dt) { level.getAnimationRoot()->tickChildren(dt, ++pass); }
    int pass = 0;
};

TEST_F(PatientLifeTest, ArrivingPatientsQueueOrLeaveAFullRoomAndTurnBackWhenAPlaceFreesUp) {
    // The entrance queue has one place, so once Ann takes it the room is full.
    SmartPtr<GameLevel> level = ward("{ { 10, 10 } }");
    Patient* ann = patient(*level, "ann");
    Patient* bob = patient(*level, "bob");
    Patient* cid = patient(*level, "cid", 2);
    // Of Cid's two washes the second is current, so his treatment counts as begun and he is not
    // sent out like Bob.
    cid->getDisease()->setCurrentStepIndex(1);
    Patient* dan = patient(*level, "dan", 0);
    ann->tick(16);
    EXPECT_EQ(ann->getState(), "walking to queue");
    EXPECT_TRUE(ann->getQueuePosition());
    EXPECT_FALSE(ann->getClickableFlag());
    EXPECT_EQ(tasksOf(*level, ann), "queue ");
    bob->tick(16);
    EXPECT_EQ(bob->getState(), "leavingOnEnter") << "the room is full before its treatment began";
    EXPECT_EQ(tasksOf(*level, bob), "exit ");
    cid->tick(16);
    EXPECT_EQ(cid->getState(), "unassigned") << "treatment begun: it tries again";
    dan->tick(16);
    EXPECT_EQ(dan->getState(), "unassigned") << "nothing left to treat and no automatic checkout";
    // Cid and Dan trigger no hook, and Bob's departure is logged as "left", without "served".
    EXPECT_EQ(PatientNotingChallenge::heard, "arrived ann;left bob;");

    // Ann's place frees up: Bob, walking out, turns back.
    ann->leaveQueuePosition();
    bob->tick(16);
    EXPECT_EQ(bob->getState(), "walking to queue");
    EXPECT_EQ(tasksOf(*level, bob), "queue ") << "the walk out is cancelled";

    // An entrance that lets nobody walk out removes a patient at once; one
    // leaving after being served walks out all the same.
    station(*level, "enter_queue")->luaMember("dontWalkToExit") = true;
    Patient* eve = patient(*level, "eve");
    eve->tick(16);
    EXPECT_TRUE(eve->isObsolete());
    EXPECT_EQ(tasksOf(*level, eve), "");
    // Fay has nothing to treat, so "leaving" means served: she still gets an exit task despite the
    // flag.
    Patient* fay = patient(*level, "fay", 0);
    fay->setState("leaving");
    EXPECT_FALSE(fay->isObsolete());
    EXPECT_EQ(tasksOf(*level, fay), "exit ");

    // Gil, whose own entrance is missing, walks on out when the level's
    // entrance has a place: he has no place to turn back to.
    station(*level, "enter_queue")->luaMember("dontWalkToExit") = false;
    // "side_door" names no object in this level, so Gil has no entrance of his own.
    Patient* gil = patient(*level, "gil", 1, "enter_queue = 'side_door'");
    gil->tick(16);
    EXPECT_EQ(gil->getState(), "leavingOnEnter");
    EXPECT_EQ(tasksOf(*level, gil), "exit ");
    bob->leaveQueuePosition();
    // A free place in the level's entrance must not draw Gil back, which the three checks after
    // the next tick confirm.
    ASSERT_TRUE(level->getEnterQueue()->getQueue()->findFreePosition());
    gil->tick(16);
    EXPECT_EQ(gil->getState(), "leavingOnEnter");
    EXPECT_FALSE(gil->getQueuePosition());
    EXPECT_EQ(tasksOf(*level, gil).find("queue"), std::string::npos);
}

TEST_F(PatientLifeTest, EachStateHasItsReaction) {
    SmartPtr<GameLevel> level = ward("{ { 10, 10 }, { 20, 20 } }");
    // The same bench serves every case; each case places its patient only when atBench is set and
    // takes it off again at the end.
    Station* bench = station(*level, "bench");
    struct Case {
        const char* state;
        bool atBench;
        bool clickable, barShown;
        const char* heard;
        bool balloon;  // the basin's station balloon
    } cases[] = {
        {"unassigned", false, false, false, "", false},
        {"unassigned", true, true, false, "assigned bench;", true},
        {"walking to queue", false, false, false, "arrived p;", false},
        {"waiting in queue", false, true, true, "queue p;", true},
        {"walking to checkout", false, false, false, "", false},
        {"waiting at checkout", false, true, false, "checkout p;", false},
        {"walking to station", false, false, false, "", false},
        {"drool", true, false, false, "assigned bench;", false},
        {"leaving", true, false, false, "assigned bench;left p served;", false},
        {"leavingOnEnter", false, false, false, "left p;", false},
    };
    for (const Case& c : cases) {
        Patient* p = patient(*level, "p");
        // The flag starts at the opposite of the expected value, so the check below passes only if
        // setState itself set it.
        p->setClickable(!c.clickable);
        PatientNotingChallenge::heard.clear();
        if (c.atBench) bench->place(p);
        // Made clickable again in every case so the drool case can show setState turning the
        // station's clicks off.
        bench->setClickable(true);
        // The warning is started before every state change, so the check below shows each state
        // stopping it.
        p->getHealthSprite()->startWarning();
        p->setState(c.state);
        EXPECT_EQ(p->getClickableFlag(), c.clickable) << c.state;
        EXPECT_EQ(p->getHealthSprite()->isVisible(), c.barShown) << c.state;
        EXPECT_FALSE(p->getHealthSprite()->isWarning()) << c.state << ": every state stops the warning";
        EXPECT_EQ(PatientNotingChallenge::heard, c.heard) << c.state;
        // With one wash left and the basin's stationIcon "basin", the image is the same in every
        // state.
        EXPECT_EQ(p->stationOverheadImage(), "basin:") << "the basin washes it";
        EXPECT_EQ(dynamic_cast<RequestBalloon*>(p->getOverhead()) != nullptr, c.balloon) << c.state;
        // The window opens only while waiting in the queue or when unassigned at a station.
        EXPECT_EQ(p->getQuickAssignTimer().isActive(),
                  std::string(c.state) == "waiting in queue" || (c.atBench && std::string(c.state) == "unassigned"))
            << c.state << ": the quick-assign window opens";
        if (std::string(c.state) == "drool") {
            EXPECT_FALSE(bench->getClickableFlag()) << "a drooling patient's station takes no clicks";
            EXPECT_TRUE(p->isWaitingForPickup());
        }
        if (c.atBench && std::string(c.state) == "leaving") {
            EXPECT_FALSE(bench->isOccupant(p)) << "it left the bench";
        }
        // Cleanup: the obsolete patient's hearts bar is checked to become obsolete too, and the
        // bench is left for the next case.
        p->setObsolete(true);
        EXPECT_TRUE(p->getHealthSprite()->isObsolete()) << "the bar goes with the patient";
        bench->leave(p);
    }
}

TEST_F(PatientLifeTest, WithAutoCheckoutAPatientWithNothingLeftWalksToTheDeskWhenItHasRoom) {
    // The desk has a single place (see ward), so only one patient at a time can walk to it.
    SmartPtr<GameLevel> level = ward("{ { 10, 10 } }", "autoCheckout = true");
    Station* desk = station(*level, "checkout");
    Station* bench = station(*level, "bench");
    Patient* ann = patient(*level, "ann", 0);
    Patient* bob = patient(*level, "bob", 0);
    // Ann sits at the bench with nothing to treat; being selected lets the test see the selection
    // cleared when she walks off.
    bench->place(ann);
    ann->setState("unassigned");
    EXPECT_FALSE(ann->getClickableFlag()) << "nothing left: the patient is not clickable at its station";
    level->setSelectedObject(ann);
    ann->tick(16);
    EXPECT_EQ(ann->getState(), "walking to checkout");
    EXPECT_TRUE(desk->isIncoming(ann));
    EXPECT_FALSE(bench->isOccupant(ann)) << "it leaves its station";
    EXPECT_EQ(level->getSelectedObject(), nullptr);
    // The walk to the desk is a queue task followed by a place task.
    EXPECT_EQ(tasksOf(*level, ann), "queue place ");
    bob->tick(16);
    EXPECT_EQ(bob->getState(), "unassigned") << "the desk is full";
    EXPECT_EQ(tasksOf(*level, bob), "");
    // Collapsing the desk's queue makes it wait there, its hearts bar
    // narrower than the desk's places are apart (120 units), and as wide
    // as before once it leaves.
    HealthSprite* hearts = ann->getHealthSprite();
    auto span = [hearts] { return hearts->getIcon(7)->getX() - hearts->getIcon(0)->getX(); };
    EXPECT_FLOAT_EQ(span(), 120.0f) << "walking to the desk";
    // collapseQueue returns false here, and the patient ends in "waiting at checkout" with the bar
    // narrowed from 120 to 70 units.
    EXPECT_FALSE(ann->collapseQueue());
    EXPECT_EQ(ann->getState(), "waiting at checkout");
    EXPECT_FLOAT_EQ(span(), 70.0f);
    ann->setState("leaving");
    EXPECT_FLOAT_EQ(span(), 120.0f);
}

TEST_F(PatientLifeTest, TheQuickAssignBonusComesOnceWithinTheWindowWhichStandsStillInStoriesAndMinigames) {
    // A window of 1000 ms and a bonus of 2 hearts; four queue places leave room for a new patient
    // in each case, since each one gives up its place at the end.
    SmartPtr<GameLevel> level = ward("{ { 10, 10 }, { 20, 20 }, { 30, 30 }, { 40, 40 } }",
                                     "values = { quickAssignBonusDuration = 1000, quickAssignBonus = 2 }");
    struct Case {
        const char* what;
        int story, minigames;
        int waited;
        bool introduced;
        const char* heard;
    } cases[] = {
        {"within the window", 0, 0, 999, true, "bonus p 2;"},
        {"the window expired", 0, 0, 1000, true, ""},
        {"the window stood still in a story", 1, 0, 5000, true, "bonus p 2;"},
        {"and while a minigame was open", 0, 1, 5000, true, "bonus p 2;"},
        {"before the introduction", 0, 0, 0, false, ""},
    };
    for (const Case& c : cases) {
        // A nil introductions table lets the bonus through; one holding a quickBonusses entry
        // suppresses it.
        run(c.introduced ? "desc.introductions = nil" : "desc.introductions = { quickBonusses = { ep = 9 } }");
        level->luaMember("introductions") = run("return desc.introductions");
        Patient* p = patient(*level, "p");
        p->setState("waiting in queue");
        level->setStoryDepth(c.story);
        if (c.minigames) level->minigameOpened();
        // In the story and minigame cases the 5000 ms tick happens while the window stands still,
        // so the bonus is still paid afterwards.
        p->tick(c.waited);
        level->setStoryDepth(0);
        if (c.minigames) level->minigameClosed();
        // Cleared only once: the second state change below must leave the same string, which shows
        // the bonus is not logged again.
        PatientNotingChallenge::heard.clear();
        p->setState("walking to station");
        EXPECT_EQ(PatientNotingChallenge::heard, c.heard) << c.what;
        p->setState("walking to station");
        EXPECT_EQ(PatientNotingChallenge::heard, c.heard) << c.what << ": one bonus a window";
        // Giving up the queue place keeps the entrance from filling across cases.
        p->setObsolete(true);
        p->leaveQueuePosition();
    }
}

TEST_F(PatientLifeTest, TheQuickAssignWindowAndTheShortRequestStandWhileTheShiftWaitsForItsStart) {
    struct Case {
        const char* what;
        bool shop;
        const char* animation;  // the start animation queued
        int phase;
        bool stands;
    } cases[] = {
        {"the shop open", true, "", GameLevel::kPhaseShop, true},
        {"the start animation playing", false, "start", GameLevel::kPhaseStartAnimation, true},
        {"the shift running", false, "", GameLevel::kPhaseShift, false},
    };
    ShiftFixture::ShiftTasks::made = {"start"};
    for (const Case& c : cases) {
        // A queued "start" animation makes the level begin in its start-animation phase, checked
        // by the ASSERT below.
        profile->queuedAnimation = c.animation;
        SmartPtr<GameLevel> level = ward("{ { 10, 10 } }", "showMenuForShortTimeDuration = 500", "", c.shop);
        ASSERT_EQ(level->getPhase(), c.phase) << c.what;
        Patient* p = patient(*level, "p");
        p->setState("waiting in queue");
        // A balloon with its request shown lets the test see the short request, 500 ms long, kept
        // or ended across two ticks of 300 ms.
        SmartPtr<RequestBalloon> balloon(new RequestBalloon(2, 4));
        p->setOverhead(balloon, nullptr, PointF(), "", SpriteExt::PopNever);
        balloon->setRequestShown(true);
        p->tick(300);
        // When the shift is running, the first 300 ms both advances the window to 300 and brings
        // the countdown from 500 down to 200; the second tick then passes 500 ms and hides the
        // request.
        EXPECT_EQ(p->getQuickAssignTimer().time(), c.stands ? 0 : 300) << c.what;
        EXPECT_EQ(p->getShortMenuCountdown(), c.stands ? 500 : 200) << c.what;
        p->tick(300);
        EXPECT_EQ(balloon->isRequestShown(), c.stands) << c.what << ": the short request's 500 ms";
    }
}

TEST_F(PatientLifeTest, ClicksGoToTheStationWithTheEntertainerSelectedAndToTheDeskAtTheCheckout) {
    // The clown's init registers it as the level's entertainer; the couch entertains at x 5 and
    // the desk, set below, at x 6, so the clown's task position tells which station it was sent
    // to.
    SmartPtr<GameLevel> level =
        ward("{ { 10, 10 } }", "",
             "{ class = 'StationaryCharacter', name = 'clown', init = function(self) level.entertainer = self end },"
             "{ class = 'Station', name = 'couch', entertainPosition = { 5, 5 } },"
             "{ class = 'QueueStation', name = 'cash', onClick = function(self) clicked = true return true end }");
    station(*level, "checkout")->setEntertainPosition(PointF(6, 6));
    Patient* ann = patient(*level, "ann");
    Object* clown = level->findObject("clown", true);
    // Returns the x of the clown's last pending task as text, or "" when it has none.
    auto entertaining = [&]() {
        std::string at;
        for (const std::shared_ptr<Task>& task : level->getTaskSystem()->pendingTasks())
            if (task->getActor() == clown) at = std::to_string(int(task->getWorkTarget().getPosition().x));
        return at;
    };
    struct Case {
        const char* what;
        const char* station;
        bool clownSelected;
        const char* state;
        bool taken;
        const char* entertainedAt;  // the x of the clown's last task
        bool clicked;               // the cash desk's group heard it
        bool selected;
    } cases[] = {
        {"the entertainer goes to the patient's station", "couch", true, "waiting in station", true, "5", false, false},
        {"or to the desk", nullptr, true, "waiting in queue", true, "6", false, false},
        {"at the checkout the station's group gets it", "cash", false, "waiting at checkout", false, "", true, false},
        {"or the desk, which has nobody to send", nullptr, false, "waiting at checkout", false, "", false, false},
        {"otherwise the patient is selected", nullptr, false, "waiting in queue", false, "", false, true},
    };
    for (const Case& c : cases) {
        run("clicked = false");
        // Clearing the clown's tasks and Ann's selection before each case means only this case's
        // click is measured.
        level->getTaskSystem()->cancelTasksFor(clown, false);
        ann->setSelected(false);
        if (c.station) station(*level, c.station)->place(ann);
        ann->setState(c.state);
        level->setSelectedObject(c.clownSelected ? clown : nullptr);
        // onClick's result says whether the click was taken; only the cases that send the clown
        // report true.
        EXPECT_EQ(ann->onClick(), c.taken) << c.what;
        EXPECT_EQ(entertaining(), c.entertainedAt) << c.what;
        EXPECT_EQ(run("return clicked").toBool(), c.clicked) << c.what;
        EXPECT_EQ(level->getSelectedObject() == ann, c.selected) << c.what;
        EXPECT_EQ(ann->isSelected(), c.selected) << c.what;
        if (c.station) station(*level, c.station)->leave(ann);
    }
}

TEST_F(PatientLifeTest, GainsFlyInHeartByHeartAndLossesShowAtOnce) {
    SmartPtr<GameLevel> level = ward("{ { 10, 10 } }");
    // Hearts cap at 9: 7 + 3 applies 2; with noGold 8 + 1 applies none; 1 - 2 stops at 0; and a
    // patient at 9 hearts loses none to -3.
    struct Case {
        int start;
        const char* fields;
        int delta, applied;
        int shownAtOnce, shownAfter500, shownAfter800;
        const char* trail;
    } cases[] = {
        {7, "", 3, 2, 7, 8, 9, "got_gold_heart_trail"},
        {5, "", 1, 1, 5, 6, 6, "got_heart_trail"},
        {8, "noGold = true", 1, 0, 8, 8, 8, ""},
        {1, "", -2, -1, 0, 0, 0, "lost_heart_trail"},
        {9, "", -3, 0, 9, 9, 9, ""},
    };
    for (const Case& c : cases) {
        const std::string fields = "hearts = " + std::to_string(c.start) + (*c.fields ? ", " : "") + c.fields;
        Patient* p = patient(*level, "p", 1, fields);
        EXPECT_EQ(p->addHearts(c.delta), c.applied) << fields << " + " << c.delta;
        EXPECT_EQ(p->getHearts(), c.start + c.applied) << fields;
        EXPECT_EQ(p->getShownHearts(), c.shownAtOnce) << fields;
        // A gain shows nothing for 499 ms; the first heart lands at 500 ms and, for 7 + 2, the
        // second has landed by 800 ms, while a loss is shown at once.
        animate(*level, 499);
        EXPECT_EQ(p->getShownHearts(), c.shownAtOnce) << fields << ": a heart flies 500 ms";
        animate(*level, 1);
        EXPECT_EQ(p->getShownHearts(), c.shownAfter500) << fields;
        animate(*level, 300);
        EXPECT_EQ(p->getShownHearts(), c.shownAfter800) << fields;
        EXPECT_EQ(p->getHealthSprite()->getHearts(), c.shownAfter800) << fields << ": the bar shows them";
        // The trail is checked only when hearts changed: reaching 9 uses the gold trail.
        EXPECT_EQ(c.applied == 0 ? std::string() : p->getTrailParticle().bytes(), c.trail) << fields;
        // Reaching 0 hearts puts the patient into "drool".
        EXPECT_EQ(p->getState(), c.start + c.applied == 0 ? "drool" : "unassigned") << fields;
        p->setObsolete(true);
    }
}

TEST_F(PatientLifeTest, TheDropCountsTheFrameTimesItsFactorsRoundedHalfToEvenAndHostileFactorsStopIt) {
    SmartPtr<GameLevel> level = ward("{ { 10, 10 } }");
    Station* bench = station(*level, "bench");
    struct Case {
        const char* own;      // the patient's "healthDropMultiplier"
        const char* station;  // the bench's, nil for none
        int dt;
        int counted;
    } cases[] = {
        {"2", "1.5", 10, 30},  {"1", "nil", 16, 16},    {"0.5", "nil", 5, 2},       {"0.5", "nil", 7, 4},
        {"0/0", "nil", 16, 0}, {"1", "0/0", 16, 0},     {"-2", "nil", 16, 0},      {"1", "-1", 16, 0},
        {"0", "1/0", 16, 0},   {"1e30", "nil", 16, 1000000}, {"1/0", "2", 16, 1000000},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.own) + " x " + c.station + ", " + std::to_string(c.dt) + " ms";
        // An interval of 1000000 ms keeps an ordinary step from costing a heart; only a product of
        // 1e30 or infinity reaches it.
        Patient* p = patient(*level, "p", 1, "hearts = 5, healthDropTime = 1000000");
        setGlobal("p", p->getLuaTable());
        run(std::string("p.healthDropMultiplier = ") + c.own);
        // A nil station factor leaves an empty table, and only the patient's factor applies.
        bench->luaMember("valueMultipliers") = run(std::string("return { healthDropMultiplier = ") + c.station + " }");
        bench->place(p);
        p->setState("waiting in station");
        p->tick(c.dt);
        // The most a step counts is the whole interval: the heart goes.
        EXPECT_EQ(p->getHearts(), c.counted >= 1000000 ? 4 : 5) << what;
        EXPECT_EQ(p->getHeartDropTimer().time(), c.counted >= 1000000 ? 0 : c.counted) << what;
        bench->leave(p);
        p->setObsolete(true);
    }
}

TEST_F(PatientLifeTest, WaitingCostsAHeartEachIntervalWithTheShortMenuTheDrainAndTheWarning) {
    SmartPtr<GameLevel> level = ward("{ { 10, 10 } }",
                                     "showMenuForShortTimeDuration = 500, values = { heartDropTime = 6000,"
                                     " healthDropWarning = 1500 }");
    // Nothing to treat: it waits unassigned.
    Patient* p = patient(*level, "p", 0, "hearts = 4, healthDropTime = 4000");
    // The level's 6000 ms plus the patient's 4000 ms make an interval of 10000 ms.
    EXPECT_EQ(p->getHeartDropTimer().getDuration(), 10000) << "the level's part and the patient's";
    SmartPtr<RequestBalloon> balloon(new RequestBalloon(2, 4));
    p->setOverhead(balloon, nullptr, PointF(), "", SpriteExt::PopNever);
    balloon->setRequestShown(false);
    struct Step {
        int dt;
        int hearts;
        float drain;
        bool warning, requestShown;
    } steps[] = {
        {2000, 4, 0.0f, false, false}, {4000, 4, 0.5f, false, false}, {2600, 4, 0.825f, true, false},
        {1400, 3, 0.0f, false, true},  {300, 3, 0.0f, false, true},   {200, 3, 0.0f, false, false},
    };
    int at = 0;
    for (const Step& s : steps) {
        at += s.dt;
        p->tick(s.dt);
        // Stopping the warning and ticking 0 ms means isWarning reports what a tick turns on
        // again, not a warning left over from an earlier step.
        p->getHealthSprite()->stopWarning();
        // At 10000 ms a heart goes and the drain starts again at 0; the request shows at 10000 and
        // 10300 ms and is hidden by 10500 ms.
        p->tick(0);
        EXPECT_EQ(p->getHearts(), s.hearts) << at << " ms";
        EXPECT_NEAR(p->getHealthSprite()->lastShownIcon()->getDrainFraction(), s.drain, 1e-4) << at << " ms";
        EXPECT_EQ(p->getHealthSprite()->isWarning(), s.warning) << at << " ms";
        EXPECT_EQ(balloon->isRequestShown(), s.requestShown) << at << " ms: the request after a loss, 500 ms";
    }
    EXPECT_EQ(p->getShortMenuCountdown(), 500) << "reloaded for the next loss";

    // What stops the drop: a story, 3 hearts at the checkout, the golden
    // heart, "dropHealth" false, a walk.
    level->setStoryDepth(1);
    // No time counts during a story: the timer stays at the 500 ms left over from 10500.
    p->tick(5000);
    level->setStoryDepth(0);
    EXPECT_EQ(p->getHeartDropTimer().time(), 500);
    struct Stop {
        int hearts;
        const char* state;
        bool drops;
    } stops[] = {{3, "waiting at checkout", false}, {4, "waiting at checkout", true}, {9, "waiting in queue", false},
                 {5, "walking to station", false},  {5, "paying", true}};
    // Three hearts at the checkout do not drop while four do; nine hearts in the queue do not
    // drop; a walk does not drop; paying does; and setDropHealth(false) stops any of these.
    for (const Stop& s : stops) {
        Patient* q = patient(*level, "q", 1, "hearts = " + std::to_string(s.hearts));
        q->setState(s.state);
        EXPECT_EQ(q->isHealthDropping(), s.drops) << s.hearts << " " << s.state;
        q->setDropHealth(false);
        EXPECT_FALSE(q->isHealthDropping());
        q->setObsolete(true);
    }
}

TEST_F(PatientLifeTest, AnEntertainmentEndsWithAHeartAndTheChallengeHearsOfIt) {
    SmartPtr<GameLevel> level = ward("{ { 10, 10 } }");
    Station* bench = station(*level, "bench");
    Patient* p = patient(*level, "p", 1, "hearts = 5");
    bench->place(p);
    PatientNotingChallenge::heard.clear();
    // Using the bench as the entertainer and then clearing it gains a heart, 5 to 6, and fires
    // both entertainment hooks in order.
    p->setEntertainer(level->findObject("bench", true));
    p->clearEntertainer();
    EXPECT_EQ(p->getHearts(), 6);
    EXPECT_EQ(p->getEntertainer(), nullptr);
    EXPECT_EQ(PatientNotingChallenge::heard, "entertained p;at bench;");
    // Leaving the station lets the entertainer go without a heart.
    p->setEntertainer(level->findObject("bench", true));
    // Leaving the station clears the entertainer without the heart, so the count stays at 6.
    bench->leave(p);
    EXPECT_EQ(p->getHearts(), 6);
    EXPECT_EQ(p->getEntertainer(), nullptr);
}

}  // namespace
