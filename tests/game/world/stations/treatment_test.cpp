// Treatment plans in a shift: steps read from their tables (kinds, numbers,
// animations, products), delivered products taken off a step, animations
// fitted to a duration, and diseases built from the level's "treatments"
// with the hearts they can give.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "game/sprites/sprite_ext.h"
#include "game/world/level/shift_fixture.h"
#include "game/world/stations/disease.h"
#include "game/world/stations/treatment_step.h"
#include "game/world/stations/work_station.h"
#include "graphics/image.h"

using namespace Kesh;

namespace {

class TreatmentTest : public ShiftFixture::Test {
protected:
    void SetUp() override {
        ShiftFixture::Test::SetUp();
        // Room classes and the Lua and registry types are set up before create, because the
        // level's objects name a 'WorkStation' and steps are later built through the registry by
        // their class name.
        registerRoomClasses();
        Station::registerLuaClass(&app.lua());
        WorkStation::registerLuaClass(&app.lua());
        TreatmentStep::registerLuaClass(&app.lua());
        Disease::registerLuaClass(&app.lua());
        app.registry().registerNode<WorkStation>("WorkStation");
        app.registry().registerShared<TreatmentStep>("TreatmentStep");
        app.registry().registerShared<Disease>("Disease");
        // getDifficultyValue hands back its argument, so values are used as given. fireTrigger
        // joins its arguments with commas into the Lua global fired, which the tests read back.
        // The treatment xray has its own name 'scan', which differs from its key, and 'lab' offers
        // four treatment names.
        level = create(
            "{ getDifficultyValue = function(self, v) return v end,"
            "  values = { quickTreatmentBonus = 1 },"
            "  fireTrigger = function(self, ...) fired = table.concat({ ... }, ',') end,"
            "  treatments = { xray = { name = 'scan', duration = 300 }, cast = { type = 'minigame' },"
            "                 pills = { products = { 'pill' } }, game = { minigame = 'puzzle' } },"
            "  objects = { { class = 'Character', name = 'hero' },"
            "    { class = 'WorkStation', name = 'lab', treatments = { 'scan', 'cast', 'pills', 'game' } } } }");
        LuaVar globals = run("return _G");
        // Exposing the level table as lvl lets later Lua snippets edit lvl.values and
        // lvl.introductions and read lvl.treatments.
        globals["lvl"] = level->getLuaTable();
    }
    // A step made by the registry from the table (Lua code).
    std::shared_ptr<TreatmentStep> step(const std::string& table) {
        // The table is parked in the global stepDesc and tagged with class 'TreatmentStep' so
        // createSharedFromTable picks the step type; the dynamic_pointer_cast yields null if
        // anything else comes back, which the tests check.
        run("stepDesc = " + table + "; stepDesc.class = 'TreatmentStep'");
        return std::dynamic_pointer_cast<TreatmentStep>(app.registry().createSharedFromTable(run("return stepDesc")));
    }
    // Unlike step, a disease is made directly and set up from the evaluated Lua value, which need
    // not be a table (see the case "7").
    std::shared_ptr<Disease> disease(const std::string& table) {
        auto made = std::make_shared<Disease>();
        made->setup(run("return " + table));
        return made;
    }
    SmartPtr<GameLevel> level;
};

TEST_F(TreatmentTest, AStepReadsItsKindAndNumbersFromItsTable) {
    struct Case {
        const char* table;
        const char* type;
        int duration;
    };
    // Expected reading: an empty table is a 'work' step of 0. A non-empty minigame overrides type,
    // and with gestures it becomes 'gesture'. An empty minigame keeps the given type. Type names
    // are case-sensitive, so 'Product' falls back to 'work'. Durations are truncated (2500.9 to
    // 2500), clamped to the int range (1e12 to INT_MAX, -1e12 to INT_MIN), and NaN gives 0.
    const Case cases[] = {
        {"{}", "work", 0},
        {"{ minigame = 'puzzle', type = 'product' }", "minigame", 0},
        {"{ minigame = '', type = 'product', duration = 2500.9 }", "product", 2500},
        {"{ minigame = 'puzzle', gestures = true }", "gesture", 0},
        {"{ type = 'Product', duration = 1e12 }", "work", INT_MAX},
        {"{ type = 'autotreatment', duration = 0/0 }", "autotreatment", 0},
        {"{ duration = -1e12 }", "work", INT_MIN},
    };
    for (const Case& c : cases) {
        const std::shared_ptr<TreatmentStep> made = step(c.table);
        ASSERT_TRUE(made) << c.table;
        EXPECT_STREQ(made->getTypeName(), c.type) << c.table;
        EXPECT_EQ(made->getDuration(), c.duration) << c.table;
    }
    // workPos mixes a positional x with a named y, and animationCycles 2.7 is a fraction. The test
    // expects (3, 4) and 2 cycles.
    const std::shared_ptr<TreatmentStep> full =
        step("{ name = 'scan', workIcon = 'eye', allowDetour = 'no', showWorkClock = false, workPos = { 3, y = 4 },"
             "  animation = 'work', animationCycles = 2.7, animationFrameTime = -1, animationWhenFinished = 'Stay',"
             "  patientAnimationWhenFinished = 'rewind', treatmentDuration = 900 }");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->getWorkAnimation().name, "work");
    EXPECT_EQ(full->getWorkAnimation().cycles, 2);
    EXPECT_EQ(full->getWorkAnimation().whenFinished, Animation::Stay) << "names are exact";
    EXPECT_EQ(full->getPatientAnimation().whenFinished, Animation::Rewind);
    EXPECT_TRUE(full->hasWorkPos());
    EXPECT_EQ(full->getWorkPos(), PointF(3, 4));
    LuaVar globals = run("return _G");
    globals["s"] = full->getLuaTable();
    // Reading back the step's Lua table: type has been filled in as 'work', the string 'no' for
    // allowDetour reads as true, and showTreatmentClock, never given, reads as true.
    EXPECT_EQ(run("return table.concat({ s.type, s.name, s.workIcon, tostring(s.allowDetour),"
                  "  tostring(s.showWorkClock), tostring(s.showTreatmentClock), s.treatmentDuration }, ' ')")
                  .toString(),
              "work scan eye true false true 900");
}

