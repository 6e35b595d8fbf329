// The minigame container around its game: touches passed on in the game's
// space (only while it plays, not in the tutorial states that block them),
// the tutorial's end remembered in the profile and its panel's OK, the
// resident's messages (their kinds, the OK button fired on release, the
// blink) and expressions, "noResident", the patient card and the effects,
// and the script interface's properties and methods.

#include <gtest/gtest.h>

#include <string>

#include "game/minigames/minigame_fixture.h"
#include "game/world/characters/health_sprite.h"
#include "graphics/image.h"
#include "game/world/stations/work_station.h"
#include "window/input_messages.h"

namespace MinigamePresentationTests {

// "Touchy" records its touches and resident clicks in the list "log". The
// container has the resident (a script class drawing its messages as a
// panel with its buttons), the tutorial panel and the patient card.
const char* const kBlueprints = R"(
log = {}
local function note(text) log[#log + 1] = text end
local touchy = defineClass('Touchy', 'Sprite')
for _, name in ipairs({ 'onTouchBegin', 'onTouchMove', 'onTouchEnd' }) do
    touchy[name] = function(self, x, y, extra) note(string.format('%s %g %g %d', name, x, y, extra)) end
end
function touchy:onResidentClick(name, id) note('resident ' .. name .. ' ' .. id) end
Touchy = { variations = { only = { chance = 1, className = 'Touchy', x = 100, y = 50, size = { 200, 100 },
                                   inputBlockingTutorialStates = { 2, 3, -4 }, hearts = { 30000, 20000 } },
                          learn = { chance = 0, tutorial = true, className = 'Touchy', x = 100, y = 50,
                                    size = { 200, 100 }, hearts = { 30000 } } } }
function randomFromWeightedTable(list, key)
    local best
    for _, v in pairs(list) do if not best or v[key] > best[key] then best = v end end
    return best
end

local resident = defineClass('Resident', 'Object')
function resident:message(message, buttons)
    local children = {}
    for i, name in ipairs(buttons) do
        children[i] = { class = 'Button', name = name, x = 10 + 60 * (i - 1), y = 10, size = { 50, 30 },
                        draw = 'color', label = { text = name }, onClick = message.onClick }
    end
    self.shown = self.shown or {}
    local dialog = self:addChild({ class = 'Sprite', name = message.dialogId, x = 200, y = 20, size = { 150, 60 },
                                   draw = 'color', children = children })
    self.shown[message.dialogId] = dialog
    lastMessage = message
    return dialog
end
function resident:showOkMessage(message) return self:message(message, { 'ok' }) end
function resident:showYesNoMessage(message) return self:message(message, { 'yes', 'no' }) end
function resident:showMessageDialog(message) return self:message(message, {}) end
function resident:removeMessageDialog(id)
    note('remove ' .. tostring(id))
    local dialog = self.shown and self.shown[id]
    if dialog then dialog:removeFromParent(); self.shown[id] = nil end
end

Minigame = { gameDefaults = {}, containerDefaults = { size = { 600, 400 }, draw = 'color',
    components = {
        { class = 'Resident', name = 'resident', x = 20, y = 300, size = { 60, 80 }, draw = 'color' },
        { class = 'Sprite', name = 'tutorial', children = {
            { class = 'Sprite', name = 'tutorial_bg', size = { 600, 400 }, draw = 'color' },
            { class = 'Button', name = 'tutorial_ok', x = 500, y = 350, size = { 60, 30 }, draw = 'color' } } },
        { class = 'Sprite', name = 'gui', visible = false },
        { class = 'Sprite', name = 'timebar', size = { 300, 20 } },
        { class = 'Sprite', name = 'timebar_fill', size = { 300, 20 } },
        { class = 'Sprite', name = 'portrait', x = 500, y = 100 },
        { class = 'Label', name = 'name' }, { class = 'Label', name = 'age' },
        { class = 'Sprite', name = 'health', x = 500, y = 200 },
    } } }
texts.MINIGAME_PROFILE_NAME = 'Name: %s'
texts.MINIGAME_PROFILE_AGE = 'Age: %s'
texts.PATIENT_NAME_FMT = '%f %l'
texts.FIRST_NAME_OLD1 = 'Ada'
texts.LAST_NAME_OLD1 = 'Byron'
texts.BUTTON_YES = 'Yes'
ALWAYS_MINIGAME_TUTORIAL = false
)";

// Each test runs on the minigame application, which adds the Minigame, Object, Character and
// Patient factories to the dialogs' ones, and on the blueprints loaded in SetUp.
class MinigamePresentationTest : public DialogsTest::FixtureFor<MinigameTests::MinigameApp> {
protected:
    void SetUp() override {
        FixtureFor::SetUp();
        // The blueprints come after the base setup. They define Touchy, the Resident class and the
        // container's defaults, which every call to make() needs.
        startWith(kBlueprints);
    }
    // A Touchy made (and, with show, shown and started); the script global
    // "mg" is the container.
    Kesh::SmartPtr<Minigame> make(bool show = true, const char* setup = "") {
        // The setup script runs before the container is created, so changes to blueprint globals
        // (ALWAYS_MINIGAME_TUTORIAL, containerDefaults) are seen when it is built.
        runLua(setup);
        // The blueprints' randomFromWeightedTable returns the entry with the highest value under
        // the key. Without a tutorial this picks "only" (chance 1 over 0). With a tutorial the
        // first tutorial test shows "learn" is used instead.
        Kesh::SmartPtr<Minigame> game = Minigame::create("Touchy", Kesh::LuaVar());
        // EXPECT rather than ASSERT, because the helper returns a value; the early return below
        // keeps a null container from being used.
        EXPECT_TRUE(game && game->getGame());
        if (!game) return game;
        // Script lines in the tests reach the container through this global, so "mg.x = ..."
        // writes the container's script properties.
        lua().getGlobals()["mg"].assignObject(game.get());
        // The resident shows three expressions.
        if (Object* resident = game->getResident()) {
            // Three 60x80 frames side by side at x = 0, 60 and 120, matching the resident's size.
            // The expression tests read the chosen frame index from them.
            auto image = std::make_shared<Kesh::Image>();
            image->createFrames(3);
            for (int i = 0; i < 3; ++i)
                image->frames[i]->setGeometry(Kesh::Rectangle_t<int>(i * 60, 0, 60, 80), Kesh::Point_t<int>(),
                                              Kesh::Point_t<int>(), Kesh::Point_t<int>());
            resident->setImage(image);
        }
        // Only a shown container gets the 450 ms it needs to leave the waiting state; with show
        // false it stays waiting to start.
        if (show) {
            board()->addDialog(Kesh::SmartPtr<Kesh::Dialog>(game.get()));
            run(450);
        }
        return game;
    }
    // The script's list "log", joined by "; ", and emptied.
    std::string log() {
        // The messages joined in order, e.g. "resident ok TIP; remove TIP". Emptying the list
        // afterwards lets each check see only what happened since the last call.
        std::string all = runLua("return table.concat(log, '; ')");
        runLua("log = {}");
        return all;
    }
    // A mouse message at the point of node's own space, on the screen.
    static Kesh::MouseMessageData at(Kesh::GameNode* node, float x, float y, int origin = 0) {
        // The point is converted from the node's space to the screen, so the container must
        // convert it back. Only origin is varied by the tests; it reaches Touchy's onTouchBegin as
        // its last argument.
        const Kesh::PointF p = node->localToScreen(x, y);
        return Kesh::MouseMessageData(p.x, p.y, 1, false, origin);
    }
    // The same message is used for press and release, so both land on one point.
    void click(Minigame& game, Kesh::MouseMessageData mouse) {
        game.onMouseLeftDown(&mouse);
        game.onMouseLeftUp(&mouse);
    }
    // Records the sounds played; the patient-card test clears it and reads the effects' sounds.
    DialogsTest::SoundRecorder sounds;
};

// The blueprint lists tutorial states 2, 3 and -4 as blocking input.
TEST_F(MinigamePresentationTest, TouchesReachTheGameInItsSpaceOnlyWhileItPlaysAndNoTutorialStateBlocksThem) {
    struct Case {
        const char* what;
        bool shown;
        const char* script;
        bool reach;
    } cases[] = {
        {"waiting to start", false, "", false},
        {"playing", true, "", true},
        {"a tutorial state that lets them through", true, "mg.tutorialState = 1", true},
        {"a blocking tutorial state", true, "mg.tutorialState = 3", false},
        {"a listed state below 0 is no tutorial", true, "mg.tutorialState = -4", true},
        {"finished", true, "mg:gameWon()", false},
    };
    // Each case gets a fresh container, so no state from the previous case carries over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Kesh::SmartPtr<Minigame> game = make(c.shown);
        // The tutorial state or the win is applied after the container is shown.
        runLua(c.script);
        // Clears anything logged while setting up, so the check below sees only these touches.
        log();
        // Points in the game's own space. The expected log repeats 10 20, 15 25 and 30 40, which
        // shows the game receives them in that space. The press carries origin 7 and the others 0.
        Kesh::MouseMessageData down = at(game->getGame(), 10, 20, 7), move = at(game->getGame(), 15, 25),
                               up = at(game->getGame(), 30, 40);
        // The handlers return false in every case, and the container counts the press even when
        // the game does not get it.
        EXPECT_FALSE(game->onMouseLeftDown(&down)) << "the press goes on";
        EXPECT_TRUE(game->isPressed());
        EXPECT_FALSE(game->onMouseMove(&move));
        EXPECT_FALSE(game->onMouseLeftUp(&up));
        EXPECT_FALSE(game->isPressed());
        // State 1 is not listed and passes. State 3 is listed and blocks. State -4 is listed but,
        // being below 0, counts as no tutorial and passes. A waiting or finished game receives
        // nothing.
        EXPECT_EQ(log(), c.reach ? "onTouchBegin 10 20 7; onTouchMove 15 25 0; onTouchEnd 30 40 0" : "");
        // The container leaves the board before the next case makes a new one.
        board()->removeDialog(game.get());
    }
}

