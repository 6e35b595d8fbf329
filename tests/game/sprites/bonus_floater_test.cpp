// Bonus floaters in a level that answers from fields, with the font
// "corbel:default" (two layers) and the heart image from a resource list:
// the score and side texts as safe formats, construction (scoring, the
// generic merge, hiding until the pop-in), font colours, the timeline, the
// sounds chosen, and the coin jump with its count-up.

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/sprites/bonus_floater.h"
#include "game/sprites/level_services.h"
#include "media/particles/particle_effect.h"
#include "media/sound/modifier_sound.h"
#include "modifiers/anim_tree.h"
#include "scenes/painter_fixture.h"

using namespace Kesh;

namespace {

// A level with a floater layer, an animation root and, when asked, a score.
class FloaterLevel : public LevelServices {
public:
    // The tree is set as its own root throughout, and setCurrent registers this level when it is
    // built; cases that need a fresh level build a new one.
    FloaterLevel() : layer(new GameNode()), root(std::make_shared<AnimTree>()) {
        root->setRootRecursive(root);
        setCurrent(this);
    }
    // Everything not under test answers a fixed value: no game layer, no images, no sounds, and
    // difficulty values unchanged.
    GameNode* getGameLayer() override { return nullptr; }
    bool hasImageInSection(const utf8string&, const utf8string&) override { return false; }
    utf8string getLayerImage(const utf8string&) override { return utf8string(); }
    bool shouldPlayInStoryMode(const Animation&) override { return true; }
    int holdCycleDuration(const Animation&) override { return 0; }
    utf8string appearanceSound(const Animation&) override { return utf8string(); }
    bool isStoryMode() override { return false; }
    float getDifficultyValue(const utf8string&, LuaObject*, float value) override { return value; }

    GameNode* getFloaterLayerNode() override { return layer.get(); }
    // Each floater handed over is recorded, so the tests can check that construction queues it
    // exactly once.
    void enqueueFloater(BonusFloater* floater) override { queued.push_back(floater); }
    std::shared_ptr<Modifier> getLevelAnimationRoot() override { return root; }
    bool keepsScore() override { return scoring; }
    // Only the amount is kept; the flag is ignored.
    void addScore(int64_t amount, bool) override { score += amount; }
    // The running total and each step are kept apart, so the tests can check both the sum and how
    // many steps reached it.
    void addDisplayedScore(int64_t amount) override {
        displayed += amount;
        displaySteps.push_back(amount);
    }
    GameNode* getCoinTarget() override { return coinTarget; }

    SmartPtr<GameNode> layer;
    std::shared_ptr<AnimTree> root;
    std::vector<BonusFloater*> queued;
    bool scoring = true;
    int64_t score = 0;
    int64_t displayed = 0;
    std::vector<int64_t> displaySteps;
    GameNode* coinTarget = nullptr;
};

class BonusFloaterTest : public PainterTest::PainterFixture {
protected:
    // The font has two layers over a single glyph, 'x', so the layer colours can be checked one by
    // one, and the heart picture is loaded under the id heart_floater. The sound finder records
    // each name it is asked for and finds no sound.
    void SetUp() override {
        PainterFixture::SetUp();
        if (HasFatalFailure()) return;
        Label::registerLuaClass(&app_->lua());
        dir_.write("f/fill.png", ResourceTest::makeRgbaPng(8, 8, std::vector<uint32_t>(64, 0xFFFFFFFFu)));
        dir_.write("f/corbel.lua", R"(return { size = 20, lineheight = 20, image = { file = "fill.png" },
            layers = { { file = "fill.png" }, { file = "fill.png" } },
            chars = { { c = 120, sw = 8, sh = 8, width = 8 } } })");
        pieces({{"heart", {"AB", "CD"}}}, R"(["f/corbel.lua"] = { class = "Font", id = "corbel", sections = "default" },
            ["p/heart.png"] = { class = "Image", id = "heart_floater", sections = "game" },)");
        ModifierSound::setSoundFinder([this](const utf8string& name) {
            soundsAsked.push_back(name.bytes());
            return std::shared_ptr<Sound>();
        });
        level = std::make_unique<FloaterLevel>();
    }
    void TearDown() override {
        // The finder captures this, so it is removed before the fixture goes away.
        ModifierSound::setSoundFinder(nullptr);
        level.reset();
        PainterFixture::TearDown();
    }

