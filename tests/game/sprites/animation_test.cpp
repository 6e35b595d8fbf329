// Animation records: what setup makes of strings and tables (keys, array
// positions and the fallbacks between them), what the Lua properties store
// for values of every type, the written setup read back, copies, and
// creation by class name.

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

#include "game/shared_class_fixture.h"
#include "game/sprites/animation.h"

namespace {

using Kesh::LuaVar;

// The six values of a record.
struct Record {
    std::string name;
    int cycles;
    float frameTime;
    Animation::WhenFinished whenFinished;
    bool reversed;
    int playDuringStory;
    bool operator==(const Record&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Record& r) {
    return out << "{\"" << r.name << "\", " << r.cycles << ", " << r.frameTime << ", "
               << Animation::kWhenFinishedNames[r.whenFinished] << ", " << r.reversed << ", " << r.playDuringStory << "}";
}

Record of(const Animation& a) {
    return {a.getName().bytes(), a.getCycles(), a.getFrameTime(), a.getWhenFinished(), a.isReversed(),
            a.getPlayDuringStory()};
}

constexpr int kUnset = Animation::kStoryUnset;
// What a script record starts as.
const Record kScriptRecord{"", 0, -1.0f, Animation::Stay, false, kUnset};

class AnimationTest : public KeshTest::SharedClassFixture {
protected:
    void SetUp() override {
        SharedClassFixture::SetUp();
        if (HasFatalFailure()) return;
        factory->registerShared<Animation>("Animation", &Animation::makeDefault);
    }