TEST_F(MinigamePresentationTest, TheFinishedTutorialIsRememberedAndTheNextGameHasNone) {
    // With the override cleared, the profile decides whether a tutorial is shown.
    runLua("ALWAYS_MINIGAME_TUTORIAL = nil");
    Kesh::SmartPtr<Minigame> game = make();
    // The first game runs the tutorial, with state 1 and the "learn" variation, even though that
    // variation's chance is 0.
    EXPECT_EQ(game->getTutorialState(), 1);
    EXPECT_EQ(runLua("return mg.game.variation .. tostring(mg.tutorialActive)"), "learntrue");
    // The clock stands and penalties are ignored while it runs.
    runLua("mg:addPenalty(5000)");
    run(3000);
    EXPECT_EQ(game->getTimeUsed(), 0);
    // Finishing sets the tutorial state to 0 and the state to Playing, and writes true under the
    // game's entry in hasSeenMinigamesTutorial.
    runLua("mg:onTutorialFinished()");
    EXPECT_EQ(game->getTutorialState(), 0);
    EXPECT_EQ(game->getState(), Minigame::Playing);
    EXPECT_EQ(runLua("return tostring(player.properties.hasSeenMinigamesTutorial.Touchy)"), "true");
    board()->removeDialog(game.get());
    // The next game of this minigame gets tutorial state -1 and the ordinary "only" variation.
    game = make(false);
    EXPECT_EQ(game->getTutorialState(), -1);
    EXPECT_EQ(runLua("return mg.game.variation"), "only");
    board()->removeDialog(game.get());

    // A game is remembered under its class name, not its minigame's name.
    runLua("player.properties = {}; Touchy.variations.learn.className = 'Other'");
    game = make(false);
    game->onTutorialFinished();
    board()->removeDialog(game.get());
    game = make(false);
    EXPECT_EQ(game->getTutorialState(), 1);
    EXPECT_EQ(runLua("return tostring(player.properties.hasSeenMinigamesTutorial.Other)"), "true");
    board()->removeDialog(game.get());

    // Without a profile only the state changes.
    app().getPlayerManager()->setCurrentPlayer(nullptr);
    game = make(false, "ALWAYS_MINIGAME_TUTORIAL = true");
    game->onTutorialFinished();
    EXPECT_EQ(game->getTutorialState(), 0);
    EXPECT_EQ(game->getState(), Minigame::Playing);
}

