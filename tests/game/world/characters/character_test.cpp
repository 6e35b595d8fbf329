// Characters: the setup from the character types, where a character
// stands (its anchor at the bottom centre, lowered by its floor), the
// facing from scripts and its part in the appearance (a walk keeps its step
// when turning), the walk speed, the state and what it tells, queue places
// entered, held, collapsed once a stay and given up, named values stacked
// from the station, the chair and the queue station, the shadow a level
// switches off, and clones.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "game/world/characters/character.h"
#include "game/world/level/base_level.h"
#include "game/world/stations/disease.h"
#include "game/world/stations/queue.h"
#include "game/world/stations/queue_position.h"
#include "game/world/stations/queue_station.h"
#include "game/world/stations/station.h"
#include "game/world/tasks/queue_task.h"
#include "graphics/image.h"
#include "game/world/tasks/tasks_fixture.h"

using namespace Kesh;

namespace {

// A character of base "nurse" whose walk pictures exist for every facing:
// 8 frames facing down, 12 otherwise. It counts its state changes.
class StepWalker : public Character {
public:
    // The section "ward" is the only one whose walk pictures the lookups below report as present.
    StepWalker() {
        setSection("ward");
        setBase("nurse");
    }
    // Only names containing "walk" resolve, so a walk animation exists for every facing and every
    // other look is reported as absent.
    bool resolveResourceName(const utf8string& name, const utf8string& section) override {
        return section == "ward" && name.contains("walk");
    }
    std::shared_ptr<Image> findImage(const utf8string& fullName) override {
        // A name containing "down" gets 8 frames and any other name gets 12, so turning away from
        // down changes the frame count that the facing test checks.
        const int frames = fullName.contains("down") ? 8 : 12;
        auto img = std::make_shared<Image>();
        img->createFrames(frames);
        // The frames sit side by side, each 8 units wide, so each frame has its own geometry.
        for (int i = 0; i < frames; ++i)
            img->frames[i]->setGeometry(Rectangle_t<int>(i * 8, 0, 8, 8), Point_t<int>(), Point_t<int>(),
                                        Point_t<int>());
        return img;
    }
    // Each call is recorded as "old>new " before the base class handles it, so the state test sees
    // repeated and empty states in the order they arrived.
    void onStateChanged(const utf8string& state, const utf8string& old) override {
        told += std::string(old.c_str()) + ">" + state.c_str() + " ";
        Character::onStateChanged(state, old);
    }
    std::string told;
};

class CharacterTest : public TasksFixture::Test {
protected:
    void SetUp() override {
        TasksFixture::Test::SetUp();
        QueueTask::registerLuaClass(&app.lua());
        Disease::registerLuaClass(&app.lua());
        app.registry().registerShared<Disease>("Disease");
        app.registry().registerNode<Character>("Character");
        run("level.getDifficultyValue = function(self, value) return value end");
    }
    // The character goes into the game layer at (x, y), and its Lua table is published under its
    // own name so scripts can refer to it.
    Character* character(const char* name, float x = 0, float y = 0) {
        Character* c = add<Character>(name, x, y);
        setGlobal(name, c->getLuaTable());
        return c;
    }
};

TEST_F(CharacterTest, TheSetupMergesTheCharacterTypesAndMakesTheTreatmentPlan) {
    run("characterTypes = { default = { walkSpeed = 300, skinTone = 'dark' },"
        "  porter = { walkSpeed = 450, verticalWalkMultiplier = 0.5 } }");
    SmartPtr<Character> porter = app.registry().createFromTable<Character>(
        run("return { class = 'Character', traits = 'porter', direction = 'right', todo = { 'wash', 'rest' } }"));
    ASSERT_TRUE(porter);
    EXPECT_EQ(porter->getDirection(), 3);
    EXPECT_EQ(porter->getVerticalWalkMultiplier(), 0.5f);
    EXPECT_EQ(porter->getWalkSpeed(), 450) << "the type before the default";
    EXPECT_EQ(porter->getSection(), "porter");
    ASSERT_TRUE(porter->getDisease());
    setGlobal("porter", porter->getLuaTable());
    EXPECT_TRUE(run("return porter.disease.steps[2] == 'rest'").toBool());

    struct Case {
        const char* setup;
        int direction;
        bool disease;
    } cases[] = {
        {"{ class = 'Character', traits = 'nobody', direction = 2 }", 2, false},
        {"{ class = 'Character', direction = 'sideways', todo = { class = 'Nothing' } }", 0, false},
        {"{ class = 'Character', direction = 1e12, todo = { steps = {} } }", 0, true},
        {"{ class = 'Character', direction = -1 }", 0, false},
    };
    for (const Case& c : cases) {
        SmartPtr<Character> made = app.registry().createFromTable<Character>(run(std::string("return ") + c.setup));
        ASSERT_TRUE(made) << c.setup;
        EXPECT_EQ(made->getDirection(), c.direction) << c.setup;
        EXPECT_EQ(made->getDisease() != nullptr, c.disease) << c.setup;
        EXPECT_EQ(made->getWalkSpeed(), 300) << c.setup << ": the default type";
    }
    // Each character changes its own value tables.
    SmartPtr<Character> other = app.registry().createFromTable<Character>(
        run("characterTypes.default.valueAdders = { walkSpeed = 5 } return { class = 'Character' }"));
    setGlobal("other", other->getLuaTable());
    run("other.valueAdders.walkSpeed = 100");
    EXPECT_TRUE(run("return characterTypes.default.valueAdders.walkSpeed == 5").toBool());
}

TEST_F(CharacterTest, ACharacterStandsOnTheBottomCentreLoweredByItsFloor) {
    SmartPtr<Character> character(new Character());
    EXPECT_TRUE(character->isCharacter());
    EXPECT_FALSE(SmartPtr<Object>(new Object())->isCharacter());
    // A size of 40 x 60 gives the custom anchor (20, 60 + floor): half the width across, and the
    // full height lowered by the floor.
    character->setSize(40, 60);
    character->onFloorChanged(0);
    EXPECT_EQ(character->anchor.mode, AnchorCustom);
    EXPECT_EQ(character->anchor.point, PointF(20, 60 + character->getFloor()));
    character->setName("nurse");
    // The character can be found by name only once it is in the game layer.
    level->getGameLayer()->addChild(character.get());
    EXPECT_EQ(level->findCharacter("nurse", true), character.get());
}

TEST_F(CharacterTest, ScriptsTurnTheCharacterByNameOrNumberAndNothingElse) {
    Character* nurse = character("nurse");
    struct Case {
        const char* value;
        int direction;
    } cases[] = {
        {"'left'", 1}, {"2.9", 2}, {"'right'", 3}, {"-1", 3},       {"1e12", 3},
        {"0/0", 3},    {"4", 3},   {"'sideways'", 3}, {"true", 3}, {"0", 0},
    };
    for (const Case& c : cases) {
        run(std::string("nurse.direction = ") + c.value);
        EXPECT_EQ(nurse->getDirection(), c.direction) << c.value;
    }
    // Reading the facing back from a script gives its name, not its number.
    EXPECT_EQ(run("return nurse.direction").toString(), "down");
    // Out of range natively, 7 ends at 0, which is also the facing before the call.
    nurse->setDirection(7);
    EXPECT_EQ(nurse->getDirection(), 0) << "natively too";
    run("nurse.direction = 'up'");
    // writeSetup stores the facing by name, so a saved setup reads 'up' rather than 2.
    const LuaVar written = nurse->writeSetup(run("return {}"));
    EXPECT_EQ(written.get("direction").toString(), "up");
}

TEST_F(CharacterTest, StandingAtASpotItFacesTowardTheViewsMiddle) {
    // The middle is half the window width. Every x up to and including it faces right (3), and any
    // x beyond it faces left (1).
    const float middle = BaseLevel::windowSize().x * 0.5f;
    const std::pair<float, int> cases[] = {{-5, 3}, {0, 3}, {middle - 1, 3}, {middle, 3}, {middle + 1, 1}, {1e30f, 1}};
    for (const auto& [x, direction] : cases) EXPECT_EQ(Character::directionTowardViewMiddle(x), direction) << x;
}

TEST_F(CharacterTest, TheFacingIsPartOfTheLookAndAWalkKeepsItsStepWhenTurning) {
    SmartPtr<StepWalker> walker(new StepWalker());
    // StepWalker starts facing down, so the walk has 8 frames.
    walker->playAnimationNamed("walk", -1, Animation::Stay, -1.0f, false);
    ASSERT_EQ(walker->getFrameCount(), 8);
    walker->setFrame(3);
    // Turning keeps the step's place in the cycle: frame 3 of 8 becomes frame 4 of 12.
    walker->setDirection(3);
    EXPECT_EQ(walker->getFrameCount(), 12);
    EXPECT_EQ(walker->getFrame(), 4) << "3/7 of the way through 12 frames";

    AppearanceParts parts;
    // With the character selected, the parts include both its facing name and "sel".
    walker->setSelected(true);
    walker->collectAppearances("walk", parts);
    std::string names;
    for (const AppearancePart& part : parts.parts) names += std::string(part.value.c_str()) + " ";
    EXPECT_NE(names.find("right "), std::string::npos) << names;
    EXPECT_NE(names.find("sel "), std::string::npos) << names;
}

TEST_F(CharacterTest, TheWalkSpeedFollowsTheFacingAndIsNeverBelowOne) {
    Character* nurse = character("nurse");
    // With a vertical multiplier of 0.5, a speed of 600 halves to 300 facing down (0) or up (2)
    // and stays 600 facing left or right. A halved 1 and a negative -50 are both raised to 1.
    nurse->setVerticalWalkMultiplier(0.5f);
    struct Case {
        const char* speed;
        int direction;
        float expected;
    } cases[] = {
        {"600", 0, 300}, {"600", 2, 300}, {"600", 1, 600}, {"600", 3, 600},
        {"1", 0, 1},     {"-50", 1, 1},
        {"0/0", 3, 600},  // no number: left out, the default walks
    };
    for (const Case& c : cases) {
        run(std::string("nurse.walkSpeed = ") + c.speed);
        nurse->setDirection(c.direction);
        EXPECT_EQ(nurse->getWalkSpeed(), c.expected) << c.speed << " facing " << c.direction;
    }
    // While the lock handle lives, animationWalkSpeed (200) replaces the computed speed. The
    // handle ends with the test.
    run("nurse.walkSpeed = 600 nurse.animationWalkSpeed = 200");
    const LockHandle held = nurse->lock();
    EXPECT_EQ(nurse->getWalkSpeed(), 200) << "while a scripted animation holds it";
}

TEST_F(CharacterTest, AKeptWalkSpeedIsReadAgainWhenAnythingItIsMadeOfChanges) {
    auto* station = add<Station>("station", 0, 0);
    setGlobal("station", station->getLuaTable());
    // These give the worked results below: the station's multiplier of 4 turns 100 into 400, the
    // metatable answers 2 for any key, and the adders add 20.
    run("station.valueMultipliers = { walkSpeed = 4 }"
        "double = { __index = function() return 2 end } adders = { walkSpeed = 20 }");
    LuaVar globals = app.lua().getGlobals();
    LockHandle held;
    // Each case: a new walker with the setup, read twice (the second time
    // kept: the level's reading of the values is not asked again), then the
    // change and the speed it gives.
    struct Case {
        const char* what;
        const char* setup;
        std::function<void(Character*)> change;
        float speed;
    } cases[] = {
        {"the level's value, changed in place by a script", "walker.walkSpeed = nil level.values = { walkSpeed = 100 }",
         [&](Character*) { run("level.values.walkSpeed = 50"); }, 50},
        {"the level's value, written in place by the game",
         "walker.walkSpeed = nil level.values = { walkSpeed = 100 }",
         [&](Character*) { level->getLuaTable().get("values")["walkSpeed"].assignNumber(30); }, 30},
        {"the walker's field, by a script", "", [&](Character*) { run("walker.walkSpeed = 40"); }, 40},
        {"the walker's field, by the game", "", [&](Character* c) { (*c)["walkSpeed"].assignNumber(25); }, 25},
        {"a rule of the walker's, stored raw by the game", "",
         [&](Character* c) { c->getLuaTable().rawSetField("valueAdders", globals.get("adders")); }, 120},
        {"a rule of the level's, whose metatable the game sets", "level.valueMultipliers = {}",
         [&](Character*) { level->getLuaTable().get("valueMultipliers").setMetatable(globals.get("double")); }, 200},
        {"a global that the level's reading uses, set by a script", "",
         [&](Character*) { run("factor = 3"); }, 300},
        {"the hold of a scripted animation", "walker.animationWalkSpeed = 70",
         [&](Character* c) { held = c->lock(); }, 70},
        {"a station", "", [&](Character* c) { station->place(c); }, 400},
    };
    for (const Case& c : cases) {
        // Each case starts clean. The level has no values or multipliers, factor is 1, and
        // getDifficultyValue counts its calls in "calls" and multiplies by factor.
        run("level.values = nil level.valueMultipliers = nil factor = 1 calls = 0 "
            "level.getDifficultyValue = function(self, value) calls = calls + 1 return value * factor end");
        Character* walker = character("walker");
        run(std::string("walker.walkSpeed = 100 ") + c.setup);
        // The first read computes the speed, and the second must not ask the level again, so
        // "calls" must stay the same. Only then does the change show whether the kept value is
        // dropped.
        EXPECT_EQ(walker->getWalkSpeed(), 100) << c.what;
        const double calls = globals.rawGetField("calls").toNumber();
        EXPECT_EQ(walker->getWalkSpeed(), 100) << c.what;
        EXPECT_EQ(globals.rawGetField("calls").toNumber(), calls) << c.what << ": kept";
        // Worked results: the raw adders give 100 + 20 = 120, the doubling metatable gives 100 x 2
        // = 200, factor 3 gives 300, and the station's multiplier of 4 gives 400.
        c.change(walker);
        EXPECT_EQ(walker->getWalkSpeed(), c.speed) << c.what;
        // The lock is released and the station left, so the next case's new walker starts with no
        // hold and no station.
        held = LockHandle();
        if (walker->getStation()) walker->leaveStation();
    }
}

TEST_F(CharacterTest, AStateIsToldEvenWhenUnchangedAndSwitchesTheIdleAnimations) {
    SmartPtr<StepWalker> nurse(new StepWalker());
    setGlobal("nurse", nurse->getLuaTable());
    // The same state is set twice, once through setState and once through the field, and each time
    // is recorded, the second as "walking to station>walking to station".
    run("nurse:setState('walking to station') nurse.state = 'walking to station'");
    EXPECT_FALSE(nurse->getIdleTimer().isActive()) << "busy";
    // The change to the empty state is missing from the record below, yet the state reads empty,
    // so "unassigned" is recorded with an empty old state.
    nurse->setState("");
    EXPECT_EQ(nurse->getState(), "");
    nurse->setState("unassigned");
    // The idle timer runs only once the character is unassigned, not while it is busy walking.
    EXPECT_TRUE(nurse->getIdleTimer().isActive());
    EXPECT_EQ(nurse->told, ">walking to station walking to station>walking to station >unassigned ");
    EXPECT_EQ(run("return nurse:getState()").toString(), "unassigned");
}

TEST_F(CharacterTest, AQueuePlaceIsEnteredHeldCollapsedOnceAStayAndGivenUp) {
    auto queue = std::make_shared<Queue>();
    setGlobal("q", queue->getLuaTable());
    // There is one line of three places, at x = 10, 20 and 30. Entering takes the first free
    // place, and each entry leaves a pending task; the second one is a QueueTask.
    run("q.positions = { { { 10, 0 }, { 20, 0 }, { 30, 0 } } }");
    queue->loadPositions();
    const auto& line = queue->getPositions()[0];
    Character* first = character("first");
    Character* second = character("second");
    EXPECT_TRUE(first->enterQueue(queue.get()));
    EXPECT_TRUE(run("return second:enterQueue(q)").toBool());
    EXPECT_EQ(first->getQueuePosition(), line[0]);
    EXPECT_EQ(line[1]->getCharacter(), second);
    ASSERT_EQ(system->pendingTasks().size(), 2);
    EXPECT_TRUE(dynamic_cast<QueueTask*>(system->pendingTasks()[1].get()));

    // Collapsing moves the second up once a stay.
    queue->setCollapse(true);
    // With collapse on, the first leaving frees the front place. After collapseQueue, the second
    // holds the front and counts as collapsed.
    first->leaveQueuePosition();
    EXPECT_EQ(line[0]->getCharacter(), nullptr);
    EXPECT_FALSE(second->collapseQueue());
    EXPECT_EQ(second->getQueuePosition(), line[0]);
    EXPECT_TRUE(second->isQueueCollapsed()) << "kept when the queue moves it";
    first->setQueuePosition(line[1]);
    first->leaveQueuePosition();
    // Moving to another place without leaving keeps the collapsed mark, so no second collapse
    // happens in the same stay.
    second->setQueuePosition(line[2]);
    second->collapseQueue();
    EXPECT_EQ(second->getQueuePosition(), line[2]) << "collapsed once already";
    // Leaving clears the mark, so the next stay collapses to the front again.
    second->leaveQueuePosition();
    EXPECT_FALSE(second->isQueueCollapsed());
    second->setQueuePosition(line[2]);
    second->collapseQueue();
    EXPECT_EQ(second->getQueuePosition(), line[0]) << "a new stay collapses again";

    // A full queue refuses; a position's holder leaves when it is cleared.
    character("third")->enterQueue(queue.get());
    character("fourth")->enterQueue(queue.get());
    EXPECT_FALSE(character("fifth")->enterQueue(queue.get()));
    // Clearing the front place also drops the second's own link to it.
    line[0]->clearOccupant();
    EXPECT_EQ(second->getQueuePosition(), nullptr);
}

TEST_F(CharacterTest, NamedValuesStackTheLevelTheStationTheChairAndTheQueueStation) {
    SmartPtr<Object> chair(add<Object>("chair", 10, 0));
    app.registry().registerShared<Queue>("Queue");
    auto* waiting = add<QueueStation>("waiting", 0, 0);
    // The queue's only place is the object named 'chair', at (10, 0).
    waiting->setup(run("return { queueDesc = { class = 'Queue', positions = { { 'chair' } } } }"));
    ASSERT_TRUE(waiting->getQueue());
    waiting->getQueue()->loadPositions();
    setGlobal("chair", chair->getLuaTable());
    setGlobal("waiting", waiting->getLuaTable());
    // The station's adder 'lots' is not a number and does not change the result below.
    run("chair.valueMultipliers = { patience = 2 } chair.valueAdders = { patience = 1 }"
        "waiting.valueMultipliers = { patience = 10 } waiting.valueAdders = { patience = 'lots' }");
    Character* patient = character("patient");
    run("patient.patience = 3");
    EXPECT_EQ(patient->calcValue("patience", 0), 3);
    ASSERT_TRUE(patient->enterQueue(waiting->getQueue()));
    // Worked: the chair's multiplier and adder give 3 x 2 + 1 = 7, and the queue station's
    // multiplier gives 7 x 10 = 70.
    EXPECT_EQ(patient->calcValue("patience", 0), (3 * 2 + 1) * 10) << "the chair's, then the station's";
    // While queued, the work target is the chair's position, not the chair object.
    EXPECT_EQ(patient->workTarget().getObject(), nullptr);
    EXPECT_EQ(patient->workTarget().getPosition(), chair->workTarget().getPosition());

    auto* station = add<Station>("station", 0, 0);
    setGlobal("station", station->getLuaTable());
    run("station.valueAdders = { patience = 100 }");
    // Once out of the queue, neither the chair nor the queue station counts, so the station's
    // adder gives 3 + 100 = 103.
    patient->leaveQueuePosition();
    station->place(patient);
    EXPECT_EQ(patient->calcValue("patience", 0), 103);
    EXPECT_TRUE(run("return patient.station == station").toBool());
    patient->leaveStation();
    EXPECT_EQ(patient->getStation(), nullptr);
}

TEST_F(CharacterTest, ALevelSwitchesTheShadowOffForAnAnimationOrAPart) {
    Character* nurse = character("nurse");
    nurse->setShadowVisible(true);
    nurse->setVisible(true);
    EXPECT_TRUE(nurse->isShadowShown());
    // The level marks the part "up" as having no shadow. Facing 0 does not match, so the shadow
    // still shows.
    run("level.appearanceConfig = { up = { noShadow = true } }");
    EXPECT_TRUE(nurse->isShadowShown());
    // Facing 2 is the "up" part, so the level hides the shadow even though the character's own
    // flag is on.
    nurse->setDirection(2);
    EXPECT_FALSE(nurse->isShadowShown()) << "the facing is a part";
    // With the character's own flag off, the shadow stays hidden whatever the facing.
    nurse->setShadowVisible(false);
    nurse->setDirection(0);
    EXPECT_FALSE(nurse->isShadowShown());
}

TEST_F(CharacterTest, ACloneKeepsThePlaceButNotTheSkinToneOrTheEntertainer) {
    auto queue = std::make_shared<Queue>();
    setGlobal("q", queue->getLuaTable());
    run("q.positions = { { { 10, 0 } } }");
    queue->loadPositions();
    Character* nurse = character("nurse");
    nurse->enterQueue(queue.get());
    nurse->setSkinTone("dark");
    nurse->setState("waiting in queue");
    nurse->setDirection(1);
    nurse->setEntertainer(character("clown"));
    auto disease = std::make_shared<Disease>();
    disease->setStepCount(3);
    disease->setCurrentStepIndex(2);
    nurse->setDisease(disease);

    // The copy drops the skin tone and the entertainer, but keeps the state and the facing. It
    // gets its own Disease at the same step.
    const SmartPtr<Character> copy = nurse->clone();
    EXPECT_EQ(copy->getSkinTone(), "");
    EXPECT_EQ(copy->getEntertainer(), nullptr);
    EXPECT_EQ(copy->getState(), "waiting in queue");
    EXPECT_EQ(copy->getDirection(), 1);
    ASSERT_TRUE(copy->getDisease());
    EXPECT_NE(copy->getDisease(), disease);
    EXPECT_EQ(copy->getDisease()->getCurrentStepIndex(), 2);
    // The copy points at the same queue place, but the place still names the source as its holder.
    EXPECT_EQ(copy->getQueuePosition(), nurse->getQueuePosition());
    EXPECT_EQ(nurse->getQueuePosition()->getCharacter(), nurse) << "the place stays the source's";
    EXPECT_EQ(copy->getLuaTable().get("className").isNil(), nurse->getLuaTable().get("className").isNil());
}

}  // namespace
