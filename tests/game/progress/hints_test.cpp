// The hint manager: which arrow it shows and when, how scripts place and
// remove arrows, the dialog queue hiding arrows, arrows whose target went,
// and the arrow's node beside its target.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>

#include "game/progress/hints.h"
#include "game/progress/player.h"
#include "game/sprites/sprite_ext.h"
#include "game/world/level/level_fixture.h"

using namespace Kesh;

namespace {

// Fixture with three 40 by 30 sprites named couch, desk and door at (10, 20) in the game layer.
// The hint manager is a child of the level and is also the Lua global "hints", so scripts can call
// it.
class HintsTest : public LevelFixture::Test {
protected:
    void SetUp() override {
        Player::registerLuaClass(&app.lua());
        Hints::registerLuaClass(&app.lua());
        player = std::make_shared<Player>(utf8string("Ada"));
        app.setProfile(player);
        level = makeLevel();
        hints = SmartPtr<Hints>(new Hints());
        level->addChild(hints.get());
        setGlobal("hints", hints->getLuaTable());
        for (const char* name : {"couch", "desk", "door"}) {
            SmartPtr<SpriteExt> node(new SpriteExt(10, 20));
            node->setSize(40, 30);
            node->setName(name);
            level->getGameLayer()->addChild(node.get());
        }
        // Scripts can pass the couch itself as an arrow's sprite.
        setGlobal("couch", node("couch")->getLuaTable());
    }
    SpriteExt* node(const char* name) { return dynamic_cast<SpriteExt*>(level->findNode(name, true)); }
    // An arrow that waits for nothing.
    void add(const char* id, const char* target, float importance, int wait = 0, bool mayBeCancelled = true,
             bool autoRemove = false) {
        // The fifth argument is false here, so these arrows cannot replace a shown arrow that
        // allows no replacement; the seventh argument is the wait and the last is the importance.
        hints->addArrow(id, node(target), nullptr, 0, false, mayBeCancelled, wait, 1.0f, PointF(), autoRemove,
                        importance);
    }
    // Two frames: one counted.
    void frame(int ms = 100) {
        // Two updates, because only every second update adds to the waits: frame(100) adds 100 ms
        // to each waiting arrow.
        hints->update(ms);
        hints->update(ms);
    }
    utf8string shown() {
        const Hints::ArrowPtr& current = hints->getCurrentArrow();
        // "none" when no arrow is current.
        return current ? current->arrowId : utf8string("none");
    }
    const Hints::ArrowPtr* arrow(const char* id) {
        for (const Hints::ArrowPtr& a : hints->getArrows())
            if (a->arrowId == id) return &a;
        return nullptr;
    }

