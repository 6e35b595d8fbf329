// An object's stock: the clamped counter, limits that start with the first
// increase, the increases and decreases with their callbacks, setting and
// resetting, moving both counts at once, the script's argument forms, the
// counter sprite, and sums beyond the int range.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "game/world/objects/clamped_counter.h"
#include "graphics/image.h"
#include "objects_fixture.h"

using namespace Kesh;

namespace {

// The counter's picture: "stock_count:game" with six frames.
class StockCountSprite : public SpriteExt {
public:
    // Only the name stock_count in section game resolves.
    bool resolveResourceName(const utf8string& name, const utf8string& section) override {
        return name + ":" + section == "stock_count:game";
    }
    // Builds six 10 by 10 frames side by side, with frame i at x = i * 10; any other name finds
    // nothing.
    std::shared_ptr<Image> findImage(const utf8string& fullName) override {
        if (fullName != "stock_count:game") return nullptr;
        auto img = std::make_shared<Image>();
        img->createFrames(6);
        for (int i = 0; i < 6; ++i)
            img->frames[i]->setGeometry(Rectangle_t<int>(i * 10, 0, 10, 10), Point_t<int>(), Point_t<int>(),
                                        Point_t<int>());
        return img;
    }
};

// An object whose counter sprite finds its picture.
class Shelf : public Object {
public:
    // Counter sprites made by this object are StockCountSprite, so they find their picture.
    SmartPtr<SpriteExt> createEmpty() const override { return SmartPtr<SpriteExt>(new StockCountSprite()); }
};

class ObjectStockTest : public ObjectsFixture::Test {
protected:
    void SetUp() override {
        ObjectsFixture::Test::SetUp();
        gridLevel();
        // Every tuned number as the tables give it.
        run("function level:getDifficultyValue(v) return v end");
    }
    // An object with "initialMaxStock" (nil: none) whose callbacks note
    // themselves in the Lua global "changes".
    SmartPtr<Object> stocked(const std::string& maximum) {
        // Each stock callback appends 's' plus the stock, and each display callback appends 'd'
        // plus the display stock, so the order of the calls can be read back as text.
        SmartPtr<Object> o = object("initialMaxStock = " + maximum +
                                    ", onStockChange = function(self) changes[#changes + 1] = 's' .. self.stock end"
                                    ", onDisplayStockChange = function(self) changes[#changes + 1] = 'd' .. "
                                    "self.displayStock end");
        setGlobal("o", o->getLuaTable());
        run("changes = {}");
        return o;
    }
    std::string changes() {
        // Reads the notes and then empties them, so each check sees only the calls made since the
        // previous one.
        std::string text = run("return table.concat(changes, ' ')").toString().bytes();
        run("changes = {}");
        return text;
    }
};

TEST_F(ObjectStockTest, TheCounterClampsOnlyWhileLimitedAndSumsInSixtyFourBits) {
    struct Case {
        bool limited;
        int minimum, maximum;
        int64_t value;
        int expected;
    };
    // Unlimited, values only saturate at the int bounds. Limited with crossed bounds 4 and 2: 3 is
    // below the minimum and becomes 4, while 9 is not below 4 but is above 2 and becomes 2.
    const std::vector<Case> cases = {
        {false, 0, 5, 9, 9},
        {false, 0, 5, int64_t(INT_MAX) + 10, INT_MAX},
        {false, 0, 5, int64_t(INT_MIN) - 10, INT_MIN},
        {true, 0, 5, 9, 5},
        {true, 0, 5, -3, 0},
        {true, -INT_MAX, INT_MAX, int64_t(INT_MIN), -INT_MAX},
        {true, 4, 2, 3, 4},  // crossed bounds: the minimum wins
        {true, 4, 2, 9, 2},
    };
    for (const Case& c : cases) {
        ClampedCounter counter;
        counter.limited = c.limited;
        counter.minValue = c.minimum;
        counter.maxValue = c.maximum;
        counter.set(c.value);
        EXPECT_EQ(counter.value, c.expected) << c.value;
        EXPECT_EQ(counter.displayValue, c.expected);
    }
    ClampedCounter counter;
    // A default counter is unlimited. INT_MAX plus INT_MAX stays INT_MAX, and INT_MAX minus three
    // times INT_MAX is about -2 * INT_MAX, which saturates at INT_MIN.
    counter.set(INT_MAX);
    EXPECT_EQ(counter.add(INT_MAX), INT_MAX) << "no wrap";
    EXPECT_EQ(counter.addDisplay(-int64_t(INT_MAX) * 3), INT_MIN);
}

TEST_F(ObjectStockTest, IncreasesTurnTheLimitsOnAndRaiseTheCallbacks) {
    // With maximum 5 the stock goes to 3, then 7 is held at 5, then 5 - 8 gives -3; the display
    // stays 0 because these calls move only the stock.
    SmartPtr<Object> o = stocked("5");
    EXPECT_FALSE(o->getStockCounter().limited);
    o->incStock(3);
    EXPECT_EQ(o->getStock(), 3);
    EXPECT_TRUE(o->getStockCounter().limited);
    o->incStock(4);
    EXPECT_EQ(o->getStock(), 5);
    o->decStock(8);
    EXPECT_EQ(o->getStock(), -3) << "no operation raises the lower limit";
    EXPECT_EQ(o->getDisplayStock(), 0);
    EXPECT_EQ(changes(), "s3 s5 s-3");
    // The display goes from 0 + 9, held at 5, down by 2 to 3, with a callback for each.
    o->incDisplayStock(9);
    o->decDisplayStock(2);
    EXPECT_EQ(changes(), "d5 d3");
    o->setStock(7);
    EXPECT_EQ(o->getStock(), 5) << "clamped while the limits are on";
    EXPECT_EQ(o->getDisplayStock(), 5);
    EXPECT_EQ(changes(), "") << "setting raises nothing";
    // Resetting fills both counts to the maximum 5 and raises both callbacks, the stock's first.
    o->resetStock();
    EXPECT_EQ(changes(), "s5 d5");

    // A fresh object is unlimited until its first increase.
    SmartPtr<Object> fresh = stocked("nil");
    fresh->setStock(7);
    EXPECT_EQ(fresh->getStock(), 7);
    EXPECT_EQ(fresh->getDisplayStock(), 7);
    // Unlimited and with no maximum, a reset sets both counts to INT_MAX; the first increase then
    // turns on limits whose maximum is 0, so INT_MAX + 1 ends at 0.
    fresh->resetStock();
    EXPECT_EQ(fresh->getStock(), INT_MAX);
    EXPECT_EQ(fresh->getDisplayStock(), INT_MAX);
    fresh->incStock(1);
    EXPECT_EQ(fresh->getStock(), 0) << "no maximum: at most 0 once limited";
    EXPECT_TRUE(run("return o.usesStock == false and o.maxStock == 0").toBool());
}

TEST_F(ObjectStockTest, StockAndDisplayMovesBothCountsByTheStocksDistance) {
    struct Case {
        const char* maximum;
        int stock, display, target;
        int expectStock, expectDisplay;
    };
    // First case: setStock(1) and a display raised by 1 give 1 and 2; the target 4 is 3 away, so
    // both move by 3, to 4 and 5. With maximum 4 the display is held at 4. The third case moves
    // both down by 6, from 8 to 2.
    for (const Case& c : {Case{"10", 1, 2, 4, 4, 5}, Case{"4", 1, 2, 4, 4, 4}, Case{"10", 8, 8, 2, 2, 2}}) {
        SmartPtr<Object> o = stocked(c.maximum);
        o->setStock(c.stock);
        // Decreasing the display by stock - display, a negative amount in the first two cases,
        // raises it to the case's display count.
        o->decDisplayStock(c.stock - c.display);
        run("changes = {} o.stockAndDisplay = " + std::to_string(c.target));
        EXPECT_EQ(o->getStock(), c.expectStock) << c.maximum << " " << c.target;
        EXPECT_EQ(o->getDisplayStock(), c.expectDisplay);
        EXPECT_EQ(changes(), "s" + std::to_string(c.expectStock) + " d" + std::to_string(c.expectDisplay));
    }
    // A distance beyond the int range does not wrap.
    SmartPtr<Object> far = stocked("1e10");
    // This leaves stock -INT_MAX and display 0. The distance to INT_MAX is then 2 * INT_MAX, but
    // both move by INT_MAX only, giving stock 0 and display INT_MAX.
    far->decStock(INT_MAX);
    run("o.stockAndDisplay = 2147483647");
    EXPECT_EQ(far->getStock(), 0) << "moved as far as an int goes";
    EXPECT_EQ(far->getDisplayStock(), INT_MAX);
    far->incStock(INT_MAX);
    far->incStock(INT_MAX);
    EXPECT_EQ(far->getStock(), INT_MAX);
    // Subtracting INT_MIN adds 2^31, which goes past the maximum INT_MAX and stops there.
    far->decStock(INT_MIN);
    EXPECT_EQ(far->getStock(), INT_MAX);
}

TEST_F(ObjectStockTest, ScriptsGiveTheAmountAndTheDisplayFlagInSeveralForms) {
    struct Case {
        const char* call;
        int stock, display;
    };
    // A number is the amount and true is the display flag, given alone, together or in a table. A
    // string is no amount, so incStock('4') moves by 1, and false moves only the stock. The stock
    // is not held at 0 from below.
    const std::vector<Case> cases = {
        {"o:incStock()", 1, 0},          {"o:incStock(3)", 3, 0},          {"o:incStock(true)", 1, 1},
        {"o:incStock(2, true)", 2, 2},   {"o:incStock({ 2, true })", 2, 2}, {"o:incStock('4')", 1, 0},
        {"o:decStock(2, true)", -2, -2}, {"o:decStock(false)", -1, 0},    {"o:incDisplayStock('3')", 0, 1},
        {"o:incDisplayStock(3)", 0, 3},  {"o:decDisplayStock()", 0, -1},
    };
    for (const Case& c : cases) {
        SmartPtr<Object> o = stocked("10");
        run(c.call);
        EXPECT_EQ(o->getStock(), c.stock) << c.call;
        EXPECT_EQ(o->getDisplayStock(), c.display) << c.call;
    }
    struct Maximum {
        const char* value;
        int expected;
    };
    // The maximum is cut toward zero (2.9 to 2, -2.5 to -2) and held at INT_MAX when too large;
    // usesStock is true only for a maximum above 0.
    for (const Maximum& m : {Maximum{"2.9", 2}, Maximum{"-0.5", 0}, Maximum{"-2.5", -2}, Maximum{"1e20", INT_MAX}}) {
        SmartPtr<Object> o = stocked(m.value);
        EXPECT_EQ(run("return o.maxStock").toInt(), m.expected) << m.value;
        EXPECT_EQ(run("return o.usesStock").toBool(), m.expected > 0);
    }
}

TEST_F(ObjectStockTest, TheCounterSpriteShowsTheDisplayedStock) {
    SmartPtr<Shelf> shelf(new Shelf());
    setGlobal("o", shelf->getLuaTable());
    // The stock is set before stockPos, and the sprite made then shows the display stock 9 as
    // frame 5, the last of the six.
    shelf->setStock(9);
    run("o.stockPos = { 10, -20 }");
    SpriteExt* counter = shelf->getStockSprite();
    ASSERT_TRUE(counter);
    EXPECT_EQ(counter->getParent(), shelf.get());
    EXPECT_EQ(counter->getPosition(), PointF(10, -20));
    EXPECT_EQ(counter->getSection(), "game");
    EXPECT_EQ(counter->getBase(), "stock_count");
    EXPECT_EQ(counter->anchor.mode, AnchorCenter);
    EXPECT_TRUE(counter->getRetainFrame());
    EXPECT_EQ(counter->getFrame(), 5) << "the last frame for more than it has";
    // A second stockPos moves the same sprite instead of making another.
    run("o.stockPos = { 1, 2 }");
    EXPECT_EQ(shelf->getStockSprite(), counter) << "made once";
    shelf->setStock(2);
    EXPECT_EQ(counter->getFrame(), 2);
    // The frame follows the display stock rather than the stock: 2 after setStock(2), then 1 after
    // the display drops by 1.
    shelf->decDisplayStock(1);
    EXPECT_EQ(counter->getFrame(), 1);
    shelf->resetStock();
    EXPECT_EQ(shelf->getStockSprite(), counter) << "kept while the limits are off";

    // Once an increase took the upper limit 0, a reset removes it.
    shelf->incStock(1);
    // The test keeps a reference of its own so the sprite can still be checked after the object
    // drops it.
    SmartPtr<SpriteExt> kept(counter);
    shelf->resetStock();
    EXPECT_EQ(shelf->getStockSprite(), nullptr);
    EXPECT_TRUE(kept->isObsolete());
}

}  // namespace