    // The setup is Lua source for a single expression, run with return in front.
    SmartPtr<BonusFloater> floater(const std::string& setup) {
        return SmartPtr<BonusFloater>(new BonusFloater(level.get(), run("return " + setup)));
    }
    // Runs the level's animations on to t ms after the start, 10 ms a pass,
    // calling probe after each pass.
    void runTo(int t, const std::function<void(int)>& probe = nullptr) {
        // now is kept across calls, so a second runTo goes on from where the first stopped; cases
        // that start over set it back to 0.
        for (; now < t; now += 10) {
            level->root->runPass(10);
            if (probe) probe(now + 10);
        }
    }

    std::unique_ptr<FloaterLevel> level;
    std::vector<std::string> soundsAsked;
    int now = 0;
};

TEST_F(BonusFloaterTest, ScoreAndSideTextsAreFormattedSafely) {
    struct Case {
        const char* setup;
        const char* text;
        const char* side;  // nullptr: no side label
    };
    // 1234567 shows with thousands separators. Only the first %s takes the value: later %s, %d and
    // %n, and a lone %, stay as written. In the case with no extraLabelValue the side value is -1,
    // and '%s%%s' gives '-1%s', with the %% reduced to %.
    const Case cases[] = {
        {"{ text = '+%s', score = 1234567 }", "+1,234,567", nullptr},
        {"{ text = '+%s (100%)', score = 5 }", "+5 (100%)", nullptr},
        {"{ text = '%s and %s %d %n', score = 5 }", "5 and %s %d %n", nullptr},
        {"{ text = '100%', score = 5 }", "100%", nullptr},
        {"{ text = 'Combo', extraText = 'x%s (50%)', extraLabelValue = 3 }", "Combo", "x3 (50%)"},
        {"{ text = 'Combo', extraText = { text = '%s%%s' } }", "Combo", "-1%s"},
        {"{ text = 'Combo', extraText = 'plain %d' }", "Combo", "plain %d"},
    };
    for (const Case& c : cases) {
        SmartPtr<BonusFloater> f = floater(c.setup);
        EXPECT_EQ(f->getText().bytes(), c.text) << c.setup;
        // The side label is made by start, so it is checked after start.
        f->start();
        ASSERT_EQ(f->getExtraLabel() != nullptr, c.side != nullptr) << c.setup;
        if (c.side) {
            EXPECT_EQ(f->getExtraLabel()->getText().bytes(), c.side) << c.setup;
        }
    }
}

TEST_F(BonusFloaterTest, ConstructionScoresQueuesAndHidesUntilThePopIn) {
    struct Case {
        const char* setup;
        bool scoring;
        int64_t scored;
        std::vector<int> bonuses;
        float scaleY;
    };
    // Bonus values become whole numbers (25.9 to 25), and the score added is the score plus the
    // last bonus value: 7 + 40 = 47, 7 + 3 = 10. bonusScores, even empty, wins over bonusScore.
    // Twice INT_MAX sums in 64 bits to 4294967294. A level without score adds nothing. The floater
    // stays flat (scaleY 0) unless doScale is false, and 'no' is not false.
    const Case cases[] = {
        {"{ score = 7 }", true, 7, {}, 0},
        {"{ score = 7, bonusScores = { 10, 25.9, 40 } }", true, 47, {10, 25, 40}, 0},
        {"{ score = 7, bonusScores = {}, bonusScore = 3 }", true, 7, {}, 0},
        {"{ score = 7, bonusScore = 3 }", true, 10, {3}, 0},
        {"{ score = 2147483647, bonusScore = 2147483647 }", true, 4294967294LL, {INT_MAX}, 0},
        {"{ score = 7 }", false, 0, {}, 0},
        {"{ doScale = false }", true, 0, {}, 1},
        {"{ doScale = 'no' }", true, 0, {}, 0},
    };
    for (const Case& c : cases) {
        // A fresh level for each case makes the score and the queue start empty.
        level = std::make_unique<FloaterLevel>();
        level->scoring = c.scoring;
        SmartPtr<BonusFloater> f = floater(c.setup);
        EXPECT_EQ(level->score, c.scored) << c.setup;
        EXPECT_EQ(std::vector<int>(f->getBonusScores().begin(), f->getBonusScores().end()), c.bonuses) << c.setup;
        EXPECT_EQ(f->scaleY, c.scaleY) << c.setup;
        EXPECT_EQ(f->getParent(), level->layer.get()) << c.setup;
        EXPECT_EQ(level->queued, std::vector<BonusFloater*>{f.get()}) << c.setup;
        EXPECT_FLOAT_EQ(f->getFontSize(), 20) << c.setup;
        EXPECT_TRUE(f->getFont()) << c.setup;
    }
    // A setup that is no table makes a plain floater.
    SmartPtr<BonusFloater> odd = floater("42");
    EXPECT_EQ(odd->getScore(), 0);
}

