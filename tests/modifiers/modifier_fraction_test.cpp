// The fraction modifier: passes, leftover time, repeats, alternation, the
// curve, the end fraction and the start options.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modifiers/modifier_fraction.h"

using namespace Kesh;

namespace {

// Logs the hooks of the fraction kinds.
class Hooks : public ModifierFraction {
public:
    using ModifierFraction::ModifierFraction;
    // Records whether each pass end was the last one.
    void onPassEnd(bool last) override { log.push_back(last ? "end:last" : "end"); }
    void captureStart() override { log.push_back("capture"); }
    void captureStartAlternate() override { log.push_back("captureAlternate"); }
    // Used when ScaleDuration is set: a 1000 ms duration becomes 750.
    float getDurationScale() override { return 0.75f; }
    std::vector<std::string> log;
};

}  // namespace

TEST(ModifierFraction, PassesHandOnTheTimeLeftAfterTheLast) {
    struct Case {
        int duration, repeat;
        std::vector<int> frames, answers;
        std::vector<std::string> hooks;
    };
    // Trace of 100x3: 250 ms covers two passes plus 50 ms of the third, so the answer is -1. The
    // next 60 ms spend 50 on finishing and hand on 10. In the 100x2 case the first frame ends pass
    // one exactly and still answers -1. Zero or negative durations hand on the whole frame.
    const Case cases[] = {
        {0, 1, {40}, {40}, {"end:last"}},
        {-10, 1, {40}, {40}, {"end:last"}},
        {500, 1, {700}, {200}, {"end:last"}},
        {100, 3, {250, 60}, {-1, 10}, {"end", "end", "end:last"}},
        {100, 2, {100, 100}, {-1, 0}, {"end", "end:last"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.duration) + "x" + std::to_string(c.repeat));
        Hooks m(c.duration);
        m.setRepeat(c.repeat);
        for (size_t i = 0; i < c.frames.size(); ++i) EXPECT_EQ(m.update(c.frames[i]), c.answers[i]) << i;
        EXPECT_EQ(m.log, c.hooks);
        EXPECT_TRUE(m.getStatus() & Modifier::kDone);
        EXPECT_EQ(m.getFraction(), 1.0f);
        // A finished run leaves its pass count at zero and its elapsed time equal to its duration.
        EXPECT_EQ(m.getPassCount(), 0);
        EXPECT_EQ(m.getElapsed(), m.getDuration());
    }
    Hooks m(100);
    m.setRepeat(3);
    m.update(250);
    // The same 250 ms without the end: two passes are done and the third is half-way through, so
    // the fraction is 0.5.
    EXPECT_EQ(m.getPassCount(), 2);
    EXPECT_EQ(m.getElapsed(), 50);
    EXPECT_FLOAT_EQ(m.getFraction(), 0.5f);
}

TEST(ModifierFraction, AlternatingPassesRunBackAndEndWhereTheCountSays) {
    ModifierFraction m(100);
    m.setRepeat(2);
    m.setAlternate(true);
    std::vector<float> seen;
    for (int i = 0; i < 3; ++i) {
        m.update(40);
        seen.push_back(m.getFraction());
    }
    EXPECT_FLOAT_EQ(seen[0], 0.4f);
    EXPECT_FLOAT_EQ(seen[1], 0.8f);
    EXPECT_FLOAT_EQ(seen[2], 0.8f) << "the second pass, 20 ms in, runs backwards";
    // 120 ms have run, so this adds up to 220, past the two 100 ms passes. The second pass, which
    // runs backwards, ends at 0.
    m.update(100);
    EXPECT_EQ(m.getFraction(), 0.0f) << "an even number of passes ends where it began";

    ModifierFraction odd(100);
    odd.setRepeat(3);
    odd.setAlternate(true);
    // With three alternating passes the last one runs forwards and ends at 1.
    odd.update(300);
    EXPECT_EQ(odd.getFraction(), 1.0f);
}

TEST(ModifierFraction, EndlessRunsEndOnlyFromOutside) {
    // A repeat of -1 or 0 runs without end. 1050 ms leaves it running, and only finish brings the
    // fraction to 1.
    for (int repeat : {-1, 0}) {
        for (bool alternate : {false, true}) {
            SCOPED_TRACE(std::to_string(repeat) + (alternate ? " alternating" : ""));
            ModifierFraction m(100);
            m.setRepeat(repeat);
            m.setAlternate(alternate);
            EXPECT_EQ(m.update(1050), -1);
            EXPECT_FALSE(m.isComplete()) << "values keep being applied while it runs";
            EXPECT_FALSE(m.getStatus() & Modifier::kDone);
            m.finish();
            EXPECT_EQ(m.getFraction(), 1.0f);
        }
    }
}

TEST(ModifierFraction, CompleteOnceTheLastPassHasRunItsTime) {
    ModifierFraction m(100);
    EXPECT_FALSE(m.isComplete());
    m.update(60);
    EXPECT_FALSE(m.isComplete());
    // 120 ms of a 100 ms run: the last pass has had its full time.
    m.update(60);
    EXPECT_TRUE(m.isComplete());
}

TEST(ModifierFraction, TheCurveShapesTheFraction) {
    auto m = std::make_shared<ModifierFraction>(200);
    EXPECT_EQ(m->withCurve(easeIn), m);
    // withRepeat(0) stores -1, the endless value, and returns the same modifier so calls can be
    // chained.
    EXPECT_EQ(m->withRepeat(0)->getRepeat(), -1);
    m->update(100);
    // 100 of 200 ms is a linear 0.5, which easeIn turns into 0.25.
    EXPECT_FLOAT_EQ(m->getFraction(), 0.25f);
    m->setCurve(nullptr);
    m->update(50);
    // Elapsed is now 150 of 200, and with no curve the fraction stays at 0.75.
    EXPECT_FLOAT_EQ(m->getFraction(), 0.75f) << "no curve is the linear one";
}

TEST(ModifierFraction, StartOptionsCaptureAndScaleTheDuration) {
    struct Case {
        unsigned options;
        std::vector<std::string> log;
        int duration;
    };
    // CaptureAlternate on its own does nothing. Together with CaptureStart it calls the alternate
    // capture instead of the plain one. ScaleDuration multiplies 1000 by the hook's 0.75.
    const Case cases[] = {
        {0, {}, 1000},
        {CaptureStart, {"capture"}, 1000},
        {CaptureStart | CaptureAlternate, {"captureAlternate"}, 1000},
        {CaptureAlternate, {}, 1000},
        {ScaleDuration, {}, 750},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        Hooks m(1000);
        m.setOptions(c.options);
        m.start();
        EXPECT_EQ(m.log, c.log);
        EXPECT_EQ(m.getDuration(), c.duration);
    }
}
