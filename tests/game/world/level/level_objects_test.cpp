// The level's objects: searches by name and class (depth first, obsolete
// subtrees skipped), the lists for scripts, areas and objects made from
// descriptions, adding with shadows, upgrade values and their combiners,
// random points in masks, target positions and tuned values.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "game/world/characters/character.h"
#include "geometry/random.h"
#include "level_fixture.h"
#include "resources/mask.h"
#include "resources/png_fixtures.h"
#include "script/object_factory.h"

using namespace Kesh;

namespace {

// A level object of that name, a character when asked.
Object* listedObject(const char* name, bool character = false) {
    // The flag picks the class, so one name can stand on both a plain object and a character and
    // the class searches can tell them apart.
    Object* made = character ? new Character() : new Object();
    made->setName(name);
    return made;
}

// A sprite whose shadow the test sets, counting its shadow updates.
class ShadowedSprite : public SpriteExt {
public:
    // Sets the sprite of this sprite's own shadow, so a chain of shadows can be built one link at
    // a time.
    void setShadow(SpriteExt* sprite) { shadow().setSprite(sprite); }
    // Only counts the calls, so the test can see how often the level asks for a shadow update.
    void updateShadowPosition() override { ++shadowUpdates; }
    int shadowUpdates = 0;
};

// The level with its hero open to the test.
class HeroLevel : public BaseLevel {
public:
    // Writes the level's protected hero_ so the test can give the level a hero at a moment it
    // chooses.
    void setHeroObject(Object* hero) { hero_ = hero; }
};

// Adds the node under the parent and hands it back, so a tree can be built with nested calls.
SpriteExt* add(GameNode* parent, SpriteExt* node) {
    parent->addChild(node);
    return node;
}

SpriteExt* sprite(const char* name) {
    auto* s = new SpriteExt();
    s->setName(name);
    return s;
}

class LevelObjectsTest : public LevelFixture::Test {
public:
    // The game layer:
    //   N (sprite) > N (object)
    //   dup (object), dup (character)
    //   gone (object, obsolete) > deep (object)
    //   box (sprite) > walker (character)
    void buildTree() {
        // Each call replaces the fixture's level, and the node pointers below then point into the
        // new level's game layer.
        level = makeLevel();
        GameNode* layer = level->getGameLayer();
        // The game layer keeps its sprites in depth order: each top-level
        // node stands lower than the one before, so the order is the one of
        // adding.
        float floorLine = 0;
        // Top-level nodes get y 10, 20, 30 and so on. Each stands lower than the one before and
        // keeps its place after it. Nodes added under a parent get no y.
        auto top = [&](SpriteExt* node) {
            node->setY(floorLine += 10);
            return add(layer, node);
        };
        outerN = top(sprite("N"));
        innerN = add(outerN, listedObject("N"));
        dupObject = top(listedObject("dup"));
        dupCharacter = top(listedObject("dup", true));
        SpriteExt* gone = top(listedObject("gone"));
        add(gone, listedObject("deep"));
        // The flag is set after deep is added, so the cases can show that the whole subtree drops
        // out of searches, not only gone itself.
        gone->setObsolete(true);
        box = top(sprite("box"));
        walker = add(box, listedObject("walker", true));
    }

    // The names of the Lua array's tables, joined by spaces.
    std::string names(const LuaVar& array) {
        // The array goes into the global A so the Lua snippet can walk it with ipairs, which reads
        // only the array part.
        setGlobal("A", array);
        return run("local s = {} for i, t in ipairs(A) do s[i] = t.name end return table.concat(s, ' ')").toString().c_str();
    }