TEST_F(BonusFloaterTest, GenericSetupIsMergedUnderTheFloatersOwnKeys) {
    // The generic table gives the text and the scale, and the floater's own score of 9 replaces
    // the generic 1.
    run("floaters = { generic = { score = 1, text = 'generic %s', textScale = 30 } }");
    SmartPtr<BonusFloater> f = floater("{ score = 9 }");
    EXPECT_EQ(f->getText().bytes(), "generic 9");
    EXPECT_FLOAT_EQ(f->getFontSize(), 30);
    EXPECT_EQ(level->score, 9);
}

TEST_F(BonusFloaterTest, FontColoursColourOrHideEachLayer) {
    // zeroScoreFloaterColor replaces fontColor for a floater whose score is 0.
    run("floaters = { zeroScoreFloaterColor = { 'red' } }");
    struct Case {
        const char* setup;
        Color layer0;
        float alpha1;
    };
    // A colour table gives one colour per layer, and a layer without one is hidden (alpha 0); a
    // plain string is not a table and leaves white. The expected Color takes alpha first: { r = 0,
    // g = 0.5, b = 1 } is Color(1, 0, 0.5, 1), and red is Color(1, 1, 0, 0).
    const Case cases[] = {
        {"{ text = 'x', fontColor = { { r = 0, g = 0.5, b = 1 } } }", Color(1, 0, 0.5f, 1), 0},
        {"{ text = 'x', fontColor = { 'blue', 'green' } }", Color(1, 0, 0, 1), 1},
        {"{ text = 'x', fontColor = 'blue' }", Color(1, 1, 1, 1), 1},
        {"{ text = '+%s', score = 0, fontColor = { 'blue', 'green' } }", Color(1, 1, 0, 0), 0},
        {"{ text = '+%s', score = 1, fontColor = { 'blue', 'green' } }", Color(1, 0, 0, 1), 1},
    };
    for (const Case& c : cases) {
        SmartPtr<BonusFloater> f = floater(c.setup);
        const Color got = f->getLayerColor(0);
        EXPECT_EQ(got.toARGB(), c.layer0.toARGB()) << c.setup;
        EXPECT_FLOAT_EQ(f->getLayerAlpha(1), c.alpha1) << c.setup;
    }
    BonusFloater::applyFontColors(nullptr, run("return { 'red' }"), LuaVar());  // no label: nothing
}

TEST_F(BonusFloaterTest, TheTimelineRunsFromTheStart) {
    struct Case {
        const char* setup;
        int popStarted, releases, fadeBegins, finished;
    };
    // By default the pop shows at 10, the release at 300, the fade at 1400 and the end at 2000.
    // delayBeforeFloaterStarts moves the pop, the fade and the end together, 200 or 1000 later.
    // delayBeforeScaleBegins moves only the pop, added to the start delay (1000 + 500 = 1500). A
    // negative start delay cannot bring the pop before 10 but pulls the fade and the end 500
    // earlier. Two bonus values put 300 more before the fade.
    const Case cases[] = {
        {"{ }", 10, 300, 1400, 2000},
        {"{ delayBeforeFloaterStarts = 1000, delayBeforeScaleBegins = 500 }", 1500, 300, 2400, 3000},
        {"{ delayBeforeFloaterStarts = 200, doScale = false }", 200, 300, 1600, 2200},
        {"{ delayBeforeFloaterStarts = -500 }", 10, 300, 900, 1500},
        {"{ bonusScores = { 1, 2 } }", 10, 300, 1700, 2300},
        {"{ delayBeforeScaleBegins = 5000 }", 5000, 300, 1400, 2000},
    };
    for (const Case& c : cases) {
        level = std::make_unique<FloaterLevel>();
        now = 0;
        SmartPtr<BonusFloater> f = floater(c.setup);
        f->start();
        EXPECT_TRUE(f->isStarted());
        int popStarted = -1, releases = -1, fadeBegins = -1, finished = -1;
        runTo(6000, [&](int t) {
            if (popStarted < 0 && f->isPopStarted()) popStarted = t;
            if (releases < 0 && f->releasesNext()) releases = t;
            // The alpha first drops during the pass that began at t - 10, so that is when the fade
            // started.
            if (fadeBegins < 0 && f->color.a < 1) fadeBegins = t - 10;
            if (finished < 0 && f->isFinished()) finished = t;
        });
        // Passes are 10 ms: an event at t shows after the pass ending at t
        // (one pass later for the first events at 0).
        EXPECT_EQ(popStarted, c.popStarted) << c.setup;
        EXPECT_EQ(releases, c.releases) << c.setup;
        EXPECT_EQ(fadeBegins, c.fadeBegins) << c.setup;
        EXPECT_EQ(finished, c.finished) << c.setup;
        EXPECT_FLOAT_EQ(f->color.a, 0);
        EXPECT_FALSE(f->isObsolete());
        // The floater is obsolete 20 s past the end, and not before.
        runTo(c.finished + 20000);
        EXPECT_TRUE(f->isObsolete()) << c.setup << ": removed 20 s after it finished";
    }
}