    std::shared_ptr<Player> player;
    SmartPtr<BaseLevel> level;
    SmartPtr<Hints> hints;
    // Tick counter, raised before each animation tick so every tick gets a new number.
    int pass = 0;
};

TEST_F(HintsTest, TheMostImportantReadyArrowShowsAndLearnedOnesComeLast) {
    add("A", "couch", 5);
    add("B", "desk", 5);
    frame();
    // A and B both have importance 5 and no wait, so the first added wins.
    EXPECT_EQ(shown(), "A") << "equal importance: the first in the list";
    add("C", "door", 7, 1000);
    // After 400 ms C has waited 400 of its 1000 ms; the 600 ms that follow make it ready, and its
    // 7 outranks the 5 of A.
    frame(400);
    EXPECT_EQ(shown(), "A") << "C still waits";
    EXPECT_EQ(hints->shownArrow(), "A@couch") << "its id and the node it hangs at";
    frame(600);
    EXPECT_EQ(shown(), "C");
    EXPECT_EQ(run("return hints.shownArrow").toString(), "C@door");
    ASSERT_TRUE((*arrow("C"))->arrowSprite);
    EXPECT_FALSE((*arrow("A"))->arrowSprite) << "only the shown arrow has a node";
    EXPECT_EQ((*arrow("A"))->waited, 0) << "the others wait again from 0";

    player->markHintShown("learned");
    add("learned", "couch", 999999, 0);
    // A hint the profile already learned gets kLearnedWait whatever wait is passed in.
    EXPECT_EQ((*arrow("learned"))->waitDuration, Hints::kLearnedWait);
    (*arrow("learned"))->waited = Hints::kLearnedWait;
    frame();
    // Even at 999999 and ready, the learned arrow loses to C's 7, because unlearned arrows carry
    // kUnlearnedBonus.
    EXPECT_EQ(shown(), "C") << "a hint not learned outranks every learned one";
}

TEST_F(HintsTest, BetweenArrowsOfEqualImportanceTheShownOneStays) {
    add("first", "couch", 5, 1000);
    add("second", "desk", 5);
    frame();
    // The first arrow still waits, so the second shows; once the first is ready, equal importance
    // does not unseat the shown arrow.
    ASSERT_EQ(shown(), "second");
    frame(1000);
    EXPECT_GE((*arrow("first"))->waited, 1000) << "ready, and first in the list";
    EXPECT_EQ(shown(), "second");
    add("third", "door", 6);
    frame();
    EXPECT_EQ(shown(), "third") << "a more important one takes over";
}

TEST_F(HintsTest, ANewArrowsWaitIsChosenOnceAndOnlyEverySecondFrameCounts) {
    player->markHintShown("known");
    struct Case {
        const char* id;
        int given;
        int wait;
    } const cases[] = {{"known", 5, Hints::kLearnedWait}, {"cleaner", 5, Hints::kCleanerWait}, {"mouse", 5, 0},
                       {"patients waiting at dirty station", 5, 0}, {"given", 5, 5}, {"default", -1, 2000}};
    for (const Case& c : cases) {
        add(c.id, "couch", 1, c.given);
        EXPECT_EQ((*arrow(c.id))->waitDuration, c.wait) << c.id;
        add(c.id, "desk", 2, 123);
        EXPECT_EQ((*arrow(c.id))->waitDuration, c.wait) << c.id << " renewed keeps its wait";
        EXPECT_EQ((*arrow(c.id))->target.lock().get(), node("desk")) << c.id;
    }
}

TEST_F(HintsTest, OnlyEverySecondFrameCountsTowardsTheWait) {
    // A wait of 150: one update adds nothing, the second adds 100, and the next pair brings it to
    // 200, which is past 150, so it shows.
    add("slow", "couch", 1, 150);
    hints->update(100);
    EXPECT_EQ((*arrow("slow"))->waited, 0) << "the odd frame does nothing";
    hints->update(100);
    EXPECT_EQ((*arrow("slow"))->waited, 100);
    EXPECT_EQ(shown(), "none");
    frame(100);
    EXPECT_EQ(shown(), "slow");
}

TEST_F(HintsTest, AWaitNearTheLargestIntegerSaturates) {
    add("long", "couch", 1, INT_MAX);
    (*arrow("long"))->waited = INT_MAX - 50;
    frame(100);
    EXPECT_EQ((*arrow("long"))->waited, INT_MAX);
    EXPECT_EQ(shown(), "long");
}

TEST_F(HintsTest, AShownArrowThatAllowsNoReplacementStaysUntilOneMayCancelIt) {
    add("A", "couch", 1, 0, false);
    frame();
    add("B", "desk", 9);
    frame();
    EXPECT_EQ(shown(), "A");
    // The same id, now passed true as its fifth argument, may cancel A, so B takes over at
    // importance 9.
    hints->addArrow("B", node("desk"), nullptr, 0, true, true, 0, 1.0f, PointF(), false, 9);
    frame();
    EXPECT_EQ(shown(), "B");
}

TEST_F(HintsTest, ScriptsPlaceArrowsByKeyOrPositionAndRemoveThem) {
    // Three calls: keys by name, where arrowType, read after type, sets the direction; a list by
    // position, resolving 'desk' by name; and a sprite name that matches no node.
    run("hints:placeArrow({ importance = 3, arrowId = 'keys', sprite = couch, type = 1, arrowType = 2,"
        "  waitDuration = 7, autoRemove = true, offset = { 4, 5 } })"
        "hints:placeArrow({ 4, 'places', 'desk', nil, 1, nil, true, false, 9, 0.5 })"
        "hints:placeArrow({ arrowId = 'nowhere', sprite = 'missing' })");
    const Hints::ArrowPtr& keys = *arrow("keys");
    EXPECT_EQ(keys->target.lock().get(), node("couch"));
    EXPECT_EQ(keys->direction, 2) << "the later key wins";
    EXPECT_EQ(keys->waitDuration, 7);
    EXPECT_TRUE(keys->autoRemove);
    EXPECT_FLOAT_EQ(keys->shadowStrength, 1.0f) << "true is no shadow strength";
    EXPECT_EQ(keys->offset, PointF(4, 5));
    EXPECT_TRUE(keys->mayBeCancelledByOtherHint);
    const Hints::ArrowPtr& places = *arrow("places");
    EXPECT_EQ(places->target.lock().get(), node("desk"));
    // By position: importance, id, target name, direction, may cancel the current hint, may be
    // cancelled, wait and shadow strength, as the checks below show.
    EXPECT_FLOAT_EQ(places->importance, 4 + Hints::kUnlearnedBonus);
    EXPECT_EQ(places->direction, 1);
    EXPECT_TRUE(places->mayCancelCurrentHint);
    EXPECT_FALSE(places->mayBeCancelledByOtherHint);
    EXPECT_EQ(places->waitDuration, 9);
    EXPECT_FLOAT_EQ(places->shadowStrength, 0.5f);
    EXPECT_EQ(arrow("nowhere"), nullptr) << "no target, no arrow";

    // With no direction given, the target's hintArrowDirection field picks it.
    run("couch.hintArrowDirection = 'right'; hints:placeArrow({ arrowId = 'side', sprite = couch })");
    EXPECT_EQ((*arrow("side"))->direction, HintArrowRight);

    frame(10);
    // Importance 4 beats the 3 of keys, whose 7 ms wait the 10 ms have passed.
    ASSERT_EQ(shown(), "places");
    SmartPtr<SpriteExt> sprite = (*arrow("places"))->arrowSprite;
    ASSERT_TRUE(sprite);
    // A stray node of the id on the top layer goes with it.
    SmartPtr<GameNode> stray(new GameNode());
    stray->setName("places");
    level->getTopLayer()->addChild(stray.get());
    // The second item false removes without animation, so the node is obsolete at once.
    run("hints:removeArrow({ 'places', false })");
    EXPECT_EQ(arrow("places"), nullptr);
    EXPECT_TRUE(sprite->isObsolete()) << "not animated: at once";
    EXPECT_TRUE(stray->isObsolete());
    // An id of 42 or of a table matches nothing; only keys goes, and side stays.
    run("hints:removeArrow('keys'); hints:removeArrow(42); hints:removeArrow({ {} })");
    EXPECT_EQ(arrow("keys"), nullptr);
    EXPECT_NE(arrow("side"), nullptr);
    // Marks side as learned in the profile, so it may no longer show as a hint.
    run("hints:successfulSequence('side')");
    EXPECT_FALSE(player->canShowHint("side"));
}

TEST_F(HintsTest, AQueuedDialogHidesTheArrowAndLearnedDialogsAreNotQueued) {
    add("A", "couch", 1);
    frame();
    ASSERT_EQ(shown(), "A");
    hints->queueHintDialog("TrayFull", node("desk"), 4, PointF(), true);
    player->markHintShown("WrongItemOnTray");
    hints->queueHintDialog("WrongItemOnTray", node("desk"), 10, PointF(), true);
    // WrongItemOnTray was already shown to this profile, so only TrayFull is queued.
    ASSERT_EQ(hints->getDialogs().size(), 1);
    // A share of the description, not a reference into the queue that the
    // frames empty.
    const auto description = hints->getDialogs()[0];
    EXPECT_EQ(description->flags, Hints::kDialogFlags);
    EXPECT_EQ(description->quadrant, Hints::kDialogLayout);
    EXPECT_EQ(description->anchor.mode, 4);
    EXPECT_EQ(description->targets.size(), 1);
    // A hold keeps the dialog in the queue while it hides the current arrow and drops its node.
    description->hold = 1;
    frame();
    EXPECT_EQ(shown(), "none");
    EXPECT_FALSE((*arrow("A"))->arrowSprite);
    ASSERT_EQ(hints->getDialogs().size(), 1) << "held";
    description->hold = 0;
    frame();
    EXPECT_TRUE(hints->getDialogs().empty()) << "opened (no scene here: it says why)";
    frame();
    EXPECT_EQ(shown(), "A") << "back without waiting";
}

TEST_F(HintsTest, AnArrowWhoseTargetWentHidesNoOtherHint) {
    // These two SmartPtrs are the only owners of the targets, so clearing them below lets the
    // targets go.
    SmartPtr<SpriteExt> lone(new SpriteExt()), other(new SpriteExt());
    hints->addArrow("gone", lone.get(), nullptr, 0, false, true, 0, 1.0f, PointF(), false, 9);
    hints->addArrow("auto", other.get(), nullptr, 0, false, true, 0, 1.0f, PointF(), true, 8);
    add("B", "desk", 1);
    frame();
    // The arrow on the lone sprite shows with importance 9 over the 8 of auto.
    ASSERT_EQ(shown(), "gone");
    lone = nullptr;
    other = nullptr;
    frame();
    EXPECT_EQ(shown(), "B");
    EXPECT_NE(arrow("gone"), nullptr) << "a script's arrow stays until removed";
    EXPECT_EQ(arrow("auto"), nullptr) << "an automatic one lapses";
}

TEST_F(HintsTest, WithoutAProfileOrALevelNothingHappens) {
    add("A", "couch", 1);
    // With no profile, updates show nothing, and new dialogs and arrows are not taken.
    app.setProfile(nullptr);
    frame();
    EXPECT_EQ(shown(), "none");
    hints->queueHintDialog("TrayFull", node("desk"), 4, PointF(), true);
    add("B", "desk", 1);
    EXPECT_TRUE(hints->getDialogs().empty());
    EXPECT_EQ(arrow("B"), nullptr);
}

TEST_F(HintsTest, TheArrowSitsBesideItsTargetAndBobsAlongOneAxis) {
    SpriteExt* couch = node("couch");
    struct Case {
        int direction;
        PointF anchor;
        float rotation;
    } const cases[] = {{HintArrowDown, PointF(20, 0), 0},
                       {HintArrowLeft, PointF(40, 15), 1.5707964f},
                       {HintArrowUp, PointF(20, 30), 3.1415927f},
                       {HintArrowRight, PointF(0, 15), 4.712389f},
                       {-1, couch->getHintArrowPosition(), 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Hints::arrowAnchor(couch, c.direction), c.anchor) << c.direction;
        SmartPtr<SpriteExt> sprite = Hints::createArrowSprite("a", c.direction, couch, PointF(1, 2), false, 1.0f);
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->getParent(), couch);
        EXPECT_EQ(sprite->getName(), "a");
        // Node position is the top left plus the anchor plus the offset (1, 2).
        EXPECT_EQ(sprite->getPosition(), couch->localTopLeft() + c.anchor + PointF(1, 2)) << c.direction;
        EXPECT_NEAR(sprite->rotation, c.rotation, 1e-4) << c.direction;
        // The shadow first, then the arrow with its glow.
        GameNode* shadow = sprite->getFirstChild();
        ASSERT_TRUE(shadow && shadow->getNextSibling());
        GameNode* arrow = shadow->getNextSibling();
        EXPECT_TRUE(arrow->getFirstChild());
        // Both bob through a wave of 800 ms, along x when the arrow points
        // sideways, else along y.
        const bool sideways = c.direction == HintArrowLeft || c.direction == HintArrowRight;
        for (GameNode* bobbing : {arrow, shadow}) EXPECT_EQ(bobbing->getPosition(), PointF()) << c.direction;
        float along = 0, across = 0;
        // Sixteen ticks of 50 ms cover the 800 ms wave; the bob must exceed 6 along its axis and
        // stay 0 across it.
        for (int t = 0; t < 800; t += 50) {
            level->getAnimationRoot()->tickChildren(50, ++pass);
            for (GameNode* bobbing : {arrow, shadow}) {
                const PointF at = bobbing->getPosition();
                along = std::fmax(along, std::fabs(sideways ? at.x : at.y));
                across = std::fmax(across, std::fabs(sideways ? at.y : at.x));
            }
        }
        EXPECT_GT(along, 6) << c.direction;
        EXPECT_EQ(across, 0) << c.direction;
        // Marks each case's arrow obsolete before the next case hangs another on the couch.
        sprite->setObsolete(true);
    }
    // A shadow strength of 0 leaves the arrow as the only child.
    SmartPtr<SpriteExt> plain = Hints::createArrowSprite("b", HintArrowUp, couch, PointF(), false, 0.0f);
    ASSERT_TRUE(plain && plain->getFirstChild());
    EXPECT_FALSE(plain->getFirstChild()->getNextSibling()) << "no shadow";
    EXPECT_FALSE(Hints::createArrowSprite("c", 0, nullptr, PointF(), false, 1.0f)) << "nothing to hang on";
    // With no target, the arrow goes to layer 7 only when asked for the top; otherwise none is
    // made.
    SmartPtr<SpriteExt> top = Hints::createArrowSprite("d", 0, nullptr, PointF(), true, 1.0f);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->getParent(), level->getLayer(7));
}