TEST_F(MinigamePresentationTest, TheTutorialPanelsOkFadesItAndPlaysWithoutEndingTheTutorial) {
    // The container is made unshown and added to the board by hand, so the tutorial nodes can be
    // found before time runs.
    Kesh::SmartPtr<Minigame> game = make(false, "ALWAYS_MINIGAME_TUTORIAL = true");
    board()->addDialog(Kesh::SmartPtr<Kesh::Dialog>(game.get()));
    Kesh::GameNode* tutorial = game->findChild("tutorial", true);
    auto* panel = game->getChild<Kesh::Sprite>("tutorial_bg");
    auto* ok = game->getChild<Kesh::Button>("tutorial_ok");
    Kesh::GameNode* gui = game->findChild("gui", true);
    ASSERT_TRUE(tutorial && panel && ok && gui);
    run(450);
    // Right after OK, the container's own input is off and the gui is visible but suspended while
    // the panel fades.
    ok->fireClick();
    EXPECT_FALSE(game->isSelfInputActive());
    EXPECT_TRUE(gui->isVisible());
    EXPECT_TRUE(gui->isSuspended());
    // 150 ms into the fade the panel's alpha lies strictly between 0 and 1.
    run(150);
    EXPECT_GT(panel->color.a, 0.0f);
    EXPECT_LT(panel->color.a, 1.0f);
    EXPECT_TRUE(tutorial->isVisible());
    // At 350 ms the panel is hidden, and the gui and input are back.
    run(200);
    EXPECT_FALSE(tutorial->isVisible());
    EXPECT_FALSE(gui->isSuspended());
    EXPECT_TRUE(game->isSelfInputActive());
    EXPECT_EQ(game->getState(), Minigame::Playing);
    // OK only hides the panel. The tutorial state stays 1 and nothing is written to the profile
    // until the script calls onTutorialFinished.
    EXPECT_EQ(game->getTutorialState(), 1) << "the script ends the tutorial";
    EXPECT_EQ(runLua("return tostring(player.properties.hasSeenMinigamesTutorial.Touchy)"), "nil");
    // Other commands do nothing.
    game->handleCommand("close", nullptr);
    EXPECT_TRUE(game->isSelfInputActive());
}

