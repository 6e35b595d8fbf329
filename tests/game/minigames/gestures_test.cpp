// The gesture dialog: each shape's path, kind and pieces; the recognition of
// drags (free over the first fifth, then only forwards, done at four
// fifths, reversed for the next repetition), rubs (progress by the distance
// rubbed, draining while idle, bouncing at the ends), circles (forwards,
// less than half a turn at a time, never across the middle), taps and holds;
// the counter, the action and step sounds, the end (finished once the
// button is up, and for good), the heart and the quick bonus; and the
// visuals: shadow twins, ants, pulse rings and the layout's scale. Input
// goes through the dialog's mouse handlers at points of its content layer.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/dialogs/dialogs_fixture.h"
#include "game/minigames/gestures.h"
#include "game/world/characters/patient.h"
#include "game/world/level/base_level.h"
#include "game/world/level/game_level.h"
#include "game/world/stations/work_station.h"
#include "script/application.h"
#include "sprites/label.h"
#include "sprites/sprite.h"
#include "window/input_messages.h"

namespace {

using Kesh::PointF;
using Kesh::SmartPtr;
using Kesh::Sprite;

const char* const kTexts = R"(
texts = texts or {}
texts.ACTION_COUNT_FMT = "%s"
texts.GESTURE_DRAG = "DRAG"
texts.GESTURE_RUB = "RUB"
texts.GESTURE_TAP = "TAP"
texts.GESTURE_HOLD = "HOLD"
)";

class GesturesApp : public DialogsTest::App {
public:
    using App::App;
    void registerFactories() override {
        App::registerFactories();
        objectFactory->registerNode<Gestures>("Gestures");
    }
};

class GesturesTest : public DialogsTest::FixtureFor<GesturesApp> {
protected:
    using FixtureFor::lua;
    void SetUp() override {
        FixtureFor::SetUp();
        startWith(kTexts);
    }
    // A dialog made from the setup's fields (Lua table text without the
    // braces) as the station makes it, then shown; its dot 160 units wide.
    SmartPtr<Gestures> open(const std::string& fields, WorkStation* station = nullptr) {
        const Kesh::LuaVar setup = lua().runString(Kesh::utf8string("return { class = 'Gestures', " + fields + " }"));
        SmartPtr<Kesh::Dialog> made = app().getObjectFactory()->createFromTable<Kesh::Dialog>(setup);
        SmartPtr<Gestures> dialog(dynamic_cast<Gestures*>(made.get()));
        EXPECT_TRUE(dialog);
        if (!dialog) return dialog;
        if (station) dialog->linkStation(station);
        dialog->getDot()->getChild<Sprite>("img")->setWidth(160);
        board()->addDialog(made);
        lua().getGlobals()["g"].assignObject(dialog.get());
        return dialog;
    }
    Kesh::MouseMessageData at(Gestures& g, PointF p) {
        const PointF s = g.getComponentLayer()->localToScreen(p.x, p.y);
        return Kesh::MouseMessageData(s.x, s.y, 0, false, 0);
    }
    void press(Gestures& g, PointF p) {
        Kesh::MouseMessageData m = at(g, p);
        g.onMouseLeftDown(&m);
    }
    void move(Gestures& g, PointF p) {
        Kesh::MouseMessageData m = at(g, p);
        g.onMouseMove(&m);
    }
    void release(Gestures& g, PointF p) {
        Kesh::MouseMessageData m = at(g, p);
        g.onMouseLeftUp(&m);
    }
    // Moves the held dot in steps of about 40 units to p.
    void dragTo(Gestures& g, PointF p) {
        const PointF from = g.getDot()->getPosition();
        const float d = std::hypot(p.x - from.x, p.y - from.y);
        const int steps = std::max(1, int(d / 40));
        for (int i = 1; i <= steps; ++i)
            move(g, PointF(from.x + (p.x - from.x) * i / steps, from.y + (p.y - from.y) * i / steps));
    }
    // The path's points as text.
    static std::string ends(const Gestures& g) {
        const Kesh::PolygonF& path = g.getPath();
        if (path.empty()) return "";
        char text[96];
        std::snprintf(text, sizeof text, "(%g,%g)..(%g,%g)", path[0].x, path[0].y, path[path.size() - 1].x,
                      path[path.size() - 1].y);
        return text;
    }
    std::string dotText(Gestures& g) { return g.getDot()->getChild<Kesh::Label>("lbl")->getText().bytes(); }
};

