// The hint about the next product for a patient: which product of its step
// is hinted and on which maker, what counts as ready or on its way, learned
// products, compounds whose first part is on its way, a preparing dispenser
// of the product's variant, and the importance of a product begun in the
// queue. Then the automatic pass around it: script and restock arrows that
// lapse once their situation is over, the patient it guides and keeps
// guiding, a heroine busy at a station, objects that are no patients, the
// wrong product on the tray and the full tray.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/progress/hints.h"
#include "game/progress/player.h"
#include "game/world/level/shift_fixture.h"
#include "game/world/characters/request_balloon.h"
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

// The pass on a level with two patients waiting in their stations (Ann
// and Bo), the couch they wait at, the heroine's tray, and objects whose
// scripts ask for arrows.
class AutomaticHintsTest : public NextProductHintTest {
protected:
    void SetUp() override {
        NextProductHintTest::SetUp();
        ASSERT_TRUE(patient);
        bo = SmartPtr<Patient>(new Patient());
        bo->setName("bo");
        level->getGameLayer()->addChild(bo.get());
        for (Patient* p : {patient, bo.get()}) {
            give(p, "'#x'");
            p->setState(CharacterState::kWaitingInStation);
        }
        couch = SmartPtr<Station>(new Station());
        couch->setName("couch");
        level->getGameLayer()->addChild(couch.get());
        tray = level->addTray(level->getHero(), false, 3);
        tray->findQueue(level->getHero());
    }
    // The object's one step wants these products (Lua list items).
    void give(Object* object, const std::string& products) {
        auto disease = std::make_shared<Disease>();
        disease->setup(run("return { { " + products + " } }"));
        object->setDisease(disease);
    }
    void pass() { hints->updateAutomaticHints(); }
    // The product on the tray, its icon at that alpha.
    Sprite* onTray(const char* name, float alpha = 1.0f) {
        SmartPtr<Sprite> product(new Sprite(0, 0, nullptr));
        product->setName(name);
        SmartPtr<Sprite> icon(new Sprite(0, 0, nullptr));
        icon->setName("icon");
        icon->color.a = alpha;
        product->addChild(icon.get());
        tray->addProductNode(product.get());
        return product.get();
    }
    const Hints::ArrowPtr* arrow(const std::string& id) {
        for (const Hints::ArrowPtr& a : hints->getArrows())
            if (a->arrowId.bytes() == id && a->active) return &a;
        return nullptr;
    }
    std::string dialogs() {
        std::string names;
        for (const Hints::DialogPtr& d : hints->getDialogs()) names += d->name.bytes() + ";";
        return names;
    }
    SmartPtr<Patient> bo;
    SmartPtr<Station> couch;
    Tray* tray = nullptr;
};

TEST_F(AutomaticHintsTest, ScriptAndRestockArrowsLastAsLongAsTheirSituation) {
    // A lamp that wants its arrow while "dark", a bell that does not, a
    // sign for the empty jar, a shelf holding a dispenser, and an object
    // that takes itself away while asked.
    SmartPtr<IngredientButton> shaker(new IngredientButton());
    shaker->setName("shaker");
    level->getGameLayer()->addChild(shaker.get());
    setGlobal("shaker", shaker->getLuaTable());
    run("jar = level:getObject('jar') jar.values = { initialMaxStock = 3 } shaker.values = { initialMaxStock = 2 }"
        "local function add(t) local o = level:add(t) for k, v in pairs(t) do o[k] = v end return o end "
        "add({ class = 'Object', name = 'lamp', dark = true, hintArrowId = 'light it', hintArrowImportance = 5,"
        "      needsHintArrow = function(self) return self.dark end })"
        "add({ class = 'Object', name = 'bell', needsHintArrow = function(self) return false end })"
        "add({ class = 'Object', name = 'sign', notifyObjectId = 'jar' })"
        "add({ class = 'Object', name = 'shelf', shelfForHints = true, items = { shaker } })"
        "add({ class = 'Object', name = 'ghost', needsHintArrow = function(self) self:remove() return true end })");
    pass();
    ASSERT_TRUE(arrow("light it"));
    const Hints::ArrowPtr lamp = *arrow("light it");
    EXPECT_FLOAT_EQ(lamp->importance, 5 + Hints::kUnlearnedBonus);
    EXPECT_TRUE(lamp->autoRemove);
    EXPECT_TRUE(lamp->mayCancelCurrentHint);
    EXPECT_FALSE(lamp->mayBeCancelledByOtherHint);
    EXPECT_FALSE(arrow("Manual arrow for 'bell'"));
    ASSERT_TRUE(arrow("Manual arrow for 'ghost'")) << "the object is held while its script runs";
    EXPECT_FLOAT_EQ((*arrow("Manual arrow for 'ghost'"))->importance, 999999 + Hints::kUnlearnedBonus);
    ASSERT_TRUE(arrow("Stocksign")) << "the restock arrow stands on the object that names the source";
    EXPECT_EQ((*arrow("Stocksign"))->target.lock()->getName(), "sign");
    EXPECT_FLOAT_EQ((*arrow("Stocksign"))->importance, 100000000 + Hints::kUnlearnedBonus);
    ASSERT_TRUE(arrow("Stockshaker"));
    EXPECT_EQ((*arrow("Stockshaker"))->target.lock()->getName(), "shelf");

    // Lit, restocked, learned: each arrow lapses in the next pass.
    run("level:getObject('lamp').dark = false jar:incDisplayStock(1)");
    player->addSuccessfulSequence("Stockshaker");
    pass();
    for (const char* id : {"light it", "Stocksign", "Stockshaker"}) EXPECT_FALSE(arrow(id)) << id;
}