// "ok" gives one OK button. "yes" gives an OK button labelled with BUTTON_YES ("Yes"). "yesno"
// gives yes and no buttons with no OK button. "speech" gives no buttons.
TEST_F(MinigamePresentationTest, TheResidentsMessageKindsTheirButtonsAndTheirBlink) {
    struct Case {
        const char* kind;
        const char* buttons;
        bool okButton;
        const char* okText;
    } cases[] = {
        {"ok", "ok", true, ""},
        {"yes", "ok", true, "Yes"},
        {"yesno", "yes no", false, ""},
        {"speech", "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Kesh::SmartPtr<Minigame> game = make();
        // Without an emotional resident, the displayed node is the resident itself, hidden until a
        // message is shown.
        Kesh::Sprite* display = game->getResidentDisplay();
        ASSERT_TRUE(display);
        EXPECT_EQ(display, game->getResident());
        EXPECT_FALSE(display->isVisible()) << "hidden until it speaks";
        // The arguments are the text id, the expression, the kind and the resident's position.
        // Expression -2 selects frame 1, because frame = |expression| - 1, as the expression test
        // shows.
        runLua(std::string("mg:showResidentMessage('HELLO', -2, '") + c.kind + "', { 40, 250 })");
        EXPECT_TRUE(display->isVisible());
        EXPECT_EQ(display->getPosition(), Kesh::PointF(40, 250));
        EXPECT_EQ(game->getResident()->getFrame(), 1);
        // The id, the dialog's name and the message's textId are all HELLO; the blueprint Resident
        // names its dialog after message.dialogId.
        EXPECT_EQ(runLua("return mg.residentMessageId .. ' ' .. mg.residentDialog.name .. ' ' .. lastMessage.textId"),
                  "HELLO HELLO HELLO");
        Kesh::GameNode* message = game->findChild("HELLO", true);
        ASSERT_TRUE(message);
        // The message is the last child either of the component layer or of the container itself,
        // so it is drawn over the other components.
        EXPECT_EQ(game->getComponentLayer()->getLastChild() == message || game->getLastChild() == message, true)
            << "drawn in front of everything in the container";
        EXPECT_EQ(game->residentOkButton() != nullptr, c.okButton);
        if (*c.okText) {
            EXPECT_EQ(game->residentOkButton()->getLabel()->getText(), Kesh::utf8string(c.okText));
        }
        // Full opacity for 4 s, then a pulse down to half.
        std::string buttons;
        // The names found in the message, in the order ok, yes, no, must match the case's button
        // list.
        for (const char* name : {"ok", "yes", "no"})
            if (Kesh::GameNode* button = message->findChild(name, true)) {
                buttons += std::string(buttons.empty() ? "" : " ") + name;
                (void)button;
            }
        EXPECT_EQ(buttons, c.buttons);
        // Samples every 50 ms for 4.5 s. Up to 3900 ms elapsed, every button is fully opaque.
        // After that the pulse must take one below 0.8. A speech message has no buttons, so lowest
        // stays 1.
        float lowest = 1.0f;
        for (int t = 0; t < 4500; t += 50) {
            run(50);
            for (const char* name : {"ok", "yes", "no"})
                if (auto* button = message->getChild<Kesh::Sprite>(name)) {
                    if (t < 3900) {
                        EXPECT_EQ(button->color.a, 1.0f) << t;
                    }
                    lowest = std::min(lowest, button->color.a);
                }
        }
        EXPECT_EQ(lowest < 0.8f, *c.buttons != 0) << lowest;
        // Hiding removes both the display and the message node.
        runLua("mg:hideResidentDialog()");
        EXPECT_FALSE(display->isVisible());
        EXPECT_EQ(game->findChild("HELLO", true), nullptr);
        board()->removeDialog(game.get());
    }
}

// A release fires the OK when the press was on the message or the resident. Elsewhere it fires
// only with clickAnywhereToCloseOk.
TEST_F(MinigamePresentationTest, AReleaseFiresTheResidentsOkWhereThePressAllowsIt) {
    struct Case {
        const char* where;
        bool clickAnywhere;
        bool fires;
    } cases[] = {
        {"message", false, true},
        {"resident", false, true},
        {"elsewhere", false, false},
        {"elsewhere", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.where) + (c.clickAnywhere ? " with clickAnywhereToCloseOk" : ""));
        Kesh::SmartPtr<Minigame> game = make();
        // The flag is set through the script before the message is shown.
        runLua(std::string("mg.clickAnywhereToCloseOk = ") + (c.clickAnywhere ? "true" : "nil"));
        runLua("mg:showResidentMessage('TIP', 1, 'ok', { 0, 0 })");
        log();
        // The press target is the message, the resident or the game, by case.
        Kesh::GameNode* target = std::string(c.where) == "message" ? game->findChild("TIP", true)
                                 : std::string(c.where) == "resident" ? static_cast<Kesh::GameNode*>(game->getResident())
                                                                     : game->getGame();
        Kesh::MouseMessageData press = at(target, 5, 5);
        game->onMouseLeftDown(&press);
        // The value noted at press follows only the clickAnywhereToCloseOk flag. A press on the
        // message notes false and still fires.
        EXPECT_EQ(runLua("return tostring(mg.mdwrob)"), c.clickAnywhere ? "true" : "false");
        game->onMouseLeftUp(&press);
        const std::string heard = log();
        // A fired OK reaches Touchy's onResidentClick with the button's name and the message id.
        EXPECT_EQ(heard.find("resident ok TIP") != std::string::npos, c.fires) << heard;
        // The message is removed exactly when the OK fires.
        EXPECT_EQ(game->findChild("TIP", true) == nullptr, c.fires);
        board()->removeDialog(game.get());
    }
    // A press before the start still notes what its release may do.
    Kesh::SmartPtr<Minigame> waiting = make(false, "Minigame.containerDefaults.clickAnywhereToCloseOk = true");
    runLua("mg:showResidentMessage('TIP', 1, 'ok', { 0, 0 })");
    Kesh::MouseMessageData press = at(waiting->getGame(), 5, 5);
    waiting->onMouseLeftDown(&press);
    EXPECT_TRUE(waiting->isPressed());
    EXPECT_EQ(runLua("return tostring(mg.mdwrob)"), "true");
}

