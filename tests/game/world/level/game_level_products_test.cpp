// The shift level's trays and its catalogue of products: which tray serves
// an object, the tests of names against the catalogue (in name order after
// the build, and in the order products were added), the build from the
// product pictures and the ingredients the room's objects offer, the
// product settings and the icons' names.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/world/stations/tray.h"
#include "platform/platform.h"
#include "shift_fixture.h"

using namespace Kesh;

namespace {

class ShiftProductsTest : public ShiftFixture::Test {
protected:
    void SetUp() override {
        ShiftFixture::Test::SetUp();
        registerRoomClasses();
    }
    static KeshVector<utf8string> names(const std::vector<const char*>& list) {
        KeshVector<utf8string> out;
        for (const char* name : list) out.pushBack(name);
        return out;
    }
    static std::string catalogue(const GameLevel& level) {
        std::string out;
        for (const GameLevel::ProductEntry& entry : level.getPossibleProducts())
            out += entry.name.bytes() + (entry.validForTray ? "" : "(no tray)") + ";";
        return out;
    }
};

TEST_F(ShiftProductsTest, NamesAreProductsStartsOrPrefixesAlikeInNameOrderAndInTheOrderAdded) {
    enum Query { kValid, kValidForTray, kStart, kOrStart, kOrStartForTray, kPrefix, kMatch };
    struct Case {
        std::vector<const char*> products;
        Query query;
        const char* name;
        const char* ingredient;  // kMatch only
        bool answer;
    };
    const Case cases[] = {
        {{"#a#b"}, kStart, "#a", "", true},
        {{"#a#b"}, kStart, "#a#b", "", false},  // not longer
        {{"#a#b"}, kStart, "", "", false},
        {{"#a#b"}, kOrStart, "#a", "", true},   // "#" follows
        {{"#a#b"}, kOrStart, "#a#", "", false},
        {{"#a#b"}, kOrStart, "#a#b", "", true},  // the same length
        {{"#a#b"}, kOrStart, "", "", false},
        {{"#a#b"}, kOrStart, "#", "", false},
        {{"#a#b"}, kOrStartForTray, "#a", "", true},
        {{"#a#b"}, kOrStartForTray, "#a#b", "", true},
        {{"#a.x#b"}, kOrStart, "#a", "", true},  // "." follows
        {{"#a.x#b"}, kPrefix, "#a", "", false},  // "." follows, not "#"
        {{"#a#b", "#c"}, kPrefix, "#a", "", true},
        {{"#a#b"}, kPrefix, "", "", true},       // every product begins with "#"
        {{"#a#b"}, kPrefix, "#a#b", "", false},
        {{"#a"}, kValid, "#a[red]", "", true},   // through the brackets' removal
        {{"#a"}, kValid, "#a[red", "", true},
        {{"#a"}, kValid, "#a[red]#b", "", false},
        {{"#a"}, kValid, "#", "", false},
        {{"#b#c", "#a"}, kValidForTray, "#a", "", true},
        {{"#a#b"}, kStart, "[x]#a", "", true},
        {{"#a#b"}, kOrStart, "#a[x]#", "", false},
        {{"#a#b"}, kPrefix, "#[x]a", "", true},
        {{"#a#b#a"}, kMatch, "", "#a", false},  // its first "#a" stands at 0
        {{"#b#a"}, kMatch, "", "#a", true},
        {{"#b#a", "#c#d"}, kMatch, "#c", "#a", false},
        {{"#b#a"}, kMatch, "#b[q]", "#a", true},
        {{"#b#a"}, kMatch, "#b", "", false},
    };
    for (const Case& c : cases) {
        std::string offered = "{";
        for (const char* product : c.products) offered += "'" + std::string(product) + "',";
        offered += "}";
        // In name order after the build (every product's ingredients
        // offered), and then as added by the script.
        for (bool built : {true, false}) {
            SmartPtr<GameLevel> level = create(
                "{ objects = { { class = 'Object', listPossibleIngredients = function() return " + offered + " end } } }");
            if (built) {
                level->buildPossibleProductsFrom(names(c.products));
                ASSERT_EQ(level->getPossibleProducts().size(), int(c.products.size()));
            } else {
                level->buildPossibleProductsFrom({});
                for (const char* product : c.products) level->addPossibleProduct(product);
            }
            bool answer = false;
            switch (c.query) {
            case kValid: answer = level->isValidProduct(c.name, false); break;
            case kValidForTray: answer = level->isValidProduct(c.name, true); break;
            case kStart: answer = level->isValidProductStart(c.name); break;
            case kOrStart: answer = level->isValidProductOrStart(c.name, false); break;
            case kOrStartForTray: answer = level->isValidProductOrStart(c.name, true); break;
            case kPrefix: answer = level->isProductPrefix(c.name); break;
            case kMatch: answer = level->matchProductIngredients(c.name, c.ingredient); break;
            }
            EXPECT_EQ(answer, c.answer) << c.products[0] << " query " << c.query << " '" << c.name << "'"
                                        << (built ? " built" : " added");
        }
    }
    struct Strip {
        const char* name;
        const char* stripped;
    };
    const Strip strips[] = {{"#a[red]", "#a"}, {"[a[b]c]", "c]"}, {"x[y]z[w", "xz"}, {"#a]", "#a]"}, {"[", ""}};
    for (const Strip& s : strips) EXPECT_EQ(GameLevel::stripBracketedParts(s.name), s.stripped) << s.name;
}

TEST_F(ShiftProductsTest, TheCatalogueHoldsThePicturedProductsWhoseIngredientsTheRoomOffers) {
    // The oven offers '#c' and '#a#b' (pieces '#a' and '#b'), the shelf
    // '#b' and a number; the pantry's "dontUseInLevel" is exactly true, the
    // cellar's only the string 'true'; the sink's list is no table.
    const char* room =
        "{ objects = {"
        "  { class = 'Object', name = 'oven', listPossibleIngredients = function(self)"
        "      seen = self.name; return { '#c', '#a#b', '' } end },"
        "  { class = 'Object', name = 'shelf', listPossibleIngredients = function() return { '#b.small', 7 } end },"
        "  { class = 'Object', name = 'pantry', dontUseInLevel = true,"
        "    listPossibleIngredients = function() return { '#d' } end },"
        "  { class = 'Object', name = 'cellar', dontUseInLevel = 'true',"
        "    listPossibleIngredients = function() return { '#e' } end },"
        "  { class = 'Object', name = 'sink', listPossibleIngredients = function() return '#f' end } },"
        "  productSettings = { ['#b'] = { validForTray = false }, ['#c#c'] = {}, ['#e'] = { validForTray = 1 },"
        "                      ['#zz'] = { validForTray = false } } }";
    const std::vector<const char*> pictures = {"#a+b.big#c", "#a#d", "#b", "#c#c", "#e", "#f", "#7", "#c#g"};
    const char* expected = "#7;#a+b.big#c;#b(no tray);#c#c;#e;";
    // Whatever order the pictures are listed in.
    for (bool reversed : {false, true}) {
        SmartPtr<GameLevel> level = create(room);
        level->addPossibleProduct("#old");
        std::vector<const char*> list = pictures;
        if (reversed) std::reverse(list.begin(), list.end());
        level->buildPossibleProductsFrom(names(list));
        EXPECT_EQ(catalogue(*level), expected) << "dropped the old entry, sorted bytewise";
        EXPECT_EQ(run("return seen").toString(), "oven") << "called with the object's table";
        EXPECT_TRUE(run("local s = level.productSettings; return type(s['#c#c'].productGroups) == 'table'"
                        " and s['#b'].productGroups ~= nil and s['#zz'].productGroups == nil")
                        .toBool());
        // An entry not valid for the tray is still a product and has its
        // product icon.
        EXPECT_TRUE(level->isValidProduct("#b", false));
        EXPECT_FALSE(level->isValidProduct("#b", true));
        EXPECT_EQ(level->getProductIconId("#b"), "product#b");
        EXPECT_EQ(level->getProductIconId("#d"), "icon#d");
        EXPECT_EQ(level->getProductIconId("#b[x]"), "icon#b[x]") << "no bracket removal";
        // Added later: at the end, unsorted, and still found.
        level->addPossibleProduct("#0");
        EXPECT_EQ(catalogue(*level), std::string(expected) + "#0;");
        EXPECT_TRUE(level->isValidProduct("#0", true));
        EXPECT_TRUE(level->isValidProductStart("#a+b"));
        EXPECT_EQ(run("local out = '' for _, n in ipairs(level.possibleProducts) do out = out .. n .. ' ' end"
                      " return out .. tostring(level:isValidProduct('#b', true)) .. ' '"
                      " .. tostring(level:isValidProductOrStart('#c', false)) .. ' ' .. level:getProductIconId('#e')")
                      .toString(),
                  "#7 #a+b.big#c #b #c#c #e #0 false true product#e");
    }

    // Without settings every entry stays valid for the tray; asking for a
    // product's settings makes the table.
    SmartPtr<GameLevel> bare =
        create("{ objects = { { class = 'Object', listPossibleIngredients = function() return { '#a' } end } } }");
    bare->buildPossibleProductsFrom(names({"#a"}));
    EXPECT_EQ(catalogue(*bare), "#a;");
    EXPECT_TRUE(bare->getProductSettings("#a").isNil());
    EXPECT_TRUE(run("return type(level.productSettings) == 'table'").toBool());

    // A product's category is its settings' string, else none.
    run("level.productSettings = { ['#a'] = { category = 'drink' }, ['#b'] = { category = 5 }, ['#c'] = 'x' }");
    for (const auto& [name, category] : {std::pair{"#a", "drink"}, {"#b", ""}, {"#c", ""}, {"#d", ""}})
        EXPECT_EQ(bare->getProductCategory(name), category) << name;
}

TEST_F(ShiftProductsTest, ProductsNoCatalogueHasAreNamedOnceWithTheLevelsFiles) {
    // The tap offers "#watr", of which no picture is made; the medicine asks
    // for "#pils", which is no product. Named as the level is made, and not
    // again as the catalogue is built anew.
    Kesh::Platform::clearDebugOutputRecord();
    SmartPtr<GameLevel> level = create(
        "{ objects = { { class = 'Object', name = 'shelf', listPossibleIngredients = function() return { '#pill' } end },"
        "              { class = 'Object', name = 'tap', listPossibleIngredients = function() return { '#watr' } end } },"
        "  treatments = { medicine = { products = { '#pill', '#pils' } }, checkup = { duration = 5 } } }");
    for (int build = 0; build < 2; ++build) level->buildPossibleProductsFrom(names({"#pill", "#water"}));
    EXPECT_EQ(catalogue(*level), "#pill;");
    std::string said;
    for (const std::string& line : Kesh::Platform::debugOutputRecord()) said += line;
    for (const char* named : {"\"tap\" gives the product \"#watr\", which no product of the catalogue",
                              "the treatment \"medicine\" asks for the product \"#pils\""}) {
        const std::string line = level->notes().source().bytes() + ": " + named;
        const size_t at = said.find(line);
        EXPECT_NE(at, std::string::npos) << said;
        if (at != std::string::npos) {
            EXPECT_EQ(said.find(line, at + 1), std::string::npos) << "once: " << said;
        }
    }
}

TEST_F(ShiftProductsTest, AScriptReleasingTheRoomWhileAskedForIngredientsLeavesTheBuildWhole) {
    // The first object's script releases every node of the game layer; the
    // second, asked next, is still whole.
    SmartPtr<GameLevel> level = create(
        "{ objects = {"
        "  { class = 'Object', name = 'a', listPossibleIngredients = function(self)"
        "      if releasing then self:getParent():releaseChildren() end return { '#a' } end },"
        "  { class = 'Object', name = 'b', listPossibleIngredients = function() return { '#b' } end } } }");
    ASSERT_NE(level->findObject("b", true), nullptr);
    run("releasing = true");
    level->buildPossibleProductsFrom(names({"#a", "#b", "#c"}));
    EXPECT_EQ(catalogue(*level), "#a;#b;");
    EXPECT_EQ(level->findObject("b", true), nullptr);
}

TEST_F(ShiftProductsTest, AnObjectIsServedByItsOwnTrayElseTheMainTrayElseASharedOne) {
    SmartPtr<GameLevel> level = create("{ objects = { { class = 'Character', name = 'hero' },"
                                       "  { class = 'Object', name = 'pot' }, { class = 'Object', name = 'pan' } } }");
    Object* hero = level->getHero();
    Object* pot = level->findObject("pot", true);
    Object* pan = level->findObject("pan", true);
    ASSERT_TRUE(hero && pot && pan);
    EXPECT_EQ(level->findTrayFor(pot), nullptr) << "no trays";

    Tray* first = level->addTray(nullptr, true, 5);
    Tray* second = level->addTray(pot, false, 2);
    ASSERT_EQ(level->getTrays().size(), 2);
    EXPECT_EQ(level->getTrays()[1].get(), second);
    EXPECT_EQ(first->getMaxSize(), 5);
    EXPECT_TRUE(first->showsImage());
    EXPECT_FALSE(second->showsImage());
    EXPECT_EQ(first->getParent(), level->getLayer(BaseLevel::kHudLayer));
    EXPECT_EQ(level->findTrayFor(pot), nullptr) << "no queues yet";

    // The second tray is fed by the hero, then gets a queue of the pot.
    second->findQueue(hero);
    EXPECT_EQ(level->findTrayFor(pot), second) << "fed by the hero";
    first->setQueuePerSource(false);
    first->findQueue(pan);
    EXPECT_EQ(first->getQueues().size(), 1);
    EXPECT_EQ(first->getQueues()[0]->getCarrier(), nullptr) << "one shared queue";
    EXPECT_EQ(level->findTrayFor(pot), first) << "the first without a source";
    EXPECT_EQ(level->findTrayFor(nullptr), first);
    second->findQueue(pot);
    EXPECT_EQ(level->findTrayFor(pot), second) << "its own queue first";
    EXPECT_EQ(level->findTrayFor(pan), first);

    // A main tray serves whoever has no queue of their own, wherever it stands.
    Tray* main = level->addTray(nullptr, true, 3);
    main->setMainTray(true);
    EXPECT_EQ(level->findTrayFor(pan), main);
    EXPECT_EQ(level->findTrayFor(pot), second);
    // No object: the first tray with a queue without a source, before the
    // main tray standing later.
    EXPECT_EQ(level->findTrayFor(nullptr), first);
    EXPECT_TRUE(run("return level:getTray(nil) ~= nil and level:getTray(nil).maxSize == 5").toBool());
    EXPECT_TRUE(run("local t = level:addTray(nil, true, 4) return t.maxSize == 4").toBool());
}

}  // namespace