    SmartPtr<BaseLevel> level;
    SpriteExt *outerN = nullptr, *innerN = nullptr, *dupObject = nullptr, *dupCharacter = nullptr, *box = nullptr,
              *walker = nullptr;
};

// With three searches, two depths and names that repeat, each case shows which node the
// depth-first walk reaches first.
TEST_F(LevelObjectsTest, SearchesGoDepthFirstByClassAndSkipObsoleteSubtrees) {
    buildTree();
    enum Kind { Node, Object, Character };
    struct Case {
        Kind kind;
        const char* name;
        bool recursive;
        SpriteExt* LevelObjectsTest::*expected;  // null member: nothing found
    };
    // Node takes any sprite, Object only objects, Character only characters. For example, "N" by
    // Node stops at the outer sprite. By Object it goes down to the inner object. Without
    // recursion it finds nothing, because the top N is only a sprite. For "dup", Object meets the
    // plain object first. Character passes over it to the character, and no recursion is needed
    // because both are at the top.
    const Case cases[] = {
        {Node, "N", true, &LevelObjectsTest::outerN},
        {Object, "N", true, &LevelObjectsTest::innerN},
        {Object, "N", false, nullptr},
        {Node, "dup", true, &LevelObjectsTest::dupObject},
        {Object, "dup", true, &LevelObjectsTest::dupObject},
        {Character, "dup", false, &LevelObjectsTest::dupCharacter},
        {Node, "gone", true, nullptr},
        {Object, "deep", true, nullptr},
        {Character, "walker", true, &LevelObjectsTest::walker},
        {Character, "walker", false, nullptr},
        {Character, "box", true, nullptr},
        {Node, "missing", true, nullptr},
    };
    for (const Case& c : cases) {
        GameNode* found = c.kind == Node     ? level->findNode(c.name, c.recursive)
                          : c.kind == Object ? level->findObject(c.name, c.recursive)
                                             : level->findCharacter(c.name, c.recursive);
        // The member pointer is read against this fixture, so the table can name fields before
        // buildTree fills them.
        GameNode* expected = c.expected ? this->*c.expected : nullptr;
        EXPECT_EQ(found, expected) << c.kind << " " << c.name << (c.recursive ? " recursive" : "");
    }

    // The globals let the Lua side compare each search result with the table of the node that was
    // expected.
    setGlobal("outerN", outerN->getLuaTable());
    setGlobal("innerN", innerN->getLuaTable());
    setGlobal("walker", walker->getLuaTable());
    EXPECT_TRUE(run("return level:getSpriteExt('N') == outerN and level:getObject('N') == innerN "
                    "and level:getCharacter('walker') == walker and level:getObject('box') == nil")
                    .toBool());
}

TEST_F(LevelObjectsTest, ListsHoldEveryNodeOfTheClassInSearchOrder) {
    buildTree();
    // Every sprite is listed, objects and characters included, in depth-first order. The outer N
    // comes before its inner N and box before walker, while gone and deep are left out.
    EXPECT_EQ(names(level->getSpriteExts()), "N N dup dup box walker");
    EXPECT_EQ(names(level->getObjects()), "N dup dup walker");
    EXPECT_EQ(names(run("return level:getCharacters()")), "dup walker");

    // Before the load there is no game layer: nothing is found, the lists
    // are empty tables.
    level = makeLevel(false);
    EXPECT_EQ(level->findNode("N", true), nullptr);
    EXPECT_TRUE(level->collectGroupMembers("g").empty());
    EXPECT_TRUE(run("local c = level:getCharacters() return type(c) == 'table' and next(c) == nil").toBool());
}

TEST_F(LevelObjectsTest, DescriptionsMakeAreasOrUnattachedSprites) {
    // The names registered here are the ones a description's class field can pick.
    app.registry().registerNode<SpriteExt>("SpriteExt");
    app.registry().registerShared<Area>("Area");
    level = makeLevel();

    // Only nodes come back from createObject. An area goes into the level's area list under the
    // given name.
    EXPECT_FALSE(level->createObject(run("return { class = 'Area', x = 5 }"), "hall")) << "an area is no node";
    ASSERT_EQ(level->getAreas().size(), 1);
    EXPECT_EQ(level->findArea("hall"), level->getAreas()[0]);
    EXPECT_EQ(level->findArea("yard"), nullptr);

    SmartPtr<SpriteExt> made = level->createObject(run("return { class = 'SpriteExt', x = 3 }"), "lamp");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->getName(), "lamp");
    EXPECT_EQ(made->getX(), 3.0f);
    EXPECT_EQ(made->getParent(), nullptr) << "the caller adds it";

    // A table without a class, or a value that is no table, makes nothing and leaves the area list
    // as it was.
    EXPECT_FALSE(level->createObject(run("return { x = 3 }"), "none"));
    EXPECT_FALSE(level->createObject(run("return 'SpriteExt'"), "none"));
    EXPECT_EQ(level->getAreas().size(), 1);
}