    LuaVar value(const std::string& expression) { return run("return " + expression); }
};

TEST_F(AnimationTest, SetupFromStringOrTable) {
    struct Case {
        const char* value;
        Record expected;
    };
    const Case cases[] = {
        // A string is the name, and nothing else.
        {"'walk'", {"walk", 0, -1.0f, Animation::Stay, false, kUnset}},
        // Keys and array positions describe the same record.
        {"{ 'walk', 3, 80, 'default', true, false }", {"walk", 3, 80.0f, Animation::Default, true, 0}},
        {"{ animation = 'walk', cycles = 3, frameTime = 80, whenFinished = 'default', reversed = true,"
         "  playDuringStory = false }",
         {"walk", 3, 80.0f, Animation::Default, true, 0}},
        // A key wins over its element.
        {"{ 'run', 5, 10, 'rewind', false, false, animation = 'walk', cycles = -3.7, frameTime = 12.5,"
         "  whenFinished = 'default', reversed = true, playDuringStory = true }",
         {"walk", -3, 12.5f, Animation::Default, true, 1}},
        // Holes keep the values.
        {"{ 'walk', nil, nil, 'rewind' }", {"walk", 0, -1.0f, Animation::Rewind, false, kUnset}},
        // A key of the wrong type falls back to its element (and the
        // generic setup has already handed it to its property).
        {"{ cycles = 'many', 4 }", {"", -1, -1.0f, Animation::Stay, false, kUnset}},
        {"{ cycles = 'many', [2] = 4 }", {"", 4, -1.0f, Animation::Stay, false, kUnset}},
        {"{ animation = true, frameTime = {}, reversed = 1, 'walk', nil, 25, nil, true }",
         {"walk", 0, 25.0f, Animation::Stay, true, kUnset}},
        // whenFinished: exact names only; a false key falls back, a key that
        // names nothing known does not.
        {"{ whenFinished = 'Rewind' }", kScriptRecord},
        {"{ whenFinished = false, [4] = 'default' }", {"", 0, -1.0f, Animation::Default, false, kUnset}},
        {"{ whenFinished = 'later', [4] = 'default' }", kScriptRecord},
        {"{ whenFinished = 2 }", kScriptRecord},
        // playDuringStory: false is a value, nil falls back, any other value
        // counts by its truth.
        {"{ playDuringStory = false, [6] = true }", {"", 0, -1.0f, Animation::Stay, false, 0}},
        {"{ [6] = true }", {"", 0, -1.0f, Animation::Stay, false, 1}},
        {"{ playDuringStory = 0 }", {"", 0, -1.0f, Animation::Stay, false, 1}},
        {"{}", kScriptRecord},
        // Hostile numbers are clamped, not undefined.
        {"{ cycles = 1e300 }", {"", INT_MAX, -1.0f, Animation::Stay, false, kUnset}},
        {"{ cycles = 0/0 }", kScriptRecord},
        // Values that are no string or table set nothing.
        {"42", kScriptRecord},
        {"nil", kScriptRecord},
    };
    for (const Case& c : cases) {
        Animation a(value(c.value));
        EXPECT_EQ(of(a), c.expected) << c.value;
    }
}

TEST_F(AnimationTest, SetupKeepsWhatTheTableDoesNotGive) {
    Animation a("run", 7, Animation::Rewind, 33.0f, true);
    a.setPlayDuringStory(0);
    a.setup(value("{}"));
    EXPECT_EQ(of(a), (Record{"run", 7, 33.0f, Animation::Rewind, true, kUnset}));
    a.setup(value("{ cycles = 2 }"));
    EXPECT_EQ(of(a), (Record{"run", 2, 33.0f, Animation::Rewind, true, kUnset}));
    // A string changes the name alone and runs no generic setup.
    a.setup(value("'walk'"));
    EXPECT_EQ(of(a), (Record{"walk", 2, 33.0f, Animation::Rewind, true, kUnset}));
    // A table's other keys become fields of the record's own table.
    a.setup(value("{ tag = 'mine' }"));
    EXPECT_EQ(runOn(a, "return o.tag").toString().bytes(), "mine");
}

TEST_F(AnimationTest, PropertiesStoreValuesOfEveryType) {
    struct Case {
        const char* code;
        Record expected;
    };
    const Case cases[] = {
        {"o.animation = 'walk'", {"walk", 0, -1.0f, Animation::Stay, false, kUnset}},
        {"o.animation = 12", {"12", 0, -1.0f, Animation::Stay, false, kUnset}},
        {"o.animation = 'walk'; o.animation = {}", kScriptRecord},
        {"o.cycles = 3.9", {"", 3, -1.0f, Animation::Stay, false, kUnset}},
        {"o.cycles = -2.5", {"", -2, -1.0f, Animation::Stay, false, kUnset}},
        {"o.cycles = 'three'", {"", -1, -1.0f, Animation::Stay, false, kUnset}},
        {"o.cycles = -1e300", {"", INT_MIN, -1.0f, Animation::Stay, false, kUnset}},
        {"o:setInfinite()", {"", -1, -1.0f, Animation::Stay, false, kUnset}},
        {"o:setInfinite(); o.cycles = 2", {"", 2, -1.0f, Animation::Stay, false, kUnset}},
        {"o.frameTime = 12.5", {"", 0, 12.5f, Animation::Stay, false, kUnset}},
        {"o.frameTime = 'calculate'", {"", 0, -2.0f, Animation::Stay, false, kUnset}},
        {"o.frameTime = 50; o.frameTime = 'Calculate'", kScriptRecord},
        {"o.frameTime = 50; o.frameTime = true", kScriptRecord},
        {"o.whenFinished = 'rewind'", {"", 0, -1.0f, Animation::Rewind, false, kUnset}},
        {"o.whenFinished = 'default'", {"", 0, -1.0f, Animation::Default, false, kUnset}},
        {"o.whenFinished = 'rewind'; o.whenFinished = 'stay'", kScriptRecord},
        {"o.whenFinished = 'REWIND'", kScriptRecord},
        {"o.whenFinished = 0", kScriptRecord},
        {"o.reversed = true", {"", 0, -1.0f, Animation::Stay, true, kUnset}},
        {"o.reversed = true; o.reversed = nil", kScriptRecord},
        {"o.playDuringStory = false", {"", 0, -1.0f, Animation::Stay, false, 0}},
        {"o.playDuringStory = 0", {"", 0, -1.0f, Animation::Stay, false, 1}},
        {"o.playDuringStory = 'no'", {"", 0, -1.0f, Animation::Stay, false, 1}},
        {"o.playDuringStory = false; o.playDuringStory = nil", kScriptRecord},
        // The script's "setup" is the record's own.
        {"o:setup('walk')", {"walk", 0, -1.0f, Animation::Stay, false, kUnset}},
        {"o:setup({ 'walk', 2 })", {"walk", 2, -1.0f, Animation::Stay, false, kUnset}},
    };
    for (const Case& c : cases) {
        Animation a(value("{}"));
        runOn(a, c.code);
        EXPECT_EQ(of(a), c.expected) << c.code;
    }
}

TEST_F(AnimationTest, PropertiesRead) {
    Animation walk("walk", 3, Animation::Rewind, 80.0f, true);
    Animation idle("idle", -1, Animation::Default, -2.0f, false);
    idle.setPlayDuringStory(1);
    Animation stand("", 0, Animation::Stay, -1.0f, false);
    stand.setPlayDuringStory(0);
    const char* read =
        "return table.concat({ tostring(o.animation), tostring(o.cycles), tostring(o.frameTime),"
        "  tostring(o.whenFinished), tostring(o.reversed), tostring(o.playDuringStory) }, '|')";
    EXPECT_EQ(runOn(walk, read).toString().bytes(), "walk|3|80|rewind|true|nil");
    EXPECT_EQ(runOn(idle, read).toString().bytes(), "idle|-1|-2|default|false|true");
    EXPECT_EQ(runOn(stand, read).toString().bytes(), "|0|-1|stay|false|false");
}

TEST_F(AnimationTest, WrittenSetupReadsBackTheSameRecord) {
    for (int story : {0, 1, kUnset}) {
        Animation a("walk", -1, Animation::Default, 62.5f, true);
        a.setPlayDuringStory(story);
        LuaVar table = value("{}");
        a.writeSetup(table);
        EXPECT_TRUE(table.get("whenFinished") == "default");
        EXPECT_TRUE(table.get("reversed") == true);
        EXPECT_EQ(table.get("playDuringStory").isNil(), story == kUnset);

        Animation back(value("{}"));
        back.setPlayDuringStory(story == 0 ? 1 : 0);  // the table must say unset
        back.setup(table);
        EXPECT_EQ(of(back), of(a)) << story;
    }
}

TEST_F(AnimationTest, CopiesTakeTheValuesAndKeepTheirOwnTable) {
    Animation a("walk", 3, Animation::Rewind, 80.0f, true);
    a.setPlayDuringStory(0);
    runOn(a, "o.note = 'a'");

    Animation copy(a);
    EXPECT_EQ(of(copy), of(a));
    EXPECT_FALSE(copy.getLuaTable().equals(a.getLuaTable()));
    EXPECT_TRUE(runOn(copy, "return o.note").isNil());
    EXPECT_TRUE(runOn(copy, "return o.whenFinished").equals(LuaVar(state, "rewind")));

    Animation b(value("'idle'"));
    const LuaVar ownTable = b.getLuaTable();
    b = a;
    EXPECT_EQ(of(b), of(a));
    EXPECT_TRUE(b.getLuaTable().equals(ownTable));
    Animation& same = b;
    b = same;  // assigning itself keeps everything
    EXPECT_EQ(of(b), of(a));
    // The copied record is independent of its source.
    a.setCycles(9);
    EXPECT_EQ(b.getCycles(), 3);
}

TEST_F(AnimationTest, CreatedByClassName) {
    EXPECT_TRUE(run("return classes.Animation.__base == classes.LuaObject").isTrue());

    std::shared_ptr<Animation> plain = create<Animation>("Animation", "{}");
    ASSERT_TRUE(plain);
    EXPECT_EQ(of(*plain), kScriptRecord);

    // The setup's inheritance is expanded, then read; its "init" runs with
    // the record.
    run("inits = 0");
    std::shared_ptr<Animation> walk = create<Animation>(
        "Animation",
        "{ 'walk', setup = { cycles = 2, frameTime = 40 }, frameTime = 50,"
        "  init = function(self) inits = inits + 1; self.started = self.animation end }");
    ASSERT_TRUE(walk);
    EXPECT_EQ(of(*walk), (Record{"walk", 2, 50.0f, Animation::Stay, false, kUnset}));
    EXPECT_EQ(global("inits").toInt(), 1);
    EXPECT_EQ(runOn(*walk, "return o.started").toString().bytes(), "walk");

    // A Lua class derived from it is built by it.
    run("defineClass('WalkAnimation', 'Animation')");
    std::shared_ptr<Animation> derived = create<Animation>("WalkAnimation", "{ cycles = 4 }");
    ASSERT_TRUE(derived);
    EXPECT_EQ(derived->getCycles(), 4);
    EXPECT_TRUE(runOn(*derived, "return getmetatable(o) == classes.WalkAnimation").isTrue());
}

}  // namespace