// Products can be plain strings or tables. The expected treatment is the string itself, the
// table's name when it has no treatment, or its explicit treatment ('kitchen').
TEST_F(TreatmentTest, WantedProductsAreTakenOnceEvenWithBracketGroups) {
    const std::shared_ptr<TreatmentStep> order =
        step("{ type = 'product', products = { 'pill', { name = 'tea' }, { name = 'soup', treatment = 'kitchen' } } }");
    ASSERT_TRUE(order);
    struct Wanted {
        const char* name;
        const char* treatment;
    };
    const Wanted wanted[] = {{"pill", "pill"}, {"tea", "tea"}, {"soup", "kitchen"}};
    ASSERT_EQ(order->getWantedProducts().size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(order->getWantedProducts()[i]->name, wanted[i].name);
        EXPECT_EQ(order->getWantedProducts()[i]->treatment, wanted[i].treatment);
    }
    // The delivered name 'tea[hot]' matches the wanted 'tea'. The trigger receives the event, the
    // delivered name and the wanted name, in that order.
    const std::shared_ptr<Product> taken = order->takeProduct("tea[hot]");
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->name, "tea");
    EXPECT_EQ(run("return fired").toString(), "orderDelivered,tea[hot],tea");
    EXPECT_EQ(order->getWantedProducts().size(), 2);
    EXPECT_EQ(order->getWantedProducts()[1]->name, "soup") << "the rest keep their order";
    EXPECT_EQ(order->getDeliveredProducts().size(), 1);
    run("fired = nil");
    // Once taken, 'tea' is no longer wanted, so a second delivery returns null and fires nothing.
    EXPECT_FALSE(order->takeProduct("tea"));
    EXPECT_TRUE(run("return fired == nil").toBool());
}