TEST_F(GesturesTest, EachShapeGetsItsPathKindPiecesAndAnts) {
    struct Case {
        const char* description;
        GestureKind kind;
        int points;
        const char* ends;
        float grabLimit;
        int ants;
        const char* text;
        bool fill;
    } cases[] = {
        {"{ shape = 'left' }", Drag, 2, "(480,0)..(-480,0)", 99999, 5, "DRAG", false},
        {"{ shape = 'right' }", Drag, 2, "(-480,0)..(480,0)", 99999, 5, "DRAG", false},
        {"{ shape = 'up', value = 10 }", Drag, 2, "(0,480)..(0,-480)", 99999, 5, "RUB", true},
        {"{ shape = 'down' }", Drag, 2, "(0,-480)..(0,480)", 99999, 5, "DRAG", false},
        {"{ shape = 'u' }", Drag, 103, "(-523,-480)..(523,-480)", 300, 5, "DRAG", false},
        {"{ shape = 'tap' }", Tap, 1, "(0,0)..(0,0)", 99999, 0, "TAP", true},
        {"{ shape = 'hold' }", Hold, 1, "(0,0)..(0,0)", 99999, 0, "HOLD", true},
        {"{ shape = 'cw' }", Clockwise, 1, "(0,-523)..(0,-523)", 99999, 12 > 10 ? 10 : 12, "DRAG", false},
        {"{ shape = 'ccw', r = 90 }", CounterClockwise, 1, "(523,2.28611e-05)..(523,2.28611e-05)", 99999, 10,
         "DRAG", false},
        {"{ shape = 'zigzag' }", Drag, 0, "", 99999, 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        SmartPtr<Gestures> g = open(std::string("gestures = { ") + c.description + " }");
        ASSERT_TRUE(g);
        EXPECT_EQ(g->getKind(), c.kind);
        EXPECT_EQ(g->getPath().size(), c.points);
        EXPECT_EQ(ends(*g), c.ends);
        EXPECT_EQ(g->getGrabLimit(), c.grabLimit);
        EXPECT_EQ(g->getAntCount(), c.ants);
        EXPECT_EQ(dotText(*g), c.text);
        EXPECT_EQ(g->getFill() != nullptr, c.fill);
        EXPECT_EQ(g->getDot()->getTag(), c.kind == Hold ? 1 : 0) << "the hold's own dot";
        if (c.points > 0) {
            EXPECT_EQ(g->getDot()->getPosition(), PointF(g->getPath()[0].x, g->getPath()[0].y)) << "the dot at the start";
        }
        // Ants and pieces in the track layer, each piece's twin in the shadow
        // layer (with the shadow dot).
        int pieces = 0;
        for (Kesh::GameNode* n = g->getTrackLayer()->getFirstChild(); n; n = n->getNextSibling()) ++pieces;
        int twins = 0;
        for (Kesh::GameNode* n = g->getShadowLayer()->getFirstChild(); n; n = n->getNextSibling()) ++twins;
        EXPECT_EQ(pieces - c.ants, twins - 1);
        board()->removeDialog(g.get());
    }
}

TEST_F(GesturesTest, AShapeTheDialogDoesNotKnowIsPassedOverAndNamed) {
    SmartPtr<Gestures> g =
        open("gestures = { 'swipe', { shape = 'zigzag', n = 4 }, { shape = 'tap' }, { shape = 7 }, { shape = 'tap' } }");
    EXPECT_EQ(g->getCurrentGesture(), 3);
    EXPECT_EQ(g->getKind(), Tap);
    EXPECT_FALSE(g->getCounterLabel()->isVisible());
    EXPECT_NE(debugOutput().find("gesture 1 (\"swipe\") names none of the shapes"), std::string::npos) << debugOutput();
    press(*g, PointF(0, 0));
    EXPECT_EQ(g->getCurrentGesture(), 5) << "the fourth passed over too";
    release(*g, PointF(0, 0));
    press(*g, PointF(0, 0));
    release(*g, PointF(0, 0));
    EXPECT_TRUE(g->finished());
    // Nothing but unknown shapes: done at once, without a hang for a long list.
    runLua("long = {} for i = 1, 10000 do long[i] = { shape = 'x' } end");
    g = open("gestures = long");
    EXPECT_TRUE(g->finished());
}

TEST_F(GesturesTest, ARepetitionCountBelowOneOrNoNumberIsOneAndAHugeOneIsCappedNamedOnce) {
    struct Case {
        const char* n;
        int repeats;
    } cases[] = {
        {"-2147483648", 1}, {"0", 1}, {"-1/0", 1}, {"0/0", 1}, {"'many'", 1}, {"{}", 1},
        {"2.5", 2},         {"1e12", 50}, {"1/0", 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        Kesh::Platform::clearDebugOutputRecord();
        for (int round = 0; round < 2; ++round) {
            SmartPtr<Gestures> g = open(std::string("gestures = { { shape = 'tap', n = ") + c.n + " } }");
            EXPECT_EQ(g->getRepeatsLeft(), c.repeats);
            // Each tap is one repetition; the last one ends the massage.
            for (int tap = 0; tap < c.repeats; ++tap) {
                EXPECT_FALSE(g->finished());
                press(*g, PointF(0, 0));
                release(*g, PointF(0, 0));
            }
            EXPECT_TRUE(g->finished());
            board()->removeDialog(g.get());
        }
        const std::string said = debugOutput();
        const bool hostile = c.repeats != 2;
        const size_t at = said.find("gesture 1 repeats \"n\"");
        EXPECT_EQ(at != std::string::npos, hostile) << said;
        if (hostile) {
            EXPECT_EQ(said.find("gesture 1 repeats", at + 1), std::string::npos) << "named once: " << said;
        }
    }
}

TEST_F(GesturesTest, BackAndForthGesturesGetADoubleHeadedArrow) {
    struct Case {
        const char* description;
        bool doubleHeaded;
    } cases[] = {
        {"{ shape = 'left' }", false},
        {"{ shape = 'left', n = 2 }", true},
        {"{ shape = 'right', double = true }", true},
        {"{ shape = 'down', value = 5 }", true},
        {"{ shape = 'u', n = 3 }", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        SmartPtr<Gestures> g = open(std::string("gestures = { ") + c.description + " }");
        Sprite* guide = g->getGuide();
        ASSERT_TRUE(guide);
        // The butt is the first child: flipped when it is a second head.
        auto* butt = dynamic_cast<Sprite*>(guide->getFirstChild());
        ASSERT_TRUE(butt);
        EXPECT_EQ((butt->flip & 1u) != 0, c.doubleHeaded);
        board()->removeDialog(g.get());
    }
}

TEST_F(GesturesTest, TheCounterStandsRightOfThePathLevelWithItsTopClearOfTheDotAndTheMiddle) {
    struct Case {
        const char* gestures;
        float rightmost, top;  // of the path, in the dialog's units
    };
    // A tap's dot (and its label "TAP") and a rub's middle (over the
    // patient's hearts) keep the counter off them: 80 screen units right
    // of the path's rightmost point, whatever the dialog's scale.
    const Case cases[] = {
        {"gestures = { { shape = 'tap', n = 3 } }", 0, 0},
        {"gestures = { { shape = 'left', n = 2 } }", 480, 0},
        {"gestures = { { shape = 'cw', n = 2 } }, gestureScale = 0.3", 523, -523},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gestures);
        SmartPtr<Gestures> g = open(c.gestures);
        Kesh::Label* counter = g->getCounterLabel();
        ASSERT_TRUE(counter->isVisible());
        EXPECT_NEAR(counter->getX(), c.rightmost + 80 / g->scaleX, 0.01);
        EXPECT_NEAR(counter->getY(), c.top, 0.01);
        board()->removeDialog(g.get());
    }
}

TEST_F(GesturesTest, ADragIsFreeOverItsFirstFifthThenOnlyForwardsAndDoneAtFourFifthsThenReversed) {
    SmartPtr<Gestures> g = open("gestures = { { shape = 'left', n = 3 } }");
    EXPECT_TRUE(g->getCounterLabel()->isVisible());
    EXPECT_EQ(g->getCounterLabel()->getText().bytes(), "3");
    // A press beside the dot grabs nothing.
    press(*g, PointF(480, 100));
    EXPECT_FALSE(g->isPressed());
    release(*g, PointF(480, 100));
    press(*g, PointF(470, 10));
    ASSERT_TRUE(g->isPressed());
    // Within the first fifth the dot follows back and forth.
    dragTo(*g, PointF(300, 30));
    EXPECT_NEAR(g->getDot()->getX(), 300, 0.01);
    dragTo(*g, PointF(400, 0));
    EXPECT_NEAR(g->getDot()->getX(), 400, 0.01) << "pulled back within the first fifth";
    // Past it, only forwards: a pull back leaves dot and progress.
    dragTo(*g, PointF(0, 0));
    EXPECT_NEAR(g->getLastFraction(), 0.5f, 0.001);
    dragTo(*g, PointF(200, 0));
    EXPECT_NEAR(g->getDot()->getX(), 0, 0.01);
    EXPECT_NEAR(g->getLastFraction(), 0.5f, 0.001);
    // Four fifths: the repetition counts, the path turns round, the
    // counter shows 2 and the dot stays where it is.
    dragTo(*g, PointF(-280, 0));
    EXPECT_EQ(g->getRepeatsLeft(), 3);
    move(*g, PointF(-300, 0));
    EXPECT_EQ(g->getRepeatsLeft(), 2);
    EXPECT_EQ(g->getCounterLabel()->getText().bytes(), "2");
    EXPECT_EQ(ends(*g), "(-480,0)..(480,0)");
    EXPECT_NEAR(g->getDot()->getX(), -300, 0.01);
    // The next drag goes left to right from there.
    dragTo(*g, PointF(300, 0));
    EXPECT_EQ(g->getRepeatsLeft(), 1);
    EXPECT_EQ(ends(*g), "(480,0)..(-480,0)");
    EXPECT_FALSE(g->finished());
}

TEST_F(GesturesTest, AGestureThatStartsUnderAHeldButtonWaitsForThePointerAtTheNewDot) {
    SmartPtr<Gestures> g = open("gestures = { { shape = 'right' }, { shape = 'down' } }");
    press(*g, PointF(-480, 0));
    dragTo(*g, PointF(400, 0));
    ASSERT_EQ(g->getCurrentGesture(), 2);
    EXPECT_TRUE(g->isPressed());
    EXPECT_FALSE(g->isArmed());
    EXPECT_EQ(g->getDot()->getPosition(), PointF(0, -480));
    // Far from the new dot: ignored; within 100 units it counts again.
    move(*g, PointF(0, 300));
    EXPECT_EQ(g->getDot()->getPosition(), PointF(0, -480));
    move(*g, PointF(50, -420));
    EXPECT_TRUE(g->isArmed());
    dragTo(*g, PointF(0, 300));
    EXPECT_EQ(g->getCurrentGesture(), 3);
    // Done, but the button is still down: not finished, the dialog stays.
    EXPECT_FALSE(g->finished());
    run(200);
    EXPECT_EQ(g->getDialogState(), Kesh::DialogState::Open);
    release(*g, PointF(0, 300));
    EXPECT_TRUE(g->finished());
    run(50);
    EXPECT_NE(g->getDialogState(), Kesh::DialogState::Open);
    EXPECT_EQ(g->getCurrentGesture(), -1);
    EXPECT_TRUE(g->finished()) << "a station that looks after the close still sees it";
    EXPECT_EQ(runLua("return tostring(g.finished)"), "true");
}

TEST_F(GesturesTest, ARubFillsByTheDistanceRubbedDrainsWhileIdleAndBouncesAtTheEnds) {
    SmartPtr<Gestures> g = open("gestures = { { shape = 'right', t = 3000, value = 2000 } }");
    EXPECT_EQ(g->getValue(), 2000.0f) << "no level: no speed multiplier";
    press(*g, PointF(-480, 0));
    dragTo(*g, PointF(0, 0));
    EXPECT_NEAR(g->getProgress(), 1000, 5) << "half the path: half of 2000";
    run(100);
    EXPECT_NEAR(g->getProgress(), 900, 5) << "1 a millisecond";
    EXPECT_NEAR(g->getFill()->scaleX, 0.3f, 0.01);
    // Bouncing at the end: the path turns round and the rub goes on back.
    g = open("gestures = { { shape = 'right', t = 100000, value = 2000, n = 2 } }");
    press(*g, PointF(-480, 0));
    dragTo(*g, PointF(480, 0));
    EXPECT_EQ(ends(*g), "(480,0)..(-480,0)");
    const float there = g->getProgress();
    dragTo(*g, PointF(0, 0));
    EXPECT_NEAR(g->getProgress(), there + 1000, 5);
    // Enough rubbing completes the repetition and resets the progress.
    // Enough rubbing completes the repetition: the progress starts again
    // from the dot at the start of the turned path.
    g = open("gestures = { { shape = 'left', t = 1000, value = 2000, n = 2 } }");
    press(*g, PointF(480, 0));
    dragTo(*g, PointF(0, 0));
    EXPECT_EQ(g->getRepeatsLeft(), 1);
    EXPECT_EQ(g->getProgress(), 0.0f);
    EXPECT_EQ(g->getDot()->getPosition(), PointF(-480, 0));
}

TEST_F(GesturesTest, ACircleCountsForwardMovesAroundTheMiddleAndATurnPastTheStart) {
    SmartPtr<Gestures> g = open("gestures = { { shape = 'cw', n = 2 } }");
    press(*g, PointF(0, -523));
    ASSERT_TRUE(g->isPressed());
    const float r = 523;
    auto atTurn = [r](float u) { return PointF(r * std::sin(u * 6.2831853f), -r * std::cos(u * 6.2831853f)); };
    move(*g, atTurn(0.1f));
    EXPECT_NEAR(g->getLastFraction(), 0.1f, 0.001);
    struct Ignored {
        const char* what;
        PointF p;
    } ignored[] = {
        {"backwards", atTurn(0.05f)},
        {"half a turn at once", atTurn(0.6f)},
        {"within 250 of the middle", PointF(200, 0)},
        {"a line across the middle", PointF(-260, 60)},
    };
    for (const Ignored& c : ignored) {
        SCOPED_TRACE(c.what);
        move(*g, c.p);
        EXPECT_NEAR(g->getLastFraction(), 0.1f, 0.001);
    }
    // Around, and past the start: one turn.
    for (float u = 0.2f; u < 1.0f; u += 0.1f) move(*g, atTurn(u));
    EXPECT_EQ(g->getRepeatsLeft(), 2);
    move(*g, atTurn(0.02f));
    EXPECT_EQ(g->getRepeatsLeft(), 1);
    // The dot stays on the circle whatever the pointer's radius.
    move(*g, PointF(0, 400) + PointF(300, 0));
    EXPECT_NEAR(std::hypot(g->getDot()->getX(), g->getDot()->getY()), r, 0.01);

    // Counter-clockwise: the other way round counts.
    g = open("gestures = { { shape = 'ccw' } }");
    press(*g, PointF(0, -523));
    move(*g, atTurn(0.1f));
    EXPECT_EQ(g->getDot()->getPosition(), PointF(0, -523));
    move(*g, atTurn(0.9f));
    EXPECT_NEAR(g->getLastFraction(), 0.1f, 0.001);
}

TEST_F(GesturesTest, ACircleGoneRoundTheWrongWayNeverCountsAndOneLetGoAtItsStartDoes) {
    const float r = 523;
    auto atTurn = [r](float u) { return PointF(r * std::sin(u * 6.2831853f), -r * std::cos(u * 6.2831853f)); };
    // The wrong way round, twice over in small steps: the pointer comes
    // less than half a turn ahead of the dot again and again, and nothing
    // moves.
    SmartPtr<Gestures> g = open("gestures = { { shape = 'cw' } }");
    press(*g, atTurn(0));
    for (float u = 0.97f; u > -1.0f; u -= 0.03f) move(*g, atTurn(u < 0 ? u + 1 : u));
    EXPECT_EQ(g->getLastFraction(), 0.0f);
    release(*g, atTurn(0));
    EXPECT_FALSE(g->finished());

    // Round and let go on the start, the pointer never past it: one turn;
    // let go short of it, none.
    struct Case {
        float last;
        bool done;
    } cases[] = {{0.98f, true}, {0.85f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        g = open("gestures = { { shape = 'cw' } }");
        press(*g, atTurn(0));
        for (float u = 0.05f; u < c.last; u += 0.05f) move(*g, atTurn(u));
        move(*g, atTurn(c.last));
        release(*g, atTurn(c.last));
        EXPECT_EQ(g->finished(), c.done);
    }
}

TEST_F(GesturesTest, TheCirclesRingShowsAnArrowheadPointingTheWayRound) {
    // A quarter turn on from the start (the top), pointing along the way:
    // clockwise at the right pointing down, counter-clockwise at the left
    // pointing down too.
    struct Case {
        const char* setup;
        PointF at;
        float rotation;
    } cases[] = {{"{ shape = 'cw' }", PointF(523, 0), 1.5707964f}, {"{ shape = 'ccw' }", PointF(-523, 0), 1.5707964f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        SmartPtr<Gestures> g = open(std::string("gestures = { ") + c.setup + " }");
        Sprite* ring = g->getGuide();
        ASSERT_TRUE(ring);
        // The ring's quarters stand at its middle; the head on the ring.
        Sprite* head = nullptr;
        for (Kesh::GameNode* child = ring->getFirstChild(); child; child = child->getNextSibling()) {
            auto* sprite = dynamic_cast<Sprite*>(child);
            if (sprite && sprite->getPosition() != PointF(0, 0)) head = sprite;
        }
        ASSERT_TRUE(head);
        EXPECT_NEAR(head->getX(), c.at.x, 0.01);
        EXPECT_NEAR(head->getY(), c.at.y, 0.01);
        EXPECT_NEAR(std::remainder(head->rotation - c.rotation, 6.2831853f), 0.0f, 0.001);
    }
}

TEST_F(GesturesTest, TapsAndHoldsCountPressesAndTimePressed) {
    // A tap adds its value at once; a target of 0 (the default) is reached
    // at the first tap, with the fill full rather than a division by 0.
    SmartPtr<Gestures> g = open("gestures = { { shape = 'tap', value = 1, t = 3 }, { shape = 'tap', n = 2 } }");
    press(*g, PointF(0, 0));
    EXPECT_EQ(g->getProgress(), 1.0f);
    EXPECT_NEAR(g->getFill()->scaleX, 1.0f / 3, 0.001);
    release(*g, PointF(0, 0));
    press(*g, PointF(10, 0));
    release(*g, PointF(10, 0));
    press(*g, PointF(0, 10));
    release(*g, PointF(0, 10));
    EXPECT_EQ(g->getCurrentGesture(), 2);
    press(*g, PointF(0, 0));
    EXPECT_EQ(g->getRepeatsLeft(), 1);
    EXPECT_EQ(g->getLastFraction(), 0.0f) << "the next repetition starts its display from 0";
    release(*g, PointF(0, 0));
    press(*g, PointF(0, 0));
    EXPECT_EQ(g->getCurrentGesture(), 3);
    release(*g, PointF(0, 0));
    EXPECT_TRUE(g->finished());

    // Values a script should not give: a negative value counts as none,
    // so the tap still completes; neither a value nor a target that is no
    // number leaves the fill without a size.
    for (const char* description : {"{ shape = 'tap', value = -5 }", "{ shape = 'tap', value = 0/0, t = 0/0 }",
                                    "{ shape = 'tap', value = 1/0, t = -3 }"}) {
        SCOPED_TRACE(description);
        g = open(std::string("gestures = { ") + description + " }");
        press(*g, PointF(0, 0));
        EXPECT_EQ(g->getCurrentGesture(), 2);
        release(*g, PointF(0, 0));
        EXPECT_TRUE(g->finished());
    }

    // A hold keeps its progress when released and goes on at the next
    // press; with a value it drains by 1 a millisecond while released.
    for (bool drains : {false, true}) {
        SCOPED_TRACE(drains ? "with a value" : "without a value");
        g = open(std::string("gestures = { { shape = 'hold', t = 1000") + (drains ? ", value = 1" : "") + " } }");
        press(*g, PointF(0, 0));
        EXPECT_EQ(g->getDot()->scaleX, 0.8f);
        run(400);
        release(*g, PointF(0, 0));
        EXPECT_EQ(g->getProgress(), 400.0f);
        run(200);
        EXPECT_EQ(g->getProgress(), drains ? 200.0f : 400.0f);
        press(*g, PointF(0, 0));
        run(1000);
        EXPECT_EQ(g->getCurrentGesture(), 2);
        release(*g, PointF(0, 0));
    }
}

TEST_F(GesturesTest, TheActionSoundComesOnChangesSpacedByItsIntervalAndTheStepSoundIsPanned) {
    DialogsTest::SoundRecorder sounds;
    Kesh::SmartPtr<WorkStation> station(new WorkStation());
    station->setX(256);
    SmartPtr<Gestures> g = open("gestures = { { shape = 'right', n = 2 } }, actionSound = 'rub:sound', "
                                "actionSoundInterval = 500, stepCompleteSound = 'step:sound'",
                                station.get());
    EXPECT_TRUE(sounds.played().empty()) << "the first display of a gesture plays nothing";
    press(*g, PointF(-480, 0));
    dragTo(*g, PointF(-300, 0));
    std::vector<std::string> expected = {"rub:sound 1 0 1"};
    EXPECT_EQ(sounds.played(), expected) << "at most once in the interval";
    run(500);
    dragTo(*g, PointF(300, 0));
    expected.push_back("rub:sound 1 0 1");
    // The station's x over the window's 1024 units: 0.25 x 1.7 - 0.85.
    expected.push_back("step:sound 1 -0.425 1");
    EXPECT_EQ(sounds.played(), expected);
}

TEST_F(GesturesTest, TheStepSoundsPanFollowsTheStationAcrossTheWindowAndIsCentredWithoutOne) {
    struct Case {
        float x, width, pan;
    } cases[] = {
        {0, 1024, -0.85f}, {512, 1024, 0.0f}, {2048, 1024, 0.85f}, {-100, 1024, -0.85f},
        {300, 0, 0.0f},    {300, -5, 0.0f},   {NAN, 1024, 0.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Gestures::stepSoundPan(c.x, c.width), c.pan) << c.x << " of " << c.width;
}

TEST_F(GesturesTest, TheLayoutScalesTheGestureButNotTheDotAndRefusesAScaleThatIsNoSize) {
    struct Case {
        const char* scale;
        float dialog;
    } cases[] = {{"nil", 0.7f}, {"1.4", 1.4f}, {"0", 0.7f}, {"-2", 0.7f}, {"0/0", 0.7f}, {"1/0", 0.7f}, {"'big'", 0.7f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        SmartPtr<Gestures> g = open(std::string("gestures = { { shape = 'cw' } }, gestureScale = ") + c.scale +
                                    ", gesturePos = { x = 300, y = 200 }");
        EXPECT_FLOAT_EQ(g->scaleX, c.dialog);
        EXPECT_FLOAT_EQ(g->getDot()->getChild<Sprite>("img")->scaleX * c.dialog, 0.7f) << "the dot keeps its size";
        EXPECT_FLOAT_EQ(g->getShadowDot()->getChild<Sprite>("img")->scaleX * c.dialog, 0.7f);
        EXPECT_EQ(g->getPosition(), PointF(300, 200));
        board()->removeDialog(g.get());
    }
    // A far pointer in a tiny dialog is still one quick test of the move.
    SmartPtr<Gestures> g = open("gestures = { { shape = 'cw' } }, gestureScale = 1e-6");
    press(*g, PointF(0, -523));
    move(*g, PointF(1e9f, -1e9f));
    EXPECT_NEAR(g->getLastFraction(), 0.125f, 0.001);
}

TEST_F(GesturesTest, ShadowTwinsFollowTheirPiecesAndNoShadowsStillPlay) {
    SmartPtr<Gestures> g = open("gestures = { { shape = 'tap', t = 200, value = 100 } }");
    EXPECT_EQ(g->getShadowLayer()->getPosition(), PointF(20, 20));
    EXPECT_EQ(g->getShadowDot()->getParent(), g->getShadowLayer());
    press(*g, PointF(0, 0));
    run(50);
    // The fill's twin copies its scale; the shadow dot copies the dot.
    Sprite* fillTwin = nullptr;
    for (Kesh::GameNode* n = g->getShadowLayer()->getFirstChild(); n; n = n->getNextSibling()) {
        Sprite* piece = nullptr;
        auto* twin = dynamic_cast<Sprite*>(n);
        if (Kesh::LuaVar(twin->luaMember("match")).getCppObject(piece) && piece == g->getFill()) fillTwin = twin;
    }
    ASSERT_TRUE(fillTwin);
    EXPECT_FLOAT_EQ(fillTwin->scaleX, 0.25f) << "100 of 200, drained by 50";
    EXPECT_FLOAT_EQ(fillTwin->color.a, 0.5f);
    EXPECT_EQ(g->getShadowDot()->getPosition(), g->getDot()->getPosition());

    g = open("gestures = { { shape = 'right' } }, shadow = false");
    EXPECT_EQ(g->getShadowLayer(), nullptr);
    EXPECT_EQ(g->getShadowDot(), nullptr);
    press(*g, PointF(-480, 0));
    dragTo(*g, PointF(400, 0));
    release(*g, PointF(400, 0));
    EXPECT_TRUE(g->finished());
}

TEST_F(GesturesTest, AntsCrawlAlongThePathFadingAtItsEndsAndRoundTheCircle) {
    SmartPtr<Gestures> g = open("gestures = { { shape = 'cw' } }");
    ASSERT_EQ(g->getAntCount(), 10);
    g->setAntCount(12);
    EXPECT_EQ(g->getAntCount(), 10);
    EXPECT_EQ(g->getAntPool().size(), 10);
    // Ten ants take 0.4 x 10 of a tenth each second: a turn in 2.5 s.
    run(1250);
    EXPECT_NEAR(g->getAntPhase(), 0.0f, 0.001) << "five tenths later";
    run(100);
    EXPECT_NEAR(g->getAntPhase(), 0.4f, 0.001);
    Sprite* ant = g->getAntPool()[0].get();
    const float a = 0.4f * 6.2831853f / 10;
    EXPECT_NEAR(ant->getX(), 523 * std::sin(a), 0.01);
    EXPECT_NEAR(ant->getY(), -523 * std::cos(a), 0.01);
    EXPECT_NEAR(ant->rotation, a, 0.0001);

    g = open("gestures = { { shape = 'ccw' } }");
    run(100);
    ant = g->getAntPool()[0].get();
    EXPECT_NEAR(ant->getX(), -523 * std::sin(a), 0.01) << "the other way round";
    EXPECT_NEAR(ant->rotation, -a + 3.14159265f, 0.0001);

    g = open("gestures = { { shape = 'right' } }");
    ASSERT_EQ(g->getAntCount(), 5);
    run(50);  // a phase of 0.1: ant 0 at 2 %, ant 4 at 82 % of the path
    EXPECT_NEAR(g->getAntPool()[0]->getX(), -480 + 960 * 0.02f, 0.01);
    EXPECT_NEAR(g->getAntPool()[0]->color.a, 0.1f, 0.001);
    EXPECT_NEAR(g->getAntPool()[2]->color.a, 1.0f, 0.001);
    EXPECT_NEAR(g->getAntPool()[4]->color.a, 0.9f, 0.001);
}

TEST_F(GesturesTest, PulseRingsComeEvery800MsWhileTheDotIsNotHeld) {
    SmartPtr<Gestures> g = open("gestures = { { shape = 'hold', t = 100000 } }");
    auto rings = [&g] {
        int count = 0;
        for (Kesh::GameNode* n = g->getDot()->getParent()->getFirstChild(); n != g->getDot(); n = n->getNextSibling())
            count += n != g->getShadowDot() && n != g->getTrackLayer() && n != g->getShadowLayer() && !n->isObsolete();
        return count;
    };
    run(50);
    EXPECT_EQ(rings(), 1) << "the first at once";
    run(750);
    EXPECT_EQ(rings(), 1);
    run(50);
    EXPECT_EQ(rings(), 2) << "the second";
    run(300);
    EXPECT_EQ(rings(), 1) << "the first gone after a second";
    press(*g, PointF(0, 0));
    run(2000);
    EXPECT_EQ(rings(), 0) << "none while held";
}

TEST_F(GesturesTest, TheCloseGivesTheStationsPatientAHeartAndNoneAtHerMaximum) {
    Kesh::SmartPtr<BaseLevel> level(new BaseLevel());
    level->createLayers(BaseLevel::kLayerCount);
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "at her maximum" : "with room for a heart");
        Kesh::SmartPtr<WorkStation> station(new WorkStation());
        Kesh::SmartPtr<Patient> patient(new Patient());
        station->place(patient.get());
        patient->clampHeartChange(full ? patient->maxHearts() : 3 - patient->getHearts());
        const int before = patient->getHearts();
        ASSERT_EQ(before, full ? patient->maxHearts() : 3);
        SmartPtr<Gestures> g = open("gestures = { { shape = 'tap' } }", station.get());
        press(*g, PointF(0, 0));
        release(*g, PointF(0, 0));
        run(50);
        EXPECT_EQ(patient->getHearts(), full ? before : before + 1);
        int hearts = 0;
        for (Kesh::GameNode* n = level->getLayer(6)->getFirstChild(); n; n = n->getNextSibling()) hearts += !n->isObsolete();
        EXPECT_EQ(hearts, full ? 0 : 1) << "the flying heart";
        run(1000);
    }
}

TEST_F(GesturesTest, ScriptsThatTakeTheDialogAwayAtTheStartOfAGestureDoNoHarm) {
    Kesh::SmartPtr<BaseLevel> level(new BaseLevel());
    level->createLayers(BaseLevel::kLayerCount);
    level->getLuaTable()["onGestureStart"] = lua().runString(
        "return function(level, dialog, index) started = (started or '') .. index; dialog:close() end");
    SmartPtr<Gestures> g = open("gestures = { { shape = 'tap' }, { shape = 'tap' } }");
    EXPECT_EQ(runLua("return started"), "1");
    g = nullptr;
    run(500);
}

TEST_F(GesturesTest, TheLevelScalesTheValueAndTheQuickWindowAndHearsEachGestureStart) {
    Kesh::SmartPtr<BaseLevel> level(new BaseLevel());
    level->createLayers(BaseLevel::kLayerCount);
    Kesh::LuaVar table = level->getLuaTable();
    table["getDifficultyValue"] = lua().runString("return function(self, v) return v end");
    table["values"] = lua().runString("return { gestureSpeedMultiplier = 3, quickGestureDuration = 500 }");
    table["onGestureStart"] = lua().runString(
        "return function(level, dialog, index) started = (started or '') .. index .. dialog.currentGesture end");
    SmartPtr<Gestures> g = open("gestures = { { shape = 'tap', value = 2, t = 100, quickGestureDuration = 4000 },"
                                "{ shape = 'hold' }, { shape = 'cw' } }");
    EXPECT_EQ(g->getValue(), 6.0f);
    EXPECT_EQ(g->getQuickTimer().getDuration(), 500) << "the level's value wins over the description's";
    // A script moves on to another gesture; only the first start opened
    // the quick window.
    runLua("g.currentGesture = 3");
    EXPECT_EQ(g->getKind(), Clockwise);
    EXPECT_EQ(runLua("return started"), "1133");
    EXPECT_EQ(g->getQuickTimer().getDuration(), 500);
    run(600);
    EXPECT_TRUE(g->getQuickTimer().expired());
}

TEST_F(GesturesTest, NothingMovesWhileTheShiftCannotBePlayed) {
    Kesh::SmartPtr<GameLevel> level(new GameLevel());
    level->createLayers(BaseLevel::kLayerCount);
    ASSERT_FALSE(level->canPlay());
    SmartPtr<Gestures> g = open("gestures = { { shape = 'hold', t = 1000 }, { shape = 'cw' } }");
    press(*g, PointF(0, 0));
    run(2000);
    EXPECT_EQ(g->getProgress(), 0.0f);
    EXPECT_EQ(g->getCurrentGesture(), 1);
    EXPECT_EQ(g->getQuickTimer().time(), 0);
}

}  // namespace
