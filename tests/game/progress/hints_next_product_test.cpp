// The hint about the next product for a patient: which product of its step
// is hinted and on which maker, what counts as ready or on its way, learned
// products, compounds whose first part is on its way, a preparing dispenser
// of the product's variant, and the importance of a product begun in the
// queue.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/progress/hints.h"
#include "game/progress/player.h"
#include "game/world/level/shift_fixture.h"
#include "game/world/objects/ingredient_button.h"
#include "game/world/stations/disease.h"
#include "game/world/stations/treatment_step.h"
#include "game/world/tasks/work_task.h"

using namespace Kesh;

namespace {

class NextProductHintTest : public ShiftFixture::Test {
protected:
    void SetUp() override {
        ShiftFixture::Test::SetUp();
        registerRoomClasses();
        Disease::registerLuaClass(&app.lua());
        TreatmentStep::registerLuaClass(&app.lua());
        app.registry().registerShared<TreatmentStep>("TreatmentStep");
        app.registry().registerShared<Disease>("Disease");
        // The level's makers: the object named after the parts asked for.
        level = create(
            "{ noShop = true, getDifficultyValue = function(self, v) return v end, values = { closeDelay = 1000 },"
            "  getObjectThatCanMakeIngredient = function(self, parts, product)"
            "    asked = (asked or '') .. parts .. ' for ' .. product .. ';'"
            "    return makers[parts] end,"
            "  objects = { { class = 'Character', name = 'hero' }, { class = 'Patient', name = 'ann' },"
            "    { class = 'Object', name = 'jar', ingredientName = '#a' },"
            "    { class = 'Object', name = 'jug', ingredientName = '#b' },"
            "    { class = 'Object', name = 'mixer', ingredientName = '#a#b' },"
            "    { class = 'Object', name = 'pot', ingredientName = '#x' } } }");
        run("makers = { ['#a'] = level:getObject('jar'), ['#b'] = level:getObject('jug'),"
            "  ['#a#b'] = level:getObject('mixer'), ['#x'] = level:getObject('pot') }");
        Player::registerLuaClass(&app.lua());
        player = std::make_shared<Player>(utf8string("Ada"));
        app.setProfile(player);
        hints = SmartPtr<Hints>(new Hints());
        level->addChild(hints.get());
        patient = dynamic_cast<Patient*>(level->findObject("ann", true));
    }
    // The patient's one step wants these products (Lua list items).
    void needs(const std::string& products) {
        auto disease = std::make_shared<Disease>();
        disease->setup(run("return { { " + products + " } }"));
        patient->setDisease(disease);
    }
    static KeshVector<SmartPtr<Sprite>> named(std::initializer_list<const char*> names) {
        KeshVector<SmartPtr<Sprite>> sprites;
        for (const char* name : names) {
            SmartPtr<Sprite> sprite(new Sprite(0, 0, nullptr));
            sprite->setName(name);
            sprites.pushBack(sprite);
        }
        return sprites;
    }
    // The make-arrow's target, or "none".
    std::string hinted() {
        for (const Hints::ArrowPtr& arrow : hints->getArrows())
            if (arrow->arrowId.bytes().rfind("make ", 0) == 0 && arrow->target.alive())
                return arrow->arrowId.bytes() + " at " + arrow->target.getUnchecked()->getName().bytes();
        return "none";
    }
    SmartPtr<GameLevel> level;
    std::shared_ptr<Player> player;
    SmartPtr<Hints> hints;
    Patient* patient = nullptr;
};

TEST_F(NextProductHintTest, TheFirstProductNeitherReadyNorOnItsWayIsHintedOnItsMaker) {
    ASSERT_TRUE(patient);
    struct Case {
        const char* what;
        const char* products;
        std::initializer_list<const char*> onTray, queued, ingredients;
        bool trayFull;
        bool answer;
        const char* hinted;
    } cases[] = {
        {"the second of two", "'#x', '#x'", {"#x"}, {}, {}, false, true, "make #x at pot"},
        {"all on the tray", "'#x'", {"#x"}, {}, {}, false, true, "none"},
        {"on its way", "'#x'", {}, {"#x"}, {}, false, false, "none"},
        {"the part not on its way", "'#a#b'", {}, {}, {"#a"}, false, true, "make #a#b at jug"},
        {"both parts on their way", "'#a#b'", {}, {}, {"#a", "#b"}, false, false, "none"},
        {"a full tray with one of them", "'#x', '#a#b'", {"#x"}, {}, {}, true, true, "none"},
        {"a full tray without", "'#x'", {"#a#b"}, {}, {}, true, false, "none"},
    };
    for (const Case& c : cases) {
        hints->removeArrowsById("make #x", false);
        hints->removeArrowsById("make #a#b", false);
        needs(c.products);
        ProductHintInputs inputs;
        inputs.onTray = named(c.onTray);
        inputs.queued = named(c.queued);
        for (const char* name : c.ingredients) inputs.ingredientNames.pushBack(name);
        inputs.trayFull = c.trayFull;
        EXPECT_EQ(hints->hintNextProduct(5, patient, inputs), c.answer) << c.what;
        EXPECT_EQ(hinted(), c.hinted) << c.what;
        EXPECT_FALSE(patient->getNoMoreHints()) << c.what;
    }

    // Work queued at the patient: nothing yet.
    needs("'#x'");
    ProductHintInputs busy;
    busy.workTasks.pushBack(std::make_shared<WorkTask>(patient, Target()));
    EXPECT_FALSE(hints->hintNextProduct(5, patient, busy));
    EXPECT_EQ(hinted(), "none");
}

TEST_F(NextProductHintTest, ACompoundsMakerIsAskedForLongerTailsUntilOneIsNotOnItsWay) {
    ASSERT_TRUE(patient);
    needs("'#a#b'");
    ProductHintInputs inputs;
    inputs.ingredientNames.pushBack("#a");
    // No maker of "#b" alone: the mixer of both.
    run("makers['#b'] = nil asked = ''");
    EXPECT_TRUE(hints->hintNextProduct(5, patient, inputs));
    EXPECT_EQ(run("return asked").toString(), "#b for #a#b;#a#b for #a#b;");
    EXPECT_EQ(hinted(), "make #a#b at mixer");

    // A queued "#a" begins it: the arrow may replace the shown one and
    // counts 101 more.
    hints->removeArrowsById("make #a#b", false);
    run("makers['#b'] = level:getObject('jug')");
    ProductHintInputs begun;
    begun.queued = named({"#a", ""});
    ASSERT_TRUE(hints->hintNextProduct(5, patient, begun));
    ASSERT_EQ(hints->getArrows().size(), 1);
    const Hints::ArrowPtr& arrow = hints->getArrows()[0];
    EXPECT_TRUE(arrow->mayCancelCurrentHint);
    EXPECT_FALSE(arrow->mayBeCancelledByOtherHint);
    EXPECT_TRUE(arrow->autoRemove);
    EXPECT_FLOAT_EQ(arrow->importance, 5 + 101 + Hints::kUnlearnedBonus);
}

TEST_F(NextProductHintTest, APreparingDispenserOfTheVariantHoldsTheHint) {
    ASSERT_TRUE(patient);
    needs("'#a#b.c'");
    SmartPtr<IngredientButton> dispenser(new IngredientButton());
    level->getGameLayer()->addChild(dispenser.get());
    dispenser->setName("shaker");
    dispenser->luaMember("ingredientName") = LuaVar(dispenser->getLuaState(), utf8string("#a#b.d"));
    ProductHintInputs inputs;
    inputs.buttons.pushBack(dispenser);
    for (const auto state : {IngredientButton::kPrepare, IngredientButton::kAvailable}) {
        dispenser->enterState(state, false, false);
        const bool preparing = state == IngredientButton::kPrepare;
        EXPECT_EQ(hints->hintNextProduct(5, patient, inputs), !preparing);
        EXPECT_EQ(hinted(), preparing ? "none" : "make #a#b.c at shaker");
    }
}

TEST_F(NextProductHintTest, APatientWhoseProductsAreAllLearnedGetsNoMoreHints) {
    ASSERT_TRUE(patient);
    needs("'#x', '#a#b'");
    player->addSuccessfulSequence("make #x");
    ProductHintInputs inputs;
    EXPECT_TRUE(hints->hintNextProduct(5, patient, inputs));
    EXPECT_EQ(hinted(), "make #a#b at jar") << "the learned one is skipped";
    EXPECT_FALSE(patient->getNoMoreHints());

    hints->removeArrowsById("make #a#b", false);
    player->addSuccessfulSequence("make #a#b");
    EXPECT_FALSE(hints->hintNextProduct(5, patient, inputs));
    EXPECT_EQ(hinted(), "none");
    EXPECT_TRUE(patient->getNoMoreHints());
}

}  // namespace
