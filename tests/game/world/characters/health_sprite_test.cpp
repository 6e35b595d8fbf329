// The hearts bar of a patient in a running shift: the icons a count shows
// (breaks for lost hearts only, the big heart raised, the golden row, the
// drawing order), the warning beat, the drain of the big heart, the hearts
// flying in one after the other and the trail behind the patient.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/world/characters/health_sprite.h"
#include "game/world/characters/heart_sprite.h"
#include "game/world/characters/patient.h"
#include "game/world/level/floater_layer.h"
#include "game/world/level/shift_fixture.h"
#include "media/sound/modifier_sound.h"
#include "modifiers/modifier.h"

using namespace Kesh;

namespace {

class HealthSpriteTest : public ShiftFixture::Test {
protected:
    void SetUp() override {
        ShiftFixture::Test::SetUp();
        registerRoomClasses();
        app.registry().registerNode<HealthSprite>("HealthSprite");
        level = create("{ noShop = true }");
        sounds.clear();
        ModifierSound::setSoundFinder([this](const utf8string& name) {
            sounds.push_back(name.bytes());
            return std::shared_ptr<Sound>();
        });
    }
    void TearDown() override {
        ModifierSound::setSoundFinder(nullptr);
        level = nullptr;
        ShiftFixture::Test::TearDown();
    }
    // A patient's bar in the level, showing 8 hearts.
    SmartPtr<HealthSprite> bar() {
        SmartPtr<HealthSprite> made(new HealthSprite(HealthSprite::kPatientSpacing));
        level->addToGameLayer(SmartPtr<SpriteExt>(made.get()));
        return made;
    }
    Patient* patient(const std::string& fields = "hearts = 5") {
        SmartPtr<Patient> made =
            app.registry().createFromTable<Patient>(run("return { class = 'Patient', " + fields + " }"));
        level->getGameLayer()->addChild(made.get());
        return made.get();
    }
    // Runs the level's animations for dt ms.
    void animate(int dt) { level->getAnimationRoot()->tickChildren(dt, ++pass); }
    // The break pictures over an icon (its children besides the drain layer).
    static int breaks(HeartSprite* icon) {
        int n = 0;
        for (GameNode* c = icon->getFirstChild(); c; c = c->getNextSibling())
            if (c != icon->getOverlay() && !c->isObsolete()) ++n;
        return n;
    }
    // The running modifiers under m that act on node.
    static int actingOn(const Modifier& m, GameNode* node) {
        int n = 0;
        for (const ModifierPtr& child : m.getChildren())
            n += (child->getClientUnchecked() == node && !child->isObsolete() && !child->isDone()) +
                 actingOn(*child, node);
        return n;
    }

    SmartPtr<GameLevel> level;
    std::vector<std::string> sounds;
    int pass = 0;
};

TEST_F(HealthSpriteTest, ACountShowsFullEmptyBigOrGoldenIconsAndBreaksOnlyTheLostOnes) {
    struct Case {
        int from, to;
        bool animate;
        const char* states;  // per icon: B big, F full, E empty, G golden
        const char* broken;  // per icon: x for a break
    } cases[] = {
        {8, 5, true, "FFFFBEEE", ".....xxx"},  {3, 0, true, "EEEEEEEE", "xxx....."},
        {8, 9, true, "GGGGGGGG", "........"},  {5, 8, true, "FFFFFFFB", "........"},
        {8, 2, false, "FBEEEEEE", "........"}, {6, 6, true, "FFFFFBEE", "........"},
        {4, 12, true, "GGGGGGGG", "........"}, {2, -3, true, "EEEEEEEE", "xx......"},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.from) + " to " + std::to_string(c.to);
        SmartPtr<HealthSprite> b = bar();
        b->setHearts(c.from, false);
        b->setHearts(c.to, c.animate);
        EXPECT_EQ(b->getHearts(), std::min(c.to, 9)) << what;
        std::string states, broken;
        for (int i = 0; i < HealthSprite::kHeartIcons; ++i) {
            HeartSprite* icon = b->getIcon(i);
            states += "BEFG"[icon->getState()];
            broken += breaks(icon) ? 'x' : '.';
            EXPECT_EQ(icon->getY(), icon->getState() == HeartSprite::Big ? -6.0f : 0.0f) << what << " icon " << i;
            EXPECT_EQ(icon->getOverlay()->isVisible() && icon->getOverlay()->getParent() == icon,
                      icon->getState() == HeartSprite::Big)
                << what << " icon " << i << ": only the big heart drains";
        }
        EXPECT_EQ(states, c.states) << what;
        EXPECT_EQ(broken, c.broken) << what;
        // Empty icons first, then the full ones in order, the big one last.
        const int full = std::max(0, std::min(c.to, 8));
        GameNode* child = b->getFirstChild();
        for (int k = 0; k < 8 - full; ++k, child = child->getNextSibling())
            EXPECT_EQ(static_cast<HeartSprite*>(child)->getState(), HeartSprite::Empty) << what;
        for (int i = 0; i < full; ++i, child = child->getNextSibling()) EXPECT_EQ(child, b->getIcon(i)) << what;
        b->setObsolete(true);
    }
    // A break shows for its frames and then goes.
    SmartPtr<HealthSprite> b = bar();
    b->setHearts(7, true);
    EXPECT_EQ(breaks(b->getIcon(7)), 1);
    animate(150);
    GameNode::purgeObsolete(b.get());
    EXPECT_EQ(breaks(b->getIcon(7)), 0);
}