TEST_F(LevelObjectsTest, AddingASpriteAddsItsShadowsToTheGameLayer) {
    level = makeLevel();
    SmartPtr<ShadowedSprite> sprite(new ShadowedSprite());
    SmartPtr<ShadowedSprite> shadow(new ShadowedSprite());
    SmartPtr<ShadowedSprite> shadowsShadow(new ShadowedSprite());
    sprite->setShadow(shadow.get());
    shadow->setShadow(shadowsShadow.get());
    // The call follows the chain of shadows: the shadow's shadow also joins the layer, and each
    // link gets exactly one position update.
    EXPECT_EQ(level->addToGameLayer(SmartPtr<SpriteExt>(sprite.get())), sprite.get());
    for (ShadowedSprite* s : {sprite.get(), shadow.get(), shadowsShadow.get()}) {
        EXPECT_EQ(s->getParent(), level->getGameLayer());
        EXPECT_EQ(s->shadowUpdates, 1);
    }

    // Without a game layer the sprite is still handed back, but it is neither added nor updated.
    SmartPtr<BaseLevel> bare = makeLevel(false);
    SmartPtr<ShadowedSprite> loose(new ShadowedSprite());
    EXPECT_EQ(bare->addToGameLayer(SmartPtr<SpriteExt>(loose.get())), loose.get());
    EXPECT_EQ(loose->getParent(), nullptr);
    EXPECT_EQ(loose->shadowUpdates, 0);
}