TEST_F(BonusFloaterTest, ThePopInSquashesAndStretches) {
    SmartPtr<BonusFloater> f = floater("{ }");
    // The floater is flat until start, and start sets scaleX to 0.4 at once.
    EXPECT_FLOAT_EQ(f->scaleY, 0);
    f->start();
    EXPECT_FLOAT_EQ(f->scaleX, 0.4f);
    struct Sample {
        int t;
        float x, y;
    };
    // The pop overshoots to 1.3 x 1.2, dips to 0.9, and settles at 1 by 1050 ms.
    for (const Sample& s : {Sample{150, 1.3f, 1.2f}, Sample{250, 0.9f, 0.9f}, Sample{350, 1.0f, 1.1f},
                            Sample{450, 1.0f, 0.93f}, Sample{1050, 1.0f, 1.0f}}) {
        runTo(s.t);
        EXPECT_NEAR(f->scaleX, s.x, 1e-4f) << s.t;
        EXPECT_NEAR(f->scaleY, s.y, 1e-4f) << s.t;
    }
}

TEST_F(BonusFloaterTest, TheBonusLabelCountsThroughTheValues) {
    // Score 5 plus the last value 40 makes the 45 scored; the label starts at the first value and
    // at scale 0.
    SmartPtr<BonusFloater> f = floater("{ score = 5, bonusScores = { 10, 25, 40 }, bonus = { text = 'x%s' } }");
    EXPECT_EQ(level->score, 45);
    f->start();
    Label* bonus = f->getBonusLabel();
    ASSERT_TRUE(bonus);
    EXPECT_EQ(bonus->getText().bytes(), "x10");
    EXPECT_FLOAT_EQ(bonus->scaleX, 0);
    struct Sample {
        int t;
        const char* text;
        float scale;
    };
    // The text moves to the next value at 150 and 300 ms, and the scale grows by 0.2 after each
    // change, at 250 and 400.
    for (const Sample& s : {Sample{100, "x10", 1.0f}, Sample{150, "x25", 1.0f}, Sample{250, "x25", 1.2f},
                            Sample{300, "x40", 1.2f}, Sample{400, "x40", 1.4f}}) {
        runTo(s.t);
        EXPECT_EQ(bonus->getText().bytes(), s.text) << s.t;
        EXPECT_NEAR(bonus->scaleX, s.scale, 1e-4f) << s.t;
    }
    // Without counting the label keeps scale 1 and the first value.
    SmartPtr<BonusFloater> still = floater("{ bonusScores = { 10, 25 }, bonus = { text = 'x%s', doScale = false } }");
    still->start();
    runTo(1000);
    EXPECT_EQ(still->getBonusLabel()->getText().bytes(), "x10");
    EXPECT_FLOAT_EQ(still->getBonusLabel()->scaleX, 1);
    // No bonus values, no bonus label.
    SmartPtr<BonusFloater> none = floater("{ bonusScores = {}, bonus = { text = 'x%s' } }");
    none->start();
    EXPECT_FALSE(none->getBonusLabel());
}