TEST_F(MinigamePresentationTest, AMessageClickAfterTheContainerHasGoneDoesNothing) {
    Kesh::SmartPtr<Minigame> game = make();
    // The script keeps the yes/no message, with its onClick, and drops its own reference to the
    // container.
    runLua("mg:showResidentMessage('TIP', 1, 'yesno', { 0, 0 }); keep = lastMessage; mg = nil");
    board()->removeDialog(game.get());
    game = nullptr;
    // Runs the time for the blink and any pending work once the container is released.
    run(5000);
    log();
    // Clicking after the container has gone logs nothing, not even a removal.
    runLua("keep.onClick(nil)");
    EXPECT_EQ(log(), "");
}

TEST_F(MinigamePresentationTest, ExpressionsPickTheFrameAndTheFacing) {
    struct Case {
        int expression;
        int frame;
        bool mirrored;
    } cases[] = {{1, 0, false}, {-1, 0, true}, {2, 1, false}, {-2, 1, true}, {0, 1, false}};
    Kesh::SmartPtr<Minigame> game = make();
    Object* resident = game->getResident();
    ASSERT_TRUE(resident);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        runLua("mg.expression = " + std::to_string(c.expression));
        EXPECT_EQ(resident->getFrame(), c.frame) << "0 keeps the frame";
        EXPECT_EQ((resident->flip & 1u) != 0, c.mirrored);
    }
    // The emotion call moves the resident to the given point and scales it by the given factor,
    // here 2.
    runLua("mg:setResidentEmotion('happy', { 30, 40 }, 2)");
    EXPECT_EQ(resident->getPosition(), Kesh::PointF(30, 40));
    EXPECT_EQ(resident->scaleX, 2.0f);
}