TEST_F(HealthSpriteTest, IconsSpanTheBarAboveTheRoomAndScriptBarsStackThem) {
    SmartPtr<HealthSprite> b = bar();
    for (int i = 0; i < HealthSprite::kHeartIcons; ++i)
        EXPECT_NEAR(b->getIcon(i)->getX(), (i - 3.5f) * 120.0f / 7.0f, 1e-4) << i;
    EXPECT_NEAR(b->getIcon(7)->getX() - b->getIcon(0)->getX(), 120.0f, 1e-4);
    EXPECT_EQ(b->getWorldFloor(), 2000.0f);
    // Drawn narrower, about the same middle, whatever it shows.
    b->setHearts(3, false);
    b->setSpacing(10.0f);
    for (int i = 0; i < HealthSprite::kHeartIcons; ++i) EXPECT_NEAR(b->getIcon(i)->getX(), (i - 3.5f) * 10.0f, 1e-4) << i;
    EXPECT_EQ(b->getIcon(2)->getY(), -6.0f) << "the big heart stays raised";
    SmartPtr<HealthSprite> scripted = app.registry().createFromTable<HealthSprite>(run("return { class = 'HealthSprite' }"));
    ASSERT_TRUE(scripted);
    for (int i = 0; i < HealthSprite::kHeartIcons; ++i) EXPECT_EQ(scripted->getIcon(i)->getX(), 0.0f) << i;
}

TEST_F(HealthSpriteTest, TheWarningBeatsOnceOnTheBigHeartUntilStoppedOrANewCount) {
    SmartPtr<HealthSprite> b = bar();
    b->setHearts(4, false);
    HeartSprite* big = b->getIcon(3);
    const Modifier& root = *level->getAnimationRoot();
    b->startWarning();
    b->startWarning();
    EXPECT_TRUE(b->isWarning());
    EXPECT_EQ(actingOn(root, big), 1) << "a warning started twice runs once";
    b->stopWarning();
    EXPECT_FALSE(b->isWarning());
    EXPECT_EQ(actingOn(root, big), 0);
    EXPECT_EQ(big->getState(), HeartSprite::Big);
    b->startWarning();
    EXPECT_EQ(actingOn(root, big), 1) << "and can start again";
    b->setHearts(4, true);
    EXPECT_FALSE(b->isWarning());
    EXPECT_EQ(actingOn(root, big), 0);
    // No big heart, no warning.
    for (int count : {0, 9}) {
        b->setHearts(count, false);
        b->startWarning();
        EXPECT_FALSE(b->isWarning()) << count;
    }
}