TEST_F(HintsTest, ADownArrowRisesAboveAShownBalloon) {
    SpriteExt* couch = node("couch");
    // A balloon 50 tall lifts the down anchor to y -30; one 15 tall leaves it at 0.
    for (const auto& [height, y] : {std::pair{50.0f, -30.0f}, std::pair{15.0f, 0.0f}}) {
        SmartPtr<Sprite> balloon(new Sprite(0, 0, 10, height));
        couch->setOverhead(balloon, level->getLayer(4), PointF(), "", SpriteExt::PopNever);
        EXPECT_EQ(Hints::arrowAnchor(couch, HintArrowDown), PointF(20, y)) << height;
    }
}

TEST_F(HintsTest, AShownArrowRisesAboveABalloonThatShowsLater) {
    SpriteExt* couch = node("couch");
    add("A", "couch", 5);
    frame();
    ASSERT_TRUE(hints->getCurrentArrow() && hints->getCurrentArrow()->arrowSprite);
    SpriteExt* shownArrow = hints->getCurrentArrow()->arrowSprite.get();
    EXPECT_EQ(shownArrow->getPosition(), couch->localTopLeft() + PointF(20, 0));
    SmartPtr<Sprite> balloon(new Sprite(0, 0, 10, 50));
    couch->setOverhead(balloon, level->getLayer(4), PointF(), "", SpriteExt::PopNever);
    // The next frame moves the shown node above the new balloon rather than making another.
    frame();
    EXPECT_EQ(hints->getCurrentArrow()->arrowSprite.get(), shownArrow) << "the same node, moved";
    EXPECT_EQ(shownArrow->getPosition(), couch->localTopLeft() + PointF(20, -30));
}

}  // namespace