TEST_F(MinigamePresentationTest, NoResidentMeansNoResidentForMessagesAndExpressions) {
    // Every resident call in the script line below returns without error and adds no message.
    Kesh::SmartPtr<Minigame> game = make(true, "Minigame.containerDefaults.noResident = true");
    EXPECT_EQ(game->getResident(), nullptr);
    EXPECT_EQ(game->getResidentDisplay(), nullptr);
    runLua("mg:showResidentMessage('TIP', 2, 'ok', { 10, 10 }); mg.expression = -3;"
           "mg:setResidentEmotion('sad', { 1, 1 }, 1); mg:removeResidentMessage(); mg:hideResidentDialog()");
    EXPECT_EQ(game->findChild("TIP", true), nullptr);
    EXPECT_EQ(game->residentOkButton(), nullptr);
    // After 100 ms, the blueprint's resident node is no longer in the tree.
    run(100);
    EXPECT_EQ(game->findChild("resident", true), nullptr) << "the node has gone";
}

TEST_F(MinigamePresentationTest, AnEmotionalResidentStandsInTheCircle) {
    // With emotionalResident, the display is a separate circle holding the resident, clipped to
    // its shape. An "overlay" is the circle's last child, drawn over the resident. The circle
    // stays hidden until a message is shown.
    Kesh::SmartPtr<Minigame> game = make(true, "Minigame.containerDefaults.emotionalResident = true");
    Kesh::Sprite* circle = game->getResidentDisplay();
    Object* resident = game->getResident();
    ASSERT_TRUE(circle && resident);
    EXPECT_NE(circle, resident);
    EXPECT_EQ(resident->getParent(), circle);
    EXPECT_TRUE(resident->clipShape());
    ASSERT_TRUE(circle->findChild("overlay", false));
    EXPECT_EQ(circle->getLastChild()->getName(), Kesh::utf8string("overlay"));
    EXPECT_FALSE(circle->isVisible());
}