TEST_F(TreatmentTest, AnAnimationWithANegativeFrameTimeFitsItsDuration) {
    SmartPtr<SpriteExt> sprite(new SpriteExt());
    auto strip = std::make_shared<Image>();
    // Ten frames make the arithmetic visible: with frame time -1 and 2 cycles over 3000, each
    // frame gets 3000 / (10 * 2) = 150.
    strip->createFrames(10);
    sprite->setImage(strip);
    struct Case {
        const char* table;
        float frameTime;
    };
    const Case cases[] = {
        {"{ treatmentAnimationFrameTime = -1, treatmentAnimationCycles = 2 }", 150.0f},
        {"{ treatmentAnimationFrameTime = -1, treatmentAnimationCycles = 0 }", 40.0f},
        {"{ treatmentAnimationFrameTime = 80, treatmentAnimationCycles = 2 }", 40.0f},
    };
    for (const Case& c : cases) {
        // The frame time is reset to 40 before each case, so cases expecting 40 show the step left
        // it alone: 0 cycles, or a positive frame time such as 80.
        sprite->currentAnimation().setFrameTime(40.0f);
        step(c.table)->playTreatmentAnimation(sprite.get(), 3000);
        EXPECT_FLOAT_EQ(sprite->currentAnimation().getFrameTime(), c.frameTime) << c.table;
    }
}

TEST_F(TreatmentTest, AStepTurnsTheWorkerByAFacingsNameAndFindsItsStations) {
    SmartPtr<Character> nurse(new Character());
    nurse->setDirection(2);
    // Starting at direction 2, the name 'north' is expected to leave the direction at 2.
    setDirectionByName(nurse.get(), "north");
    EXPECT_EQ(nurse->getDirection(), 2);
    // The step's animationDirection 'left' is expected to turn the nurse to direction 1.
    step("{ animationDirection = 'left' }")->playWorkAnimation(nurse.get());
    EXPECT_EQ(nurse->getDirection(), 1);

    Station* lab = dynamic_cast<Station*>(level->findObject("lab", true));
    ASSERT_TRUE(lab);
    // A step is matched by its name against the stations' treatment lists: 'scan' is on lab's
    // list, 'dressing' is on no list.
    EXPECT_EQ(step("{ name = 'scan' }")->findStation(), lab);
    EXPECT_EQ(step("{ name = 'dressing' }")->findStation(), nullptr);
    KeshVector<Station*> found;
    // A product step wanting nothing accepts any station, so the single WorkStation in the level
    // is found.
    step("{ type = 'product' }")->findStations(found);
    EXPECT_EQ(found.size(), 1) << "a product step that wants nothing goes anywhere";
}