TEST_F(AutomaticHintsTest, FieldsAnArrowScriptSetsAndFieldsClassesGainLaterCountAtOnce) {
    // The sign's arrow script names the empty jar as it is asked: the
    // restock arrow follows in the same pass.
    run("jar = level:getObject('jar') jar.values = { initialMaxStock = 3 }"
        "sign = level:add({ class = 'Object', name = 'sign' }) lamp = level:add({ class = 'Object', name = 'lamp' })"
        "sign.needsHintArrow = function(self) self.notifyObjectId = 'jar' return false end");
    pass();
    EXPECT_TRUE(arrow("Stocksign"));
    EXPECT_FALSE(arrow("Manual arrow for 'lamp'"));
    EXPECT_EQ(hints->getHintedPatient(), patient);

    // The classes gain an arrow script and a stop to the guiding after a
    // pass found neither.
    run("lamp.dark = true getClass('Object').needsHintArrow = function(self) return self.dark end "
        "getClass('Patient').preventDiseaseHints = true");
    pass();
    EXPECT_TRUE(arrow("Manual arrow for 'lamp'"));
    EXPECT_EQ(hints->getHintedPatient(), nullptr);
}

TEST_F(AutomaticHintsTest, TheGuidedPatientWaitsInAStationAndKeepsTheHintWhileItDoes) {
    const auto importanceOf = [](const Patient& p, float bonus) {
        return float(9 - p.getHearts()) * 10 + 300 + bonus + Hints::kUnlearnedBonus;
    };
    pass();
    EXPECT_EQ(hints->getHintedPatient(), patient) << "the first waiting patient";
    ASSERT_TRUE(arrow("make #x"));
    EXPECT_FLOAT_EQ((*arrow("make #x"))->importance, importanceOf(*patient, 0));
    pass();
    EXPECT_FLOAT_EQ((*arrow("make #x"))->importance, importanceOf(*patient, 100)) << "kept from the last pass";

    // Ann asks for no hints: Bo is guided, without the bonus.
    run("level:getObject('ann').preventDiseaseHints = true");
    pass();
    EXPECT_EQ(hints->getHintedPatient(), bo.get());
    EXPECT_FLOAT_EQ((*arrow("make #x"))->importance, importanceOf(*bo, 0));

    // Bo walks off: nobody is guided, and the arrow lapses.
    bo->setState(CharacterState::kWalkingToCheckout);
    pass();
    EXPECT_EQ(hints->getHintedPatient(), nullptr);
    EXPECT_FALSE(arrow("make #x"));
}