// The patient's name comes from PATIENT_NAME_FMT filled with the OLD1 names: "Ada Byron". The
// minimum age 1234 makes the age label start with "Age: 1".
TEST_F(MinigamePresentationTest, ThePatientCardAndTheEffects) {
    Kesh::SmartPtr<Patient> patient = app().getObjectFactory()->createFromTable<Patient>(
        lua().runString("return { class = 'Patient', traits = 'old', minAge = 1234, hearts = 4 }"));
    ASSERT_TRUE(patient);
    Kesh::SmartPtr<Minigame> game = make(false);
    // With the patient cleared, showing the profile gives no card.
    runLua("mg.patient = nil");
    EXPECT_EQ(game->getPatientCopy(), nullptr) << "no patient, no card";
    // The patient is set before the container is shown and the profile is asked for.
    game->setPatient(patient.get());
    board()->addDialog(Kesh::SmartPtr<Kesh::Dialog>(game.get()));
    run(450);
    // The card is a copy placed under "portrait", and the health sprite goes under "health".
    game->showPatientProfile();
    Kesh::Sprite* copy = game->getPatientCopy();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, patient.get());
    EXPECT_EQ(copy->getParent(), game->findChild("portrait", true));
    EXPECT_EQ(game->getChild<Kesh::Label>("name")->getText(), Kesh::utf8string("Name: Ada Byron"));
    EXPECT_EQ(game->getChild<Kesh::Label>("age")->getText().bytes().rfind("Age: 1", 0), 0u);
    ASSERT_TRUE(game->getHealthSprite());
    EXPECT_EQ(game->getHealthSprite()->getParent(), game->findChild("health", true));

    sounds.clear();
    // Each of the two effects replaces the card, so the first copy is obsolete. After 50 ms the
    // wrong effect's sound is recorded before the score effect's sound.
    runLua("mg:scoreEffect(mg.game, { 5, 5 }, 1.5, false); mg:doWrongEffect()");
    EXPECT_TRUE(copy->isObsolete()) << "each effect makes a new card";
    EXPECT_NE(game->getPatientCopy(), copy);
    run(50);
    EXPECT_EQ(sounds.played(),
              (std::vector<std::string>{"minigame_incorrect:sound 0.6 0 1", "minigame_correct:sound 0.4 0 1"}));
    EXPECT_FALSE(game->isFinished()) << "the score does not change";
    // With the score raised to meet the goal of 0.5, this call finishes the game. The earlier one,
    // with false and score 0, did not.
    runLua("mg:incMinigameScore(0.5); mg.goal = 0.5; mg:scoreEffect(nil, { 0, 0 }, 1, true)");
    EXPECT_TRUE(game->isFinished()) << "the goal reached";
}