TEST_F(TreatmentTest, ADiseaseBuildsItsStepsFromTheLevelsTreatments) {
    struct Case {
        const char* table;
        std::vector<std::string> steps;  // type:name
        int index;
    };
    // Expected: steps may sit under steps or be listed bare. The index is clamped at 0, capped at
    // INT_MAX, and NaN gives 0. Non-array entries such as first = 'cast' are read too. Names
    // missing from lvl.treatments, and non-strings like 42, become unnamed product steps. A
    // non-table gives no steps.
    const Case cases[] = {
        {"{ steps = { 'xray', 'cast' }, step = 1 }", {"work:scan", "minigame:cast"}, 1},
        {"{ 'xray', 'cast' }", {"work:scan", "minigame:cast"}, 0},
        {"{ steps = { 'xray' }, step = -3 }", {"work:scan"}, 0},
        {"{ steps = { 'xray' }, step = 1e12 }", {"work:scan"}, INT_MAX},
        {"{ steps = { 'xray' }, step = 0/0 }", {"work:scan"}, 0},
        {"{ first = 'cast' }", {"minigame:cast"}, 0},
        {"{ 'juice', 42 }", {"product:", "product:"}, 0},
        {"7", {}, 0},
    };
    for (const Case& c : cases) {
        const std::shared_ptr<Disease> plan = disease(c.table);
        ASSERT_EQ(plan->getStepCount(), int(c.steps.size())) << c.table;
        for (int i = 0; i < plan->getStepCount(); ++i) {
            const TreatmentStep& s = *plan->getSteps()[i];
            EXPECT_EQ(std::string(s.getTypeName()) + ":" + s.getName().bytes(), c.steps[i]) << c.table;
        }
        EXPECT_EQ(plan->getCurrentStepIndex(), c.index) << c.table;
        // Every step counts as done once the index reaches the step count, e.g. INT_MAX with one
        // step.
        EXPECT_EQ(plan->allStepsDone(), c.index >= int(c.steps.size())) << c.table;
    }
    // Building a disease writes the class tag into the level's own treatment description.
    EXPECT_EQ(run("return lvl.treatments.xray.class").toString(), "TreatmentStep") << "written into the description";

    // A nested list becomes one product step wanting each entry. A known treatment with products
    // contributes its first product; an unknown one wants a product of its own name.
    const std::shared_ptr<Disease> orders = disease("{ 'juice', { 'pills', 'tonic' } }");
    ASSERT_EQ(orders->getStepCount(), 2);
    const auto& wanted = orders->getSteps()[1]->getWantedProducts();
    ASSERT_EQ(wanted.size(), 2);
    EXPECT_EQ(wanted[0]->treatment + "/" + wanted[0]->name, "pills/pill") << "the treatment's first product";
    EXPECT_EQ(wanted[1]->treatment + "/" + wanted[1]->name, "tonic/tonic");
    EXPECT_EQ(orders->getSteps()[0]->getWantedProducts()[0]->name, "juice");

    const std::shared_ptr<Disease> plan = disease("{ steps = { 'xray', 'cast' }, step = 1 }");
    LuaVar globals = run("return _G");
    globals["d"] = plan->getLuaTable();
    EXPECT_EQ(run("return d.currentStep.type").toString(), "minigame");
    EXPECT_TRUE(plan->hasStepAt("cast"));
    // hasStepAt matches the step's name, 'scan' for xray, not the key it was listed under.
    EXPECT_FALSE(plan->hasStepAt("xray")) << "the step is named by its description";
    // Index 2 is past the last step, so the Lua currentStep becomes nil.
    plan->setCurrentStepIndex(2);
    EXPECT_TRUE(run("return d.currentStep == nil").toBool());
    // Copying keeps the index and shares the same step objects rather than rebuilding them.
    const Disease copy(*plan);
    EXPECT_EQ(copy.getSteps()[0], plan->getSteps()[0]) << "a copy shares the steps";
    EXPECT_EQ(copy.getCurrentStepIndex(), 2);
}

TEST_F(TreatmentTest, TheHeartsATreatmentCanGiveAreAtMostEight) {
    // Setting quickBonusses.ep to 9 stands for the quick bonus not being introduced yet; the cases
    // below lower it to 1 to count it.
    run("lvl.introductions = { quickBonusses = { ep = 9 } }");
    struct Case {
        const char* plan;
        const char* quick;  // "quickTreatmentBonus"; nil: not yet introduced
        int hearts;
    };
    // Expected totals: the unknown 'dressing' adds nothing (3 with or without it, 0 alone). Five
    // minigames and a 1e12 bonus both stop at the cap of 8. A NaN bonus still gives 2.
    const Case cases[] = {
        {"{ 'xray', 'cast' }", "nil", 3},
        {"{ 'xray', 'cast', 'dressing' }", "nil", 3},
        {"{ 'game', 'game', 'game', 'game', 'game' }", "1", 8},
        {"{ 'xray', { 'pills' } }", "1", 4},
        {"{ 'xray' }", "1e12", 8},
        {"{ 'xray' }", "0/0", 2},  // named, and the default 1 counts
        {"{ 'dressing' }", "1", 0},
    };
    for (const Case& c : cases) {
        if (std::string(c.quick) == "nil")
            run("lvl.introductions.quickBonusses.ep = 9");
        else
            run(std::string("lvl.introductions.quickBonusses.ep = 1; lvl.values.quickTreatmentBonus = ") + c.quick);
        EXPECT_EQ(disease(c.plan)->maxHeartsGain(), c.hearts) << c.plan << " q " << c.quick;
    }
    // The bonus is switched off again so only the episode changes: in episode 2 a single minigame
    // is expected to give 3.
    run("lvl.introductions.quickBonusses.ep = 9");
    profile->episode = 2;
    EXPECT_EQ(disease("{ 'game' }")->maxHeartsGain(), 3) << "a minigame gives one more after the first shift";
}

}  // namespace