TEST_F(AutomaticHintsTest, AHeroineWorkingAtAnOccupiedStationGetsNoNewPatientToPrepare) {
    Object* hero = level->getHero();
    ASSERT_TRUE(hero);
    couch->place(bo.get());
    auto work = std::make_shared<WorkTask>(couch.get(), Target());
    work->setActor(hero);
    ASSERT_TRUE(level->getTaskSystem()->addTask(work));
    pass();
    EXPECT_EQ(hints->getHintedPatient(), nullptr);

    // A patient guided before she went to work is still guided.
    level->getTaskSystem()->cancelTaskInternal(work, hero);
    pass();
    ASSERT_EQ(hints->getHintedPatient(), patient);
    ASSERT_TRUE(level->getTaskSystem()->addTask(std::make_shared<WorkTask>(couch.get(), Target())));
    auto again = std::make_shared<WorkTask>(couch.get(), Target());
    again->setActor(hero);
    ASSERT_TRUE(level->getTaskSystem()->addTask(again));
    pass();
    EXPECT_EQ(hints->getHintedPatient(), patient);
    EXPECT_TRUE(arrow("make #x"));
}

TEST_F(AutomaticHintsTest, AnObjectAskingForProductsIsNoPatientToGuideButItsProductsAreNotWrong) {
    // A doll with a disease and its request shown, nobody else waiting.
    for (Patient* p : {patient, bo.get()}) p->setState(CharacterState::kWalkingToCheckout);
    run("level:add({ class = 'Object', name = 'doll' })");
    Object* doll = level->findObject("doll", true);
    ASSERT_TRUE(doll);
    give(doll, "'#y'");
    doll->setOverhead(SmartPtr<GameNode>(new RequestBalloon(0, 3)), nullptr, PointF(), "", SpriteExt::PopNever);
    onTray("#y");
    pass();
    EXPECT_EQ(hints->getHintedPatient(), nullptr);
    EXPECT_EQ(dialogs(), "") << "the doll needs it";
}

TEST_F(AutomaticHintsTest, AProductNobodyNeedsOpensTheWrongItemHintAndAFullTrayItsOwn) {
    struct Case {
        const char* what;
        std::initializer_list<const char*> onTray;
        float alpha;
        const char* settings;
        const char* learned;
        const char* dialogs;
    } const cases[] = {
        {"nobody needs #y", {"#y"}, 1.0f, "{}", "", "WrongItemOnTray;"},
        {"Ann needs #x", {"#x"}, 1.0f, "{}", "", ""},
        {"the first wrong one is still fading", {"#y", "#z"}, 0.5f, "{}", "", ""},
        {"#y is never a wrong item", {"#y"}, 1.0f, "{ ['#y'] = { noWrongItemHint = true } }", "", ""},
        {"#y is not for patients", {"#y"}, 1.0f, "{ ['#y'] = { diseaseable = false } }", "", ""},
        {"#y may be wrong", {"#y"}, 1.0f, "{ ['#y'] = { diseaseable = true } }", "", "WrongItemOnTray;"},
        {"learned", {"#y"}, 1.0f, "{}", "WrongItemOnTray", ""},
        {"a full tray", {"#x", "#x", "#x"}, 1.0f, "{}", "", "TrayFull;"},
        {"a full tray, learned", {"#x", "#x", "#x"}, 1.0f, "{}", "TrayFull", ""},
    };
    for (const Case& c : cases) {
        player = std::make_shared<Player>(utf8string("Ada"));
        app.setProfile(player);
        if (*c.learned) player->markHintShown(c.learned);
        hints = SmartPtr<Hints>(new Hints());
        level->addChild(hints.get());
        while (!tray->getProducts().empty()) tray->removeProduct(tray->getProducts().back().get());
        for (const char* name : c.onTray) onTray(name, c.alpha);
        run(std::string("level.productSettings = ") + c.settings);
        pass();
        EXPECT_EQ(dialogs(), c.dialogs) << c.what;
    }
}

TEST_F(AutomaticHintsTest, AScriptThatEmptiesTheRoomWhileAskedLeavesThePassStanding) {
    // The last object's script lets go of every object of the room: the
    // pass goes on with what it holds (patients, tasks, trays) and lets go
    // of it at its end.
    ASSERT_TRUE(level->getTaskSystem()->addTask(std::make_shared<WorkTask>(couch.get(), Target())));
    run("local vandal = level:add({ class = 'Object', name = 'vandal' })"
        "vandal.needsHintArrow = function(self) level.gameLayer:releaseChildren() return true end");
    patient = nullptr;
    bo = nullptr;
    couch = nullptr;
    pass();
    EXPECT_EQ(level->getGameLayer()->getFirstChild(), nullptr);
    EXPECT_TRUE(arrow("Manual arrow for 'vandal'"));
    EXPECT_EQ(hints->getHintedPatient(), nullptr) << "gone with the room";
}

}  // namespace