// A script class of the container may change its end.
const char* const kOwnEnd = R"(
local own = defineClass('OwnContainer', 'Minigame')
function own:endMinigame() ended = (ended or 0) + 1 end
OwnContainer = { containerDefaults = { size = { 100, 100 } } }
Touchy.containerClass = 'OwnContainer'
)";

TEST_F(MinigamePresentationTest, TheScriptInterfaceReadsAndWritesTheContainer) {
    Kesh::SmartPtr<Minigame> game = make(false);
    // A waiting container is neither active nor finished.
    EXPECT_EQ(runLua("return tostring(mg.active) .. tostring(mg.finished)"), "falsefalse") << "waiting";
    // Only a positive state makes tutorialActive true. 0, -1 and -7 read false, and every value
    // reads back unchanged.
    for (const char* state : {"0", "-1", "-7", "2"}) {
        runLua(std::string("mg.tutorialState = ") + state);
        EXPECT_EQ(runLua("return tostring(mg.tutorialActive) .. mg.tutorialState"),
                  std::string(std::string(state) == "2" ? "true" : "false") + state);
    }
    runLua("mg.tutorialState = -1");
    // The "only" variation has two hearts, so index 0 gives one while 2 and -1 give nil.
    EXPECT_EQ(runLua("return tostring(mg:getHeart(0) ~= nil) .. tostring(mg:getHeart(2)) .. tostring(mg:getHeart(-1))"),
              "truenilnil");
    EXPECT_EQ(runLua("return tostring(mg.treatment) .. tostring(mg.patient)"), "nilnil");
    // The patient set, else the station's first occupant.
    Kesh::SmartPtr<WorkStation> station(new WorkStation());
    Kesh::SmartPtr<Character> visitor(new Character()), other(new Character());
    station->place(visitor.get());
    game->setStation(station.get());
    lua().getGlobals()["other"].assignObject(other.get());
    // An explicit patient wins over the station. A plain Character has no disease, so the
    // treatment is nil.
    runLua("mg.patient = other");
    EXPECT_EQ(game->getPatient(), other.get());
    EXPECT_EQ(runLua("return tostring(mg.treatment)"), "nil") << "a patient without a disease";
    runLua("mg.patient = nil");
    // Clearing the patient falls back to the visitor on the station.
    EXPECT_EQ(game->getPatient(), visitor.get());
    runLua("mg.goal = 4; mg:incMinigameScore(1)");
    // The score reads back as 1/4 after the increment. The timer progress is 0 because the game
    // was never shown.
    EXPECT_EQ(runLua("return mg.score .. '/' .. mg.goal .. ' ' .. mg.timerProgress"), "1/4 0");
    // A game of a class that is no sprite: none, score 0, goal 1.
    runLua("mg:setGame({ class = 'GameNode' })");
    EXPECT_EQ(game->getGame(), nullptr);
    EXPECT_EQ(runLua("return tostring(mg.game) .. ' ' .. mg.score .. '/' .. mg.goal"), "nil 0/1");
    board()->removeDialog(game.get());

    // Touchy's containerClass now names OwnContainer, whose endMinigame only counts its calls.
    runLua(kOwnEnd);
    game = make();
    runLua("mg:gameWon()");
    // After the win and 500 ms, the script's end has run exactly once and the state is Ended.
    run(500);
    EXPECT_EQ(runLua("return ended"), "1") << "the script's own end";
    EXPECT_EQ(game->getState(), Minigame::Ended);
}

}  // namespace MinigamePresentationTests
