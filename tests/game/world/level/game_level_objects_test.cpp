// The shift level and its objects: when the player's input counts as
// enabled, the trays looked at before the objects drawn over them, the
// challenge bar that a press closes, the reveal of hidden objects through
// "mouseTick", the stocks a room starts with, and the shift's challenge
// hearing every change of an object's stock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/challenges/challenge.h"
#include "game/world/challenges/event.h"
#include "shift_fixture.h"

using namespace Kesh;

namespace {

// An object that counts its ticks.
class TickCountingObject : public Object {
public:
    // Counts the call and still runs Object::tick. A test can then check that mouseTick ticked the
    // object exactly once, whatever else it did.
    void tick(int dt) override {
        ++ticks;
        Object::tick(dt);
    }
    int ticks = 0;
};

// A challenge that notes the stock changes it hears.
struct StockNotingChallenge : Challenge {
    // Appends "name stock change;" for each stock change it hears. For example, a jar going from 4
    // to 7 adds "jar 7 3;", so a whole sequence of changes can be compared as one string.
    void onStockChanged(const utf8string& name, int stock, int change) override {
        heard += name.bytes() + " " + std::to_string(stock) + " " + std::to_string(change) + ";";
    }
    // Static, so the test can read what the challenge heard without a handle to the instance the
    // registry creates. It must be cleared before each sequence it checks.
    static inline std::string heard;
};

// Each test runs with the room classes and the Event Lua class registered on top of the shared
// fixture. Events made with std::make_shared in the tests rely on that class being there.
class ShiftObjectsTest : public ShiftFixture::Test {
protected:
    void SetUp() override {
        ShiftFixture::Test::SetUp();
        registerRoomClasses();
        Event::registerLuaClass(&app.lua());
    }
    // Sends a left-button down at (x, y) and returns whether the level handled it. It differs from
    // move only in the third constructor argument, 1 here and 0 there.
    bool press(GameLevel& level, float x, float y) {
        MouseMessageData m(x, y, 1, false, 0);
        return level.onMouseLeftDown(&m);
    }
    void move(GameLevel& level, float x, float y) {
        MouseMessageData m(x, y, 0, false, 0);
        level.onMouseMove(&m);
    }
    // Lua table text that gets spliced into a level's children list to give the level its hero.
    static constexpr const char* kHero = "{ class = 'Character', name = 'hero' }";
};

// Checks isInputEnabled and the Lua field level.inputEnabled against each other over one table of
// cases. Both must agree for every row.
TEST_F(ShiftObjectsTest, InputNeedsAHeroInAShiftThatCanBePlayedAndOnlyTheHintTheNoticeOrGesturesOpen) {
    run("defineClass('Gestures', 'LuaObject') defineClass('SlowGestures', 'Gestures')");
    struct Row {
        const char* what;
        bool hero;
        int shift;  // the profile's shift: 2 opens the shop (phase 1)
        bool always, story, paused;
        std::vector<const char*> dialogs;  // a class name in brackets: a dialog of that Lua class
        bool enabled;
    };
    const Row rows[] = {
        {"the shift runs", true, 1, false, false, false, {}, true},
        {"no hero", false, 1, false, false, false, {}, false},
        {"no hero, always enabled", false, 1, true, false, false, {}, true},
        {"the shop is open", true, 2, false, false, false, {}, false},
        {"the shop, always enabled", true, 2, true, false, false, {}, true},
        {"a story", true, 1, false, true, false, {}, false},
        {"a story, always enabled", false, 1, true, true, false, {}, false},
        {"paused", true, 1, false, false, true, {}, false},
        {"paused under the hint", true, 1, false, false, true, {"DIALOG_HINT"}, true},
        {"the shift's notice", true, 1, false, false, false, {"shift_close"}, true},
        {"a gestures dialog", true, 1, false, false, false, {"[Gestures]"}, true},
        {"a class derived from it", true, 1, false, false, false, {"[SlowGestures]"}, true},
        {"the roaming level's dialogs", true, 1, false, false, false, {"quests"}, false},
        {"another dialog", true, 1, false, false, false, {"DIALOG_HINT", "menu"}, false},
        {"a name differing in case", true, 1, false, false, false, {"Shift_Close"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Set before create, so the new level is built with this row's shift.
        profile->shift = row.shift;
        // A fresh level for each row. Without a hero the children list is left empty.
        SmartPtr<GameLevel> level = create(std::string("{ children = { ") + (row.hero ? kHero : "") + " } }");
        level->setInputAlwaysEnabled(row.always);
        level->setStoryDepth(row.story ? 1 : 0);
        level->setSuspended(row.paused);
        // The scene outlives each level, so dialogs from the previous row are removed before this
        // row adds its own.
        scene->removeAllDialogs();
        for (const std::string name : row.dialogs) {
            SmartPtr<Dialog> dialog(new Dialog());
            // A bracketed entry gets the named Lua class as its metatable rather than a name. For
            // example, "[Gestures]" has size 10, and substr(1, 8) yields "Gestures".
            if (name[0] == '[')
                dialog->getLuaTable().setMetatable(run("return getClass('" + name.substr(1, name.size() - 2) + "')"));
            else
                dialog->setName(name.c_str());
            scene->addDialog(dialog);
        }
        // Expected outcomes, per the rows: "always" overrides a missing hero and the open shop,
        // but not a story. Pausing disables input unless the hint is the only dialog. A
        // Gestures-class dialog, or any subclass of it, keeps input on. Name matching is case
        // sensitive. One other dialog among the allowed ones turns input off.
        EXPECT_EQ(level->isInputEnabled(), row.enabled);
        EXPECT_EQ(run("return level.inputEnabled").toBool(), row.enabled);
    }
}

// Hover is resolved through onMouseMove and read back with getMouseOverObject.
TEST_F(ShiftObjectsTest, ATrayShowingItsPictureIsFoundBeforeTheObjectsDrawnOverIt) {
    // A window as large as the canvas shows the room at its own size.
    app.stubWindow().setUnits(2048, 1536);
    SmartPtr<GameLevel> level = create(
        std::string("{ children = { ") + kHero +
        " }, objects = { { class = 'Tray', name = 'tray', x = 100, y = 100, draw = 'color', size = { 200, 100 } },"
        "  { class = 'Object', name = 'cup', x = 150, y = 120, draw = 'color', size = { 40, 40 }, clickable = true } } }");
    ASSERT_EQ(level->getTrays().size(), 1);
    // The level is expected to build exactly one Tray from the objects list.
    Tray* tray = level->getTrays()[0].get();
    // The layout puts the main tray in its place on the bar; here it stands
    // in the room.
    tray->setPosition(PointF(100, 100));
    struct Row {
        const char* what;
        bool showsImage, story;
        float x, y;
        const char* over;  // "" for none
    };
    const Row rows[] = {
        {"the tray before the cup", true, false, 160, 130, "tray"},
        {"the tray elsewhere", true, false, 280, 180, "tray"},
        {"a tray without its picture", false, false, 160, 130, "cup"},
        {"nothing under a tray without its picture", false, false, 280, 180, ""},
        {"off the tray", true, false, 50, 50, ""},
        {"input disabled", true, true, 160, 130, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        tray->setShowsImage(row.showsImage);
        level->setStoryDepth(row.story ? 1 : 0);
        // The cup's area contains (160, 130). (280, 180) lies on the tray but away from the cup,
        // and (50, 50) lies on neither.
        move(*level, row.x, row.y);
        Object* over = level->getMouseOverObject();
        // A null mouse-over object is compared as the empty string.
        EXPECT_EQ(over ? over->getName().bytes() : std::string(), row.over);
    }
}

// A press on the level is checked for the bar's state afterwards, whether it reports the press as
// handled, and how many times the level script's onMouseDown ran.
TEST_F(ShiftObjectsTest, APressClosesAnOpenChallengeBarNotHeldOpenBeforeAnythingElse) {
    run("pressed = 0");
    SmartPtr<GameLevel> level = create(std::string("{ children = { ") + kHero +
                                       ", { class = 'ChallengeBar', name = 'challenge_bar' } },"
                                       "  onMouseDown = function() pressed = pressed + 1 end }");
    ChallengeBar* bar = level->getChallengeBar();
    ASSERT_TRUE(bar);
    struct Row {
        const char* what;
        bool open, held, layerShown, eventTakes;
        bool openAfter, handled;
        int pressed;  // the level script's presses
    };
    const Row rows[] = {
        {"an open bar closes", true, false, true, false, false, false, 1},
        {"a bar held open stays", true, true, true, false, true, false, 1},
        {"a closed bar stays closed", false, false, true, false, false, false, 1},
        {"also with the game layer hidden", true, false, false, false, false, false, 0},
        {"also when the event takes the press", true, false, true, true, false, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        run("pressed = 0");
        // The 5000 is passed so that a later 0 from getAutoCloseTime shows the press cleared it.
        bar->setOpen(row.open, 5000, row.held);
        level->getGameLayer()->setVisible(row.layerShown);
        // Passing null clears any event left over from the previous row.
        level->setEvent(row.eventTakes ? std::make_shared<Event>() : nullptr);
        if (row.eventTakes) {
            setGlobal("event", level->getEvent()->getLuaTable());
            // This handler returns true only for (10, 20), the point press sends, so the event
            // takes the press. The rows show the bar still closes in that case while the script's
            // handler does not run.
            run("function event:onMouseDown(x, y) return x == 10 and y == 20 end");
            EXPECT_TRUE(run("return level.event == event").toBool());
        }
        EXPECT_EQ(press(*level, 10, 20), row.handled);
        EXPECT_EQ(bar->isOpen(), row.openAfter);
        // A bar the press closed must also have its auto-close time reset and its held flag
        // dropped.
        if (!row.openAfter && row.open) {
            EXPECT_EQ(bar->getAutoCloseTime(), 0);
            EXPECT_FALSE(bar->isHeldOpen());
        }
        EXPECT_EQ(run("return pressed").toInt(), row.pressed);
    }
}

// mouseTick always ticks the object once. It counts showDelay down by dt, and when the result is
// at or below zero it calls doShow. This happens only for a hidden, clickable, input-active object
// while the level takes input.
TEST_F(ShiftObjectsTest, MouseTickRevealsAHiddenClickableObjectOnceItsDelayIsOver) {
    SmartPtr<GameLevel> level = create(std::string("{ children = { ") + kHero + " } }");
    SmartPtr<TickCountingObject> o(new TickCountingObject());
    setGlobal("o", o->getLuaTable());
    run("function o:doShow() shown = (shown or 0) + 1 end");
    struct Row {
        const char* what;
        bool visible, clickable, inputActive, closed, story;
        const char* delay;  // Lua
        int dt;
        const char* delayAfter;  // Lua value as text
        int shown;
    };
    // Worked examples from the rows: 300 - 100 leaves 200 and nothing shown. A nil delay counts as
    // 0, giving 0 - 16 = -16. The fraction 100.9 becomes 100, then 0. -1e12 is clamped to the
    // lowest int and does not wrap when 16 is taken off.
    const Row rows[] = {
        {"counts down", false, true, true, false, false, "300", 100, "200", 0},
        {"shows at the end", false, true, true, false, false, "100", 100, "0", 1},
        {"no delay: at once", false, true, true, false, false, "nil", 16, "-16", 1},
        {"a negative delay: at once", false, true, true, false, false, "-5", 16, "-21", 1},
        {"a fraction is truncated", false, true, true, false, false, "100.9", 100, "0", 1},
        {"the lowest delay stays within an int", false, true, true, false, false, "-1e12", 16, "-2147483648", 1},
        {"visible: only ticked", true, true, true, false, false, "300", 100, "300", 0},
        {"not clickable: only ticked", false, false, true, false, false, "300", 100, "300", 0},
        {"not taking input: only ticked", false, true, false, false, false, "300", 100, "300", 0},
        {"the shift closed: only ticked", false, true, true, true, false, "0", 100, "0", 0},
        {"a story: only ticked", false, true, true, false, true, "0", 100, "0", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        o->setVisible(row.visible);
        o->setClickable(row.clickable);
        o->setInputActive(row.inputActive);
        level->setStoryDepth(row.story ? 1 : 0);
        if (row.closed) level->closeShift();
        // The row's delay is spliced in as Lua source, so "nil" actually clears the field.
        run(std::string("shown = 0 o.showDelay = ") + row.delay);
        const int ticks = o->ticks;
        run("level.mouseTick(o, " + std::to_string(row.dt) + ")");
        EXPECT_EQ(o->ticks, ticks + 1);
        // Formatting with %d shows the delay was written back as an integer.
        EXPECT_EQ(run("return string.format('%d', o.showDelay)").toString(), row.delayAfter);
        EXPECT_EQ(run("return shown").toInt(), row.shown);
    }
    // Called without an object first, it does nothing.
    const int ticks = o->ticks;
    // Calls whose first argument is nil, the level, or a number leave the object unticked. The
    // colon call passes the level first, so it counts among these.
    for (const char* call : {"level.mouseTick(nil, 16)", "level.mouseTick(level, 16)", "level.mouseTick(5)",
                             "level:mouseTick(o, 16)"})
        run(call);
    EXPECT_EQ(o->ticks, ticks);
}

TEST_F(ShiftObjectsTest, TheRoomsInitialStocksAreSetByObjectName) {
    SmartPtr<GameLevel> level = create(
        "{ objects = { { class = 'Object', name = 'jar' }, { class = 'Object', name = '1' } },"
        "  initialStocks = { jar = 2.9, [1] = -3, nobody = 4 } }");
    const struct {
        const char* name;
        int stock;
    } expected[] = {{"jar", 2}, {"1", -3}};
    for (const auto& e : expected) {
        Object* object = level->findObject(e.name, true);
        ASSERT_TRUE(object) << e.name;
        // The displayed stock must equal the stock, not lag behind it.
        EXPECT_EQ(object->getStock(), e.stock) << e.name;
        EXPECT_EQ(object->getDisplayStock(), e.stock) << e.name;
    }
}

TEST_F(ShiftObjectsTest, TheShiftsChallengeHearsEveryChangeOfAnObjectsStock) {
    app.registry().registerShared<StockNotingChallenge>("StockNotingChallenge");
    // The profile's episode, shift and challenge point at this single entry, so the level's
    // challenge manager creates a StockNotingChallenge.
    run("challenges = { [2] = { [1] = { class = 'StockNotingChallenge' } } }");
    profile->episode = 2;
    profile->shift = 2;
    profile->challenge = 1;
    SmartPtr<GameLevel> level = create(
        "{ noShop = true, getDifficultyValue = function(self, v) return v end,"
        "  objects = { { class = 'Object', name = 'jar', values = { initialMaxStock = 9 } } } }");
    ASSERT_TRUE(level->getChallengeManager());
    Object* jar = level->findObject("jar", true);
    ASSERT_TRUE(jar);
    StockNotingChallenge::heard.clear();
    // Traced against the expected string: setStock(2) is silent. incStock(3) gives 5 (+3), and
    // decStock(1) gives 4 (-1). resetStock silently goes to 9. stockAndDisplay(7) then reports 7
    // with a change of -2.
    jar->setStock(2);
    jar->incStock(3);
    jar->decStock(1);
    jar->resetStock();
    jar->stockAndDisplay(7);
    EXPECT_EQ(StockNotingChallenge::heard, "jar 5 3;jar 4 -1;jar 7 -2;") << "the set and the reset are not heard";

    // A change beyond the int range is heard as far as an int goes.
    StockNotingChallenge::heard.clear();
    // Taking INT_MIN away asks for a rise of 2^31, which no int holds. The stock ends at 9 and the
    // change is heard as 2147483647.
    jar->decStock(INT_MIN);
    EXPECT_EQ(StockNotingChallenge::heard, "jar 9 2147483647;");
}

}  // namespace