TEST_F(BonusFloaterTest, TheFloatersSoundFollowsTheCountedBonusSounds) {
    struct Case {
        const char* setup;
        std::vector<std::string> asked;
    };
    // With n counted steps, the floater's own sound is sounds[n] counting from 0, held at the last
    // sound: 2 steps give 'c', 5 steps also give 'c', and no counting gives 'a'. A bonus sound
    // list shorter than the steps repeats its last sound.
    const Case cases[] = {
        {"{ sounds = { 'a', 'b', 'c' } }", {"a"}},
        {"{ bonusScores = { 1, 2 }, bonus = { sounds = { 's1', 's2' } }, sounds = { 'a', 'b', 'c' } }",
         {"s1", "s2", "c"}},
        {"{ bonusScores = { 1, 2, 3, 4, 5 }, bonus = { sounds = { 's' } }, sounds = { 'a', 'b', 'c' } }",
         {"s", "s", "s", "s", "s", "c"}},
        {"{ bonusScores = { 1, 2 }, bonus = { doScale = false, sounds = { 's' } }, sounds = { 'a', 'b' } }", {"a"}},
    };
    for (const Case& c : cases) {
        soundsAsked.clear();
        floater(c.setup)->start();
        // The step sounds are made in order, the floater's own sound last.
        EXPECT_EQ(soundsAsked, c.asked) << c.setup;
    }
}

TEST_F(BonusFloaterTest, CoinJumpCountsTheDisplayedScoreUp) {
    struct Case {
        const char* setup;
        std::map<int, int64_t> steps;  // ms after the jump -> points added then
    };
    // The total, score plus the last bonus value, arrives one point a step from 900 ms, spread
    // over 200 ms. Four points come 50 ms apart, and three come 200 / 3 ms apart, at 900, 966 and
    // 1033.
    const Case cases[] = {
        {"{ score = 4, coinJump = { delay = 0 } }", {{900, 1}, {950, 1}, {1000, 1}, {1050, 1}}},
        {"{ score = 1, coinJump = { delay = 0 } }", {{900, 1}}},
        {"{ score = 1, bonusScores = { 5, 2 }, coinJump = { delay = 0 } }", {{900, 1}, {966, 1}, {1033, 1}}},
    };
    for (const Case& c : cases) {
        level = std::make_unique<FloaterLevel>();
        SmartPtr<BonusFloater> f = floater(c.setup);
        f->coinJump(level.get(), level->root, run("return {}"));
        std::map<int, int64_t> got;
        int64_t before = 0;
        // Passes of 1 ms show the exact millisecond each step lands.
        for (int t = 1; t <= 1200; ++t) {
            level->root->runPass(1);
            if (level->displayed != before) got[t] = level->displayed - before;
            before = level->displayed;
        }
        EXPECT_EQ(got, c.steps) << c.setup;
    }

}

TEST_F(BonusFloaterTest, LargeTotalsArriveOneStepAMillisecond) {
    struct Case {
        const char* setup;
        int64_t total;
    };
    // Large totals come in 200 steps, the first of (total + 199) / 200 points, for example 500 for
    // 100000. 2147483647 + 2000000000 needs 64 bits.
    const Case cases[] = {
        {"{ score = 100000 }", 100000},
        {"{ score = 20000000 }", 20000000},
        {"{ score = 2147483647, bonusScore = 2000000000 }", 4147483647LL},
    };
    for (const Case& c : cases) {
        level = std::make_unique<FloaterLevel>();
        SmartPtr<BonusFloater> f = floater(c.setup);
        f->coinJump(level.get(), level->root, run("return {}"));
        // Nothing has arrived by 899 ms; the first step lands in the 900th ms.
        level->root->runPass(899);
        EXPECT_EQ(level->displayed, 0) << c.setup;
        level->root->runPass(1);
        EXPECT_EQ(level->displayed, (c.total + 199) / 200) << c.setup << ": the points of 900 ms";
        level->root->runPass(199);
        EXPECT_EQ(level->displayed, c.total) << c.setup;
        EXPECT_EQ(level->displaySteps.size(), 200u) << c.setup;
    }
}

TEST_F(BonusFloaterTest, CoinJumpIsScheduledOnlyWithATotal) {
    struct Case {
        const char* setup;
        int64_t counted;
    };
    // A count-up is scheduled only when coinJump is given, as a table or true, and the total is
    // above 0; 3 - 5 = -2 and 0 count nothing. The delay of 100 still finishes within 3000 ms.
    const Case cases[] = {
        {"{ score = 3, coinJump = {} }", 3},
        {"{ score = 3, coinJump = true }", 3},
        {"{ score = 3, bonusScores = { 2 }, coinJump = { delay = 100 } }", 5},
        {"{ score = 0, coinJump = {} }", 0},
        {"{ score = 3, bonusScores = { -5 }, coinJump = {} }", 0},
        {"{ score = 3 }", 0},
    };
    for (const Case& c : cases) {
        level = std::make_unique<FloaterLevel>();
        now = 0;
        floater(c.setup)->start();
        runTo(3000);
        EXPECT_EQ(level->displayed, c.counted) << c.setup;
    }
}