TEST_F(LevelObjectsTest, CombinersMultiplyAndAddIntoFields) {
    struct Case {
        LevelUpgrades::ValueCombiner combiner;
        const char* field;  // Lua expression, or nil
        const char* value;
        const char* expected;
    };
    // Traced from the rows, multiplyInto counts a missing or non-number field as 1 (nil times 1.5
    // gives 1.5), reads a numeric string value ('3' makes 2 into 6) and turns any other string
    // value into 0. Also from the rows, addInto adds only two numbers (2 plus 1.5 gives 3.5). In
    // every other case the value takes the field's place as it is, so a nil field with 1 gives 1
    // and 2 with '3' gives the string '3'.
    const Case cases[] = {
        {LevelUpgrades::multiplyInto, "2", "1.5", "3"},
        {LevelUpgrades::multiplyInto, "nil", "1.5", "1.5"},
        {LevelUpgrades::multiplyInto, "2", "'x'", "0"},
        {LevelUpgrades::multiplyInto, "2", "'3'", "6"},
        {LevelUpgrades::multiplyInto, "'a'", "4", "4"},
        {LevelUpgrades::addInto, "2", "1.5", "3.5"},
        {LevelUpgrades::addInto, "nil", "1", "1"},
        {LevelUpgrades::addInto, "2", "'s'", "'s'"},
        {LevelUpgrades::addInto, "'s'", "1", "1"},
        {LevelUpgrades::addInto, "2", "'3'", "'3'"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh table, so no result carries over into the next case.
        LuaVar table = run(std::string("return { f = ") + c.field + " }");
        // The reference names field f of that table, which is where the combiner writes.
        c.combiner(LuaTableRef(table, LuaVar(&app.lua(), "f")), run(std::string("return ") + c.value));
        setGlobal("T", table);
        // rawequal keeps the string '3' apart from the number 3, so a string result has to stay a
        // string.
        EXPECT_TRUE(run(std::string("return rawequal(T.f, ") + c.expected + ")").toBool())
            << c.field << " with " << c.value << " gave " << table.get("f").toString().c_str();
    }
}

TEST_F(LevelObjectsTest, UpgradeValuesReachTheHeroTheGroupOrTheResolvedSprite) {
    // Built by hand, with its layers made directly, so it has no hero until setHeroObject gives it
    // one.
    SmartPtr<HeroLevel> heroLevel(new HeroLevel());
    heroLevel->createLayers(BaseLevel::kLayerCount);
    GameNode* layer = heroLevel->getGameLayer();
    SpriteExt* hero = add(layer, listedObject("hero", true));
    SpriteExt* memberA = add(layer, sprite("a"));
    SpriteExt* memberB = add(memberA, sprite("b"));
    SpriteExt* other = add(layer, sprite("c"));
    SpriteExt* desk = add(layer, sprite("desk"));
    (*memberA)["upgradeGroup"] = "g";
    (*memberB)["upgradeGroup"] = "g";
    (*other)["upgradeGroup"] = "h";
    (*other)["valueAdders"] = 5.0f;
    setGlobal("desk", desk->getLuaTable());
    // In this test, any target other than hero and self goes through this Lua hook. "frontDesk"
    // gives the desk, and any other name gives nil.
    run("level.resolveSprite = function(self, name) if name == 'frontDesk' then return desk end end");
    LuaVar speed(&app.lua(), "speed");

    LevelUpgrades& upgrades = heroLevel->upgrades();
    // With no hero yet this call must change nothing, so the loop below starts from an empty
    // field.
    upgrades.applyValue("g", "hero", "valueMultipliers", speed, run("return 2"), LevelUpgrades::multiplyInto);
    EXPECT_EQ(heroLevel->getHero(), nullptr) << "no hero yet: nothing to change";
    heroLevel->setHeroObject(static_cast<Object*>(hero));
    // Applied twice with 2: the first call finds no field, which counts as 1 and gives 2, and the
    // second gives 4.
    for (int i = 0; i < 2; ++i)
        upgrades.applyValue("g", "hero", "valueMultipliers", speed, run("return 2"), LevelUpgrades::multiplyInto);
    EXPECT_EQ((*hero)["valueMultipliers"]["speed"].toNumber(), 4.0);

    // Members come in depth-first order, b after its parent a, and c is left out because its group
    // is "h".
    EXPECT_EQ(heroLevel->collectGroupMembers("g"), (std::vector<SpriteExt*>{memberA, memberB}));
    heroLevel->upgrades().applyValue("g", "self", "valueAdders", speed, run("return 3"), LevelUpgrades::addInto);
    // Group h's only member, c, holds a plain number in valueAdders.
    heroLevel->upgrades().applyValue("h", "self", "valueAdders", speed, run("return 3"), LevelUpgrades::addInto);
    EXPECT_EQ((*memberA)["valueAdders"]["speed"].toNumber(), 3.0);
    EXPECT_EQ((*memberB)["valueAdders"]["speed"].toNumber(), 3.0);
    EXPECT_EQ((*other)["valueAdders"].toNumber(), 5.0) << "a field that is no table takes no values";

    // The desk has no upgradeGroup, yet it takes the value because the name resolves to it.
    // "backDoor" resolves to nothing, and that call changes nothing.
    heroLevel->upgrades().applyValue("g", "frontDesk", "valueAdders", speed, run("return 1"), LevelUpgrades::addInto);
    heroLevel->upgrades().applyValue("g", "backDoor", "valueAdders", speed, run("return 1"), LevelUpgrades::addInto);
    EXPECT_EQ((*desk)["valueAdders"]["speed"].toNumber(), 1.0);
}

// Masks made from PNG pixels: white pixels are set bits.
class MaskTest : public LevelObjectsTest {
protected:
    std::shared_ptr<Mask> mask(int width, int height, const std::vector<uint32_t>& pixels, int frames,
                               int kind = Mask::BitMask) {
        // A numbered file name gives each mask its own PNG in the temporary directory. Each load
        // is then expected to answer -1.
        const std::string path = dir.write("m" + std::to_string(++count) + ".png",
                                           ResourceTest::makeRgbaPng(width, height, pixels));
        auto m = std::make_shared<Mask>(utf8string(path), kind, frames);
        EXPECT_EQ(m->load(0.5f, nullptr), -1);
        return m;
    }
    KeshTest::TempDir dir;
    int count = 0;
};

constexpr uint32_t W = 0xFFFFFFFFu, B = 0xFF000000u;

TEST_F(MaskTest, APointInTheMasksFirstFrame) {
    // A fixed seed lets the test copy the game generator and predict its draws.
    Random::global = std::make_shared<Random>(7);
    // Two frames of 2 x 2; only the second holds set bits.
    auto framed = mask(2, 4, {B, B, B, B, W, W, W, W}, 2);
    EXPECT_TRUE(BaseLevel::pointInMask(*framed, &app.lua()).isNil()) << "the first frame has no set bit";

    // A mask set everywhere answers at the first attempt: two draws.
    auto full = mask(3, 2, {W, W, W, W, W, W}, 1);
    // The copy draws x and then y, as the first attempt of pointInMask is expected to. Equal
    // states afterwards show that no further draw was made.
    Random expected = Random::game();
    const int x = expected.nextInt(0, 3), y = expected.nextInt(0, 2);
    LuaVar point = BaseLevel::pointInMask(*full, &app.lua());
    EXPECT_EQ(point.get("x").toInt(), x);
    EXPECT_EQ(point.get("y").toInt(), y);
    EXPECT_EQ(Random::game().state(), expected.state());

    // One set pixel is always the one found.
    auto single = mask(3, 1, {B, B, W}, 1);
    // Whatever the draws give, the only set pixel, at x 2, is the answer each time.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(BaseLevel::pointInMask(*single, &app.lua()).get("x").toInt(), 2);

    // A mask that claims no frames has one.
    single->setFrameCount(0);
    EXPECT_EQ(BaseLevel::pointInMask(*single, &app.lua()).get("x").toInt(), 2);

    // Only bit masks have points; an unknown mask gives nil.
    auto alpha = mask(3, 1, {W, W, W}, 1, Mask::AlphaMask);
    // Every pixel here is white, so the nil comes from the kind of mask alone.
    EXPECT_TRUE(BaseLevel::pointInMask(*alpha, &app.lua()).isNil());
    level = makeLevel();
    EXPECT_TRUE(run("return level:getPointInMask('nothing') == nil").toBool());
    // The seeded generator is dropped so no later test draws from it.
    Random::global.reset();
}

TEST_F(LevelObjectsTest, TargetsToWorldPositions) {
    buildTree();
    // An object's target is where actors work at it.
    walker->setPosition(PointF(1, 1));
    static_cast<Object*>(walker)->setWorkPosition(PointF(30, 40));
    struct Case {
        const char* target;
        float x, y;
    };
    // A table gives its x and y fields or its first two array entries. An object's name gives its
    // work position. An unknown name, or any other value, gives 0, 0.
    const Case cases[] = {
        {"{ x = 4, y = 2.5 }", 4, 2.5f},
        {"{ 7, 8 }", 7, 8},
        {"'walker'", 30, 40},
        {"'nobody'", 0, 0},
        {"true", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // Called with a dot, with no self, so the target is the only argument.
        const LuaVar p = run(std::string("return level.targetToWorldPos(") + c.target + ")");
        EXPECT_EQ(p.get("x").toNumber(), c.x);
        EXPECT_EQ(p.get("y").toNumber(), c.y);
    }
}

TEST_F(LevelObjectsTest, CalcValueTakesANameOrANameDefaultAndSprite) {
    level = makeLevel();
    SmartPtr<SpriteExt> object(new SpriteExt());
    setGlobal("o", object->getLuaTable());
    // The hook hands back its entry unchanged, so each value comes straight from level.values.
    run("level.getDifficultyValue = function(self, entry) return entry end "
        "level.values = { speed = 5, fraction = 2.9, negative = -2.7, huge = 1e30 } "
        "o.valueMultipliers = { speed = 2 }");
    struct Case {
        const char* arg;
        float value;
        int truncated;
    };
    // A name reads level.values. A pair's default is used only when the name is missing and the
    // default is a number. A sprite table in the third place multiplies by its valueMultipliers
    // entry, so 5 times 2 gives 10, while a string there changes nothing. calcValueI cuts toward
    // zero: 2.9 gives 2, -2.7 gives -2, and 1e30 is held at INT_MAX.
    const Case cases[] = {
        {"'speed'", 5, 5},
        {"'missing'", 0, 0},
        {"{ 'missing', 7 }", 7, 7},
        {"{ 'missing', 'seven' }", 0, 0},
        {"{ 'speed', 7 }", 5, 5},
        {"{ 'speed', 7, o }", 10, 10},
        {"{ 'speed', 7, 'o' }", 5, 5},
        {"'fraction'", 2.9f, 2},
        {"'negative'", -2.7f, -2},
        {"'huge'", 1e30f, INT_MAX},
        {"{}", 0, 0},
        {"12", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(level->calcValue(run(std::string("return ") + c.arg)), c.value) << c.arg;
        // The integer form is called from Lua with a colon, so this also covers its binding.
        EXPECT_EQ(run(std::string("return level:calcValueI(") + c.arg + ")").toNumber(), c.truncated) << c.arg;
    }
}

}  // namespace