TEST_F(HealthSpriteTest, TheBigHeartDrainsFromTheTopAndFractionsBeyondTheEndsAreCut) {
    SmartPtr<HealthSprite> b = bar();
    b->setHearts(5, false);
    HeartSprite* big = b->lastShownIcon();
    ASSERT_EQ(big, b->getIcon(4));
    Sprite* layer = big->getOverlay();
    // Its picture's size, centred on the icon.
    layer->setSize(20, 20);
    layer->setAnchorMode(AnchorCenter);
    struct Case {
        float f;
        float top, height;
    } cases[] = {{0, -10, 20}, {0.25f, -5, 15}, {1, 10, 0}, {1.5f, 10, 0}, {-0.5f, -10, 20}, {NAN, -10, 20}};
    for (const Case& c : cases) {
        big->setDrainFraction(c.f);
        ASSERT_TRUE(layer->clipShape() && layer->clipShape()->rect) << c.f;
        const RectangleF r = *layer->clipShape()->rect;
        EXPECT_FLOAT_EQ(r.x, -10) << c.f;
        EXPECT_FLOAT_EQ(r.width, 20) << c.f;
        EXPECT_FLOAT_EQ(r.y, c.top) << c.f;
        EXPECT_FLOAT_EQ(r.height, c.height) << c.f;
    }
    b->setHearts(5, false);
    EXPECT_FALSE(layer->clipShape()) << "a new count shows the big heart whole";
}

TEST_F(HealthSpriteTest, HeartsFlyInOneAfterTheOtherAndCountWhenTheyArrive) {
    // Without a patient each arriving heart adds one to what the bar shows.
    SmartPtr<HealthSprite> b = bar();
    b->setHearts(5, false);
    for (int i = 0; i < 3; ++i) b->flyHeartIn(PointF(100, 100), i, true, nullptr);
    EXPECT_EQ(sounds, std::vector<std::string>{"gain_2hearts:sound"}) << "only the first heart sounds";
    struct Step {
        int dt, shown;
    } steps[] = {{499, 5}, {1, 6}, {299, 6}, {1, 7}, {300, 8}, {1000, 8}};
    int at = 0;
    for (const Step& s : steps) {
        animate(s.dt);
        at += s.dt;
        EXPECT_EQ(b->getHearts(), s.shown) << at << " ms";
    }
    GameNode::purgeObsolete(level->getFloaterLayer());
    EXPECT_FALSE(level->getFloaterLayer()->getFirstChild()) << "the flying hearts are gone";

    // A patient's heart arrives at the patient; one that has gone takes it
    // with it.
    Patient* p = patient();
    p->getHealthSprite()->flyHeartIn(PointF(), 0, false, p);
    EXPECT_EQ(sounds.back(), "gain_1heart:sound");
    animate(500);
    EXPECT_EQ(p->getShownHearts(), 6);
    SmartPtr<HealthSprite> kept(p->getHealthSprite());
    kept->flyHeartIn(PointF(), 0, false, p);
    p->setObsolete(true);
    GameNode::purgeObsolete(level->getGameLayer());
    animate(500);
    EXPECT_EQ(kept->getHearts(), 6);
}

TEST_F(HealthSpriteTest, TheTrailFadesInBehindThePatientAndGoesAfterOnePointFourSeconds) {
    Patient* p = patient();
    p->setPosition(PointF(200, 300));
    p->showHeartTrail(false);
    SpriteExt* first = p->getHeartTrail();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getParent(), level->getGameLayer());
    EXPECT_EQ(first->getWorldFloor(), p->getWorldFloor() - 1);
    EXPECT_EQ(first->getPosition(), p->getHealthSprite()->getPosition());
    EXPECT_EQ(first->color.a, 0.0f);
    animate(200);
    EXPECT_EQ(first->color.a, 1.0f);
    animate(1199);
    EXPECT_FALSE(first->isObsolete());
    animate(1);
    EXPECT_TRUE(first->isObsolete());
    EXPECT_FALSE(p->getHeartTrail());

    // A newer trail replaces the old one at once, and outlives its end.
    p->showHeartTrail(true);
    SmartPtr<SpriteExt> older(p->getHeartTrail());
    animate(500);
    p->showHeartTrail(true);
    SpriteExt* newer = p->getHeartTrail();
    EXPECT_TRUE(older->isObsolete());
    animate(900);
    EXPECT_EQ(p->getHeartTrail(), newer);
    EXPECT_FALSE(newer->isObsolete());
    animate(500);
    EXPECT_FALSE(p->getHeartTrail());
}

}  // namespace