TEST_F(BonusFloaterTest, TheHeartFliesFromTheSourceToTheCoinTarget) {
    // The coin target sits at (500, 20) in a bar outside the level's layer, and the heart and its
    // trail are added to that bar.
    SmartPtr<GameNode> bar(new GameNode());
    SmartPtr<Sprite> target(new Sprite(500, 20, nullptr));
    bar->addChild(target.get());
    struct Case {
        const char* setup;
        const char* jump;
        bool phone;
        bool fromBonus;
    };
    const Case cases[] = {
        {"{ score = 2 }", "{ startOffset = { x = 10, y = -20 } }", false, false},
        {"{ score = 2, bonusScores = { 1 }, bonus = { text = 'x%s', x = 40 } }", "{}", false, true},
        {"{ score = 2 }", "{}", true, false},
    };
    for (const Case& c : cases) {
        level = std::make_unique<FloaterLevel>();
        level->coinTarget = target.get();
        // With the global isPhone set there is no trail and no burst.
        run(c.phone ? "isPhone = true" : "isPhone = nil");
        // This clears what the last case added to the bar and puts the target back.
        GameNode::releaseChildren(bar.get());
        bar->addChild(target.get());
        SmartPtr<BonusFloater> f = floater(c.setup);
        f->setPosition(PointF(100, 300));
        f->start();
        Sprite* source = c.fromBonus ? f->getBonusLabel() : f.get();
        ASSERT_TRUE(source) << c.setup;
        const LuaVar jump = run("return " + std::string(c.jump));
        const PointF offset = static_cast<PointF>(jump["startOffset"]);
        // The heart starts at the source's screen centre plus startOffset. In the case with a
        // bonus label, the source is that label.
        const PointF start = source->screenCenter() + offset;
        f->coinJump(level.get(), level->root, jump);

        Sprite* heart = nullptr;
        GameNode* last = nullptr;
        int trails = 0;
        // The bar's children are sorted: particle effects are trails, any other child but the
        // target is the heart, and the last child is drawn on top.
        for (GameNode* n = bar->getFirstChild(); n; n = n->getNextSibling()) {
            if (dynamic_cast<ParticleEffect*>(n)) ++trails;
            else if (n != target.get()) heart = dynamic_cast<Sprite*>(n);
            last = n;
        }
        ASSERT_TRUE(heart) << c.setup;
        EXPECT_EQ(last, heart) << c.setup << ": the heart is drawn over its trail";
        EXPECT_EQ(trails, c.phone ? 0 : 1) << c.setup;
        EXPECT_EQ(heart->getPosition(), start) << c.setup;
        EXPECT_EQ(heart->getFrameCount(), 1);
        EXPECT_FLOAT_EQ(heart->scaleX, 0);
        // The heart grows from 0 to 3 in 120 ms, reaches the target by 1010 ms and is hidden
        // there, and the burst is a particle effect under the source. 3990 ms later, 5000 in all,
        // it is obsolete.
        level->root->runPass(120);
        EXPECT_NEAR(heart->scaleX, 3.0f, 1e-4f);
        level->root->runPass(880);
        level->root->runPass(10);
        EXPECT_NEAR(heart->getX(), 500, 0.5f) << c.setup << ": arrived";
        EXPECT_NEAR(heart->getY(), 20, 0.5f) << c.setup;
        EXPECT_FALSE(heart->isVisible());
        bool burst = false;
        for (GameNode* n = source->getFirstChild(); n; n = n->getNextSibling())
            burst = burst || dynamic_cast<ParticleEffect*>(n);
        EXPECT_EQ(burst, !c.phone) << c.setup;
        level->root->runPass(3990);
        EXPECT_TRUE(heart->isObsolete()) << c.setup;
    }
    // The global is reset so that later tests do not see a phone.
    run("isPhone = nil");
}

TEST_F(BonusFloaterTest, CoinJumpOnALevelWithoutScoreDoesNothing) {
    level->scoring = false;
    SmartPtr<BonusFloater> f = floater("{ score = 5, coinJump = { delay = 0 } }");
    f->start();
    runTo(3000);
    EXPECT_EQ(level->displayed, 0);
    // The layer holds the floater and nothing after it.
    EXPECT_FALSE(level->layer->getFirstChild()->getNextSibling());
}

}  // namespace
