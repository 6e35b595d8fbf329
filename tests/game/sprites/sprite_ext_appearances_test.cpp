// The game sprite's appearances and animations: composed image names,
// their cache, auto flip, the replay rule, frame stepping with its cycle
// end and pauses, and the script's "setAppearance".

#include <gtest/gtest.h>

#include <vector>

#include "sprite_ext_fixture.h"

using namespace Kesh;
using namespace SpriteExtFixture;

namespace {

using SpriteExtAppearanceTest = SpriteExtFixture::Test;

// Records every name asked for, in order.
class RecordingSprite : public TestSprite {
public:
    using TestSprite::TestSprite;
    // Records the requested name before delegating to SpriteExt's own lookup, so a test can
    // compare the exact order of candidate names that composition tried; the section passes
    // through unchanged.
    bool resolveResourceName(const utf8string& name, const utf8string& section) override {
        asked.push_back(name.bytes());
        return SpriteExt::resolveResourceName(name, section);
    }
    // Candidate names in call order; tests clear it right before the step they measure, so names
    // asked while setting up are not counted.
    std::vector<std::string> asked;
};

// A sprite "B" in the section "s" with the appearance "H" (worth 8192).
SmartPtr<RecordingSprite> figure(const ImageTable& images) {
    // Sets the section, base and appearance one after another, so "asked" already holds names from
    // these setup calls when the sprite is returned.
    SmartPtr<RecordingSprite> s(new RecordingSprite(&images));
    s->setSection("s");
    s->setBase("B");
    s->setAppearance("hat", "H", 8192);
    return s;
}

// Each case builds its own table, so the cache of one case never answers for the next.
TEST_F(SpriteExtAppearanceTest, CompositionTriesLongerNamesFirstAndNeedsTheMandatoryParts) {
    struct Case {
        std::vector<std::string> images;
        bool playable;
        const char* shown;  // after playing "W" (forced)
    };
    // In the first case both B_H_W and B_W carry the mandatory W, and the one that also carries H
    // is chosen; in the last case neither name has an image of higher score, so the order of the
    // search decides.
    const Case cases[] = {
        {{"B", "B_H_W", "B_W"}, true, "B_H_W"},  // the higher score wins
        {{"B", "B_W"}, true, "B_W"},
        {{"B", "B_H"}, false, "B"},  // B_H lacks W; the first part alone is shown
        {{"B_W_H", "B_H_W"}, true, "B_W_H"},  // equal score and depth: the first tested
    };
    for (const Case& c : cases) {
        ImageTable images;
        // Table keys are the image name with ":s" appended, which is how the section "s" selects
        // an image.
        for (const std::string& name : c.images) images[name + ":s"] = image(8, 8);
        SmartPtr<RecordingSprite> s = figure(images);
        // Clears the names asked during setup, so each case starts with an empty record.
        s->asked.clear();
        // "shown" is streamed only to label a failing case; playability depends on a composed name
        // with W existing.
        EXPECT_EQ(s->canPlayAnimation("W"), c.playable) << c.shown;
        s->playAnimationNamed("W", 0, Animation::Stay, -1, false);
        // The composed name is what is displayed; when no name has W, the base alone is displayed.
        EXPECT_EQ(s->getAnimationFull(), c.shown);
        // The animation keeps the requested name "W" even when the composed name lacks it, as in
        // the third case.
        EXPECT_EQ(s->currentAnimation().getName(), "W");
    }
    // The order of the candidates.
    ImageTable none;
    // With an empty table every candidate fails, so the record holds the full search order.
    SmartPtr<RecordingSprite> s = figure(none);
    s->asked.clear();
    s->canPlayAnimation("W");
    // Traced order: base plus the animation plus the appearance, then base plus the animation,
    // then the appearance before the animation.
    EXPECT_EQ(s->asked, (std::vector<std::string>{"B_W_H", "B_W", "B_H_W"})) << "B_H lacks W: never asked";
    // Playing the base value adds no animation part.
    ImageTable only{{"B:s", image(8, 8)}};
    // No appearance is set, so the only parts are the base and the animation name.
    SmartPtr<RecordingSprite> plain(new RecordingSprite(&only));
    plain->setSection("s");
    plain->setBase("B");
    // Asking for the base as the animation must not produce "B_B".
    plain->playAnimationNamed("B", 0, Animation::Stay, -1, false);
    EXPECT_EQ(plain->getAnimationFull(), "B");
}

// The cache is keyed by section as well as by the parts, which is why a section change at the end
// forces a new search.
TEST_F(SpriteExtAppearanceTest, RepeatedRequestsAnswerFromTheCacheOfTheirSection) {
    // The section "b" image is 9x9 so the final getImage check can tell it apart from the 8x8
    // images of section "a".
    ImageTable images{{"B:a", image(8, 8)}, {"B_W:a", image(8, 8)}, {"B:b", image(8, 8)}, {"B_H_W:b", image(9, 9)}};
    SmartPtr<RecordingSprite> s(new RecordingSprite(&images));
    s->setSection("a");
    s->setBase("B");
    s->setAppearance("hat", "H", 8192);
    s->playAnimationNamed("W", 0, Animation::Stay, -1, false);
    EXPECT_EQ(s->getAnimationFull(), "B_W");
    // Size is recorded after the first play so the second play can be shown to add no entry.
    const int cached = s->composedNameCacheSize();
    s->asked.clear();
    s->playAnimationNamed("W", 0, Animation::Stay, -1, false);
    // A cache hit still resolves the cached name once, to confirm its image exists.
    EXPECT_EQ(s->asked, (std::vector<std::string>{"B_W"})) << "only the cached name is checked";
    EXPECT_EQ(s->composedNameCacheSize(), cached);
    // Another section composes again.
    s->setSection("b");
    s->playAnimationNamed("W", 0, Animation::Stay, -1, false);
    EXPECT_EQ(s->getAnimationFull(), "B_H_W");
    // The image must come from the "b" entry, not the one of section "a".
    EXPECT_EQ(s->getImage(), images["B_H_W:b"]);
}

// Every new combination of parts costs a search; the cache keeps only the
// names used lately, however many combinations a script makes.
TEST_F(SpriteExtAppearanceTest, TheCacheKeepsOnlyTheNamesUsedLately) {
    // Empty table: every lookup misses, so each one is a full search that the cache then stores.
    ImageTable none;
    SmartPtr<RecordingSprite> s = figure(none);
    // "W0" is asked for again after each new name.
    for (int i = 1; i <= 3 * SpriteExt::kMaxComposedNames; ++i) {
        // Creates 3 * kMaxComposedNames distinct names; "W0" asked after each one stays the most
        // recently used and is never evicted.
        s->canPlayAnimation("W" + utf8string::fromInt(i));
        s->canPlayAnimation("W0");
    }
    // The cache stops growing at its limit however many names were composed.
    EXPECT_EQ(s->composedNameCacheSize(), SpriteExt::kMaxComposedNames);
    s->asked.clear();
    // A hit here must ask nothing, proving "W0" survived all the evictions.
    s->canPlayAnimation("W0");
    EXPECT_TRUE(s->asked.empty()) << "the name used lately is kept";
    // "W1" was the first new name stored, so it was the first evicted; asking again repeats the
    // three-name search seen for "W".
    s->canPlayAnimation("W1");
    EXPECT_EQ(s->asked, (std::vector<std::string>{"B_W1_H", "B_W1", "B_H_W1"})) << "the oldest has left";
    // Storing "W1" again evicts another entry, so the size stays at the limit.
    EXPECT_EQ(s->composedNameCacheSize(), SpriteExt::kMaxComposedNames);
}

// Eighteen appearances are set with worths 100 down to 83, so a0 to a7 hold the eight highest
// worths.
TEST_F(SpriteExtAppearanceTest, ManyAppearancesComposeFromTheHighestWorthsOnly) {
    // Twenty parts would make the search try more names than there is time
    // for; the eight of the highest worth are composed.
    ImageTable images{{"B:s", image(8, 8)}, {"B_W_a0_a1_a2_a3_a4_a5:s", image(8, 8)}};
    SmartPtr<RecordingSprite> s(new RecordingSprite(&images));
    s->setBase("B");
    // setSection comes after the appearances, so the composition below sees all eighteen.
    for (int i = 0; i < 18; ++i) s->setAppearance("c" + utf8string::fromInt(i), "a" + utf8string::fromInt(i), 100 - i);
    s->setSection("s");
    s->playAnimationNamed("W", 0, Animation::Stay, -1, false);
    // The only image with W uses six of the eight kept parts, so composition must also try subsets
    // of them.
    EXPECT_EQ(s->getAnimationFull(), "B_W_a0_a1_a2_a3_a4_a5");
    // Bounds the number of names tried, whatever the search order.
    EXPECT_LT(s->asked.size(), 20000u);
}

// Only a "right" image exists; with auto flip a "left" direction reuses it mirrored.
TEST_F(SpriteExtAppearanceTest, AutoFlipShowsTheRightImageMirrored) {
    ImageTable images{{"B:s", image(8, 8)}, {"B_walk_right:s", image(8, 8)}};
    SmartPtr<TestSprite> s(new TestSprite(&images));
    s->setSection("s");
    s->setBase("B");
    s->setAppearance("direction", "left", 8192);
    s->setAllowAutoHorizontalFlip(true);
    // -1 cycles: endless; 100 ms a frame.
    s->playAnimationNamed("walk", -1, Animation::Stay, 100, false);
    EXPECT_EQ(s->getAnimationFull(), "B_walk_right");
    // Bit 0 of flip is the horizontal mirror.
    EXPECT_EQ(s->flip & 1u, 1u);
    // With the section set, changing the direction replays at once: same image name, mirror bit
    // cleared.
    s->setAppearance("direction", "right", 0);
    EXPECT_EQ(s->getAnimationFull(), "B_walk_right");
    EXPECT_EQ(s->flip & 1u, 0u);
}

// Images exist both with and without the ":s" suffix, so a missing replay cannot be blamed on a
// missing image.
TEST_F(SpriteExtAppearanceTest, TableChangesReplayOnlyWithASection) {
    ImageTable images{{"B", image(8, 8)}, {"B_H", image(8, 8)}, {"B:s", image(8, 8)}, {"B_H:s", image(8, 8)}};
    SmartPtr<TestSprite> s(new TestSprite(&images));
    s->setBase("B");
    // The return value reports whether the appearance table changed.
    EXPECT_TRUE(s->setAppearance("hat", "H", 8192));
    EXPECT_EQ(s->getImage(), nullptr) << "no section: nothing replays";
    // A worth of 0 with the same value keeps the stored worth, so nothing changes.
    EXPECT_FALSE(s->setAppearance("hat", "H", 0)) << "same value, worth 0";
    EXPECT_FALSE(s->setAppearance("hat", "H", 8192));
    // A new nonzero worth counts as a change; entry 1 is "hat" because entry 0 is the base.
    EXPECT_TRUE(s->setAppearance("hat", "H", 3));
    EXPECT_EQ(s->getAppearances()[1].worth, 3u);
    s->setSection("s");
    s->setAppearance("hat", "H", 8192);
    EXPECT_EQ(s->getAnimationFull(), "B_H");
    s->removeAppearance("hat");
    EXPECT_EQ(s->getAnimationFull(), "B") << "removing replays";
    // Removing a category that was never set must be harmless.
    s->removeAppearance("none");

    // An absent category reads empty, is added and composition skips it.
    EXPECT_EQ(s->getAppearance("mood"), "");
    // Reading an absent category appends it to the table with an empty value.
    EXPECT_EQ(s->getAppearances().back().category, "mood");
    s->replayCurrentAnimation();
    // An empty value adds no part, so the composed name stays the bare base.
    EXPECT_EQ(s->getAnimationFull(), "B");

    s->setAppearance("health", "ok", 1);
    s->setAppearance("special", "x", 1);
    s->setAppearance("choice", "y", 1);
    s->removeAllAppearances();
    std::vector<std::string> left;
    for (const AppearanceEntry& e : s->getAppearances()) left.push_back(e.category.bytes());
    // Traced: "base", "health" and "special" survive removeAllAppearances, while "hat" was already
    // removed and "mood" and "choice" are dropped.
    EXPECT_EQ(left, (std::vector<std::string>{"base", "health", "special"}));

    // With an empty base no name can be composed, so no image is shown and nothing is playable.
    s->setBase("");
    EXPECT_EQ(s->getImage(), nullptr) << "no base: no image";
    EXPECT_FALSE(s->canPlayAnimation(""));
}

// --- frames -----------------------------------------------------------------------------------------

struct Strip {
    ImageTable images;
    SmartPtr<TestSprite> sprite;
    // A single "B:s" image holding the given number of frames, with the section and base already
    // set.
    explicit Strip(int frames) : images{{"B:s", image(8, 8, frames)}}, sprite(new TestSprite(&images)) {
        sprite->setSection("s");
        sprite->setBase("B");
    }
    // Ticks dt milliseconds at a time and records the frame after each tick.
    std::vector<int> run(int ticks, int dt) {
        std::vector<int> frames;
        for (int i = 0; i < ticks; ++i) {
            sprite->tick(dt);
            frames.push_back(sprite->getFrame());
        }
        return frames;
    }
};

// cyclesAfter is the count left when the run ends: 0 once finished, -1 while endless.
TEST_F(SpriteExtAppearanceTest, FramesStepThroughTheirCyclesAndFinish) {
    struct Case {
        const char* what;
        Animation animation;
        int frames, ticks, dt;
        std::vector<int> shown;
        int cyclesAfter;
    };
    // Stay, 2 cycles over 4 frames: 1,2,3 then 0 starts the second cycle, which ends held on frame
    // 3. Rewind returns to frame 0, its reversed form to the last frame. For 350 ms ticks at 100
    // ms a frame: 3 steps leave 50 ms, then 400 ms give 4 steps, and (3 + 4) mod 5 = 2. A frame
    // time of -2 still steps once every 100 ms here.
    const Case cases[] = {
        {"stay", Animation("", 2, Animation::Stay, 100, false), 4, 8, 100, {1, 2, 3, 0, 1, 2, 3, 3}, 0},
        {"rewind", Animation("", 1, Animation::Rewind, 100, false), 3, 3, 100, {1, 2, 0}, 0},
        {"reversed stay", Animation("", 1, Animation::Stay, 100, true), 3, 3, 100, {1, 0, 0}, 0},
        {"reversed rewind", Animation("", 1, Animation::Rewind, 100, true), 3, 3, 100, {1, 0, 2}, 0},
        {"three at once", Animation("", -1, Animation::Stay, 100, false), 5, 2, 350, {3, 2}, -1},
        {"frame time fallback", Animation("", -1, Animation::Stay, -2, false), 3, 2, 100, {1, 2}, -1},
        {"not playing", Animation("", 0, Animation::Stay, 100, false), 3, 2, 100, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        Strip strip(c.frames);
        strip.sprite->playAnimation(c.animation);
        EXPECT_EQ(strip.run(c.ticks, c.dt), c.shown) << c.what;
        EXPECT_EQ(strip.sprite->currentAnimation().getCycles(), c.cyclesAfter) << c.what;
    }
    // Checks the 50 ms remainder from the "three at once" trace directly.
    Strip strip(5);
    strip.sprite->playAnimation(Animation("", -1, Animation::Stay, 100, false));
    strip.sprite->tick(350);
    EXPECT_EQ(strip.sprite->getFrameTimeAccumulator(), 50.0f) << "the remainder stays";
    // More steps in one tick than an int holds: 2^31 ms at 0.25 ms a frame
    // are 2^33 steps, 2 modulo 3 frames.
    Strip three(3);
    three.sprite->playAnimation(Animation("", -1, Animation::Stay, 0.25f, false));
    three.sprite->tick(2147483647);
    EXPECT_EQ(three.sprite->getFrame(), 2);
    EXPECT_EQ(three.sprite->getFrameTimeAccumulator(), 0.0f);
    // A frame time of 1e-30 ms gives about 1e33 steps in 1000 ms; the endless count must stay -1
    // and not wrap into a finite one.
    three.sprite->currentAnimation().setFrameTime(1e-30f);
    three.sprite->tick(1000);
    EXPECT_EQ(three.sprite->currentAnimation().getCycles(), -1);
}

TEST_F(SpriteExtAppearanceTest, PlayingSetsTheStartFrameAndIgnoresUnusableFrameTimes) {
    Strip strip(4);
    TestSprite& s = *strip.sprite;
    // Reversed play starts on frame 3, the last of four.
    s.playAnimation(Animation("", 1, Animation::Stay, 100, true));
    EXPECT_EQ(s.getFrame(), 3) << "reversed starts at the end";
    // Retaining the frame keeps a frame set before the next play instead of resetting it.
    s.setRetainFrame(true);
    s.setFrame(2);
    s.playAnimation(Animation("", 1, Animation::Stay, 100, false));
    EXPECT_EQ(s.getFrame(), 2) << "retained";
    s.setRetainFrame(false);

    // With the default animation's frame time also 0 there is nothing to fall back on, so a
    // cycling animation with frame time 0 is refused and the one played before stays current.
    s.defaultAnimation().setFrameTime(0);
    s.playAnimation(Animation("", 3, Animation::Stay, 0, false));
    EXPECT_EQ(s.currentAnimation().getCycles(), 1) << "no usable frame time with cycles: ignored";
    // A zero-cycle animation steps no frames, so its zero frame time is accepted.
    s.playAnimation(Animation("", 0, Animation::Stay, 0, false));
    EXPECT_EQ(s.currentAnimation().getCycles(), 0) << "standing still needs no frame time";

    // Both values lie outside frames 0 to 3 and are ignored, leaving frame 0 from the last play.
    s.setFrame(-1);
    s.setFrame(9);
    EXPECT_EQ(s.getFrame(), 0) << "frames outside the strip are passed over";
}

TEST_F(SpriteExtAppearanceTest, FinishingEndlessAnimationsNeedsForce) {
    Strip strip(4);
    TestSprite& s = *strip.sprite;
    s.playAnimation(Animation("", -1, Animation::Stay, 100, false));
    EXPECT_TRUE(s.isInfiniteAnimation());
    // Without force an endless animation keeps its -1 cycles.
    s.finishCycleAnimation(false);
    EXPECT_EQ(s.currentAnimation().getCycles(), -1);
    s.finishCycleAnimation(true);
    EXPECT_EQ(s.currentAnimation().getCycles(), 0);
    // A forced finish in Stay mode holds the last frame, 3 of 0 to 3.
    EXPECT_EQ(s.getFrame(), 3) << "stay";

    // "default" on the default animation itself: the frame stays.
    s.defaultAnimation().setName("");
    s.playAnimation(Animation("", 2, Animation::Default, 100, false));
    s.setFrame(1);
    s.finishCycleAnimation(true);
    EXPECT_EQ(s.currentAnimation().getCycles(), 0);
    EXPECT_EQ(s.getFrame(), 1);
}

// Traced: 1000 ms over 5 frames times 2 cycles gives 100 ms; with 0 cycles one pass is assumed, so
// 1000 / 3.
TEST_F(SpriteExtAppearanceTest, MatchFrameTimeSpreadsTheTimeOverFramesAndCycles) {
    Strip five(5);
    five.sprite->currentAnimation().setCycles(2);
    five.sprite->matchFrameTimeTo(1000);
    EXPECT_FLOAT_EQ(five.sprite->currentAnimation().getFrameTime(), 100.0f);
    Strip three(3);
    three.sprite->currentAnimation().setCycles(0);
    three.sprite->matchFrameTimeTo(1000);
    EXPECT_FLOAT_EQ(three.sprite->currentAnimation().getFrameTime(), 1000.0f / 3);
    // A plain SpriteExt with no image: one frame is assumed, so the whole 500 ms goes to it.
    SmartPtr<SpriteExt> bare(new SpriteExt());
    bare->matchFrameTimeTo(500);
    EXPECT_EQ(bare->currentAnimation().getFrameTime(), 500.0f) << "no image counts one frame";
    // An image with no frames leaves the previous frame time of 500 ms untouched.
    bare->setImage(std::make_shared<Image>());
    bare->matchFrameTimeTo(100);
    EXPECT_EQ(bare->currentAnimation().getFrameTime(), 500.0f) << "an image without frames: nothing";
}

TEST_F(SpriteExtAppearanceTest, TheLevelPausesCyclesAndFreezesStory) {
    TestLevel level;
    Strip strip(2);
    level.images = &strip.images;
    // The level imposes a 150 ms pause before each cycle.
    level.hold = 150;
    TestSprite& s = *strip.sprite;
    s.playAnimation(Animation("", -1, Animation::Stay, 100, false));
    // The level set playDuringStory to 0 when the animation was played.
    EXPECT_EQ(s.currentAnimation().getPlayDuringStory(), 0) << "the level decided";
    // Traced at 100 ms a frame: the first 150 ms are paused, leaving only 50 ms of play by 200 ms,
    // not enough for a step.
    EXPECT_EQ(strip.run(4, 50), (std::vector<int>{0, 0, 0, 0})) << "the pause delays the first cycle";
    // At 250 ms frame 1; at 350 ms the 2-frame cycle wraps to 0 and a new 150 ms pause starts,
    // which is 100 ms by the tick at 400.
    EXPECT_EQ(strip.run(4, 50), (std::vector<int>{1, 1, 0, 0}));
    EXPECT_EQ(s.getCyclePause(), 100) << "a cycle ended and paused again";
    // In story mode, with playDuringStory 0, frames and the pause are frozen.
    level.storyMode = true;
    EXPECT_EQ(strip.run(10, 50), std::vector<int>(10, 0));
    EXPECT_EQ(s.getCyclePause(), 100) << "frozen";
}

TEST_F(SpriteExtAppearanceTest, DisplayStates) {
    SmartPtr<SpriteExt> s(new SpriteExt());
    SmartPtr<GameNode> child(new GameNode());
    GameNode::attachChild(s.get(), child.get());
    s->setVisible(false);
    // State 2 makes the sprite fully transparent and invisible.
    s->setDisplayState(2);
    EXPECT_EQ(s->color.a, 0.0f);
    EXPECT_FALSE(s->isVisible());
    // State 1 restores full alpha and visibility and keeps the children.
    s->setDisplayState(1);
    EXPECT_EQ(s->color.a, 1.0f);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(s->getFirstChild(), child.get());
    // State 0 detaches the children.
    s->setDisplayState(0);
    EXPECT_EQ(s->getFirstChild(), nullptr);
    EXPECT_EQ(s->getDisplayState(), 0);
}

// --- scripts -----------------------------------------------------------------------------------------

TEST_F(SpriteExtAppearanceTest, ScriptsSetAppearancesByNameOrPosition) {
    struct Case {
        const char* table;
        uint32_t worth;
    };
    // Traced worths: a missing worth gives 8192 (0x2000); "high" is 8192 and "low" is 1; 5.9
    // truncates to 5; 4294967301 is 2^32 + 5 and keeps its low 32 bits, 5; mandatory sets the
    // 0x40000000 bit, also by the fourth position with a nil worth.
    const Case cases[] = {
        {"{ 'hat', 'cap' }", 8192u},
        {"{ id = 'hat', value = 'cap', worth = 'high' }", 8192u},
        {"{ id = 'hat', value = 'cap', worth = 'low' }", 1u},
        {"{ 'hat', 'cap', 5.9 }", 5u},
        {"{ 'hat', 'cap', 4294967301 }", 5u},
        {"{ id = 'hat', value = 'cap', worth = 7, mandatory = true }", 0x40000007u},
        {"{ 'hat', 'cap', nil, 1 }", 0x40002000u},
    };
    for (const Case& c : cases) {
        SmartPtr<SpriteExt> s(new SpriteExt());
        expose(s.get());
        run(std::string("s:setAppearance(") + c.table + ")");
        // Two entries: the base, then the new "hat".
        ASSERT_EQ(s->getAppearances().size(), 2) << c.table;
        EXPECT_EQ(s->getAppearances()[1].value, "cap") << c.table;
        EXPECT_EQ(s->getAppearances()[1].worth, c.worth) << c.table;
    }
}

TEST_F(SpriteExtAppearanceTest, ScriptPropertiesAndMethods) {
    ImageTable images{{"B:s", image(8, 8, 4)}, {"B_walk:s", image(8, 8, 4)}};
    SmartPtr<TestSprite> s(new TestSprite(&images));
    expose(s.get());
    // 2.7 default cycles truncate to 2; setting the base with a section plays the default
    // animation.
    run("s.section = 's'; s.base = 'B'; s.defaultCycles = 2.7; s.introductionTextId = 'none'");
    EXPECT_EQ(s->defaultAnimation().getCycles(), 2);
    EXPECT_EQ(s->currentAnimation().getCycles(), 2) << "the default animation played";
    // The id "none" reads back as an empty string.
    EXPECT_TRUE(run("return s.introductionTextId == '' and s.isCyclingAnimation and s.isPlayingAnimation").toBool());
    // A number is not an animation name, so the image stays the bare base.
    run("s:playAnimation(5)");
    EXPECT_EQ(s->getAnimationFull(), "B") << "a number plays nothing";
    run("s:playAnimation('walk')");
    EXPECT_EQ(s->getAnimationFull(), "B_walk");
    // A name alone plays with 0 cycles.
    EXPECT_EQ(s->currentAnimation().getCycles(), 0);
    // Positions: name, cycles (-1 for endless), frame time 50 ms.
    run("s:playAnimation({ 'walk', -1, 50 })");
    EXPECT_TRUE(run("return not s.isPlayingAnimation and not s.isCyclingAnimation").toBool()) << "an endless loop";
    EXPECT_TRUE(run("return s.isInfiniteAnimation and s.currentFrameTime == 50 and s.animationFull == 'B_walk' "
                    "and s.currentAnimation == 'walk' and s:canPlayAnimation('walk') and not s:canPlayAnimation('run')")
                    .toBool());
    // After the forced finish the cycles are 0, so 400 ms spread over 4 frames gives 100 ms; no
    // "B_H" image exists for the hat.
    run("s:finishCycleAnimation(true); s:matchFrameTimeTo(400); s:setAppearance({ 'hat', 'H' })");
    EXPECT_EQ(s->currentAnimation().getFrameTime(), 100.0f);
    // Removing "base" leaves the table empty, and the replay reads the base back as an empty entry
    // of worth 0.
    run("s:removeAllAppearances(); s:removeAppearance('base')");
    ASSERT_EQ(s->getAppearances().size(), 1) << "the replay reads the base back, empty";
    EXPECT_EQ(s->getAppearances()[0].worth, 0u);
    EXPECT_EQ(s->getImage(), nullptr);
}

}  // namespace
