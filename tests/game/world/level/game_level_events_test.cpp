// The shift level around its story and its challenge: the named triggers
// of the level script, the challenge bar's feedback on the challenge's
// progress, completion and failure, and the introductions of new things at
// the start of a shift, in reading order, once per profile and room.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/world/challenges/challenge.h"
#include "game/world/challenges/challenge_bar.h"
#include "game/world/challenges/challenge_manager.h"
#include "game/world/challenges/event.h"
#include "media/particles/particle_effect.h"
#include "platform/platform.h"
#include "shift_fixture.h"

using namespace Kesh;

namespace {

// A challenge that keeps what the event hands it and shows its progress
// only when told to.
struct EventNotingChallenge : Challenge {
    void onEventCreated(const LuaVar& description) override { size = description.get("size").toInt(); }
    bool showsProgressEffect() override { return shows; }
    static inline int size = 0;
    static inline bool shows = true;
};

class ShiftEventsTest : public ShiftFixture::Test {
protected:
    void SetUp() override {
        ShiftFixture::Test::SetUp();
        registerRoomClasses();
        Event::registerLuaClass(&app.lua());
        app.registry().registerNode<SpriteExt>("SpriteExt");
        EventNotingChallenge::size = 0;
        EventNotingChallenge::shows = true;
        run("texts = { NEW_THING = 'new!' }");
        scene->getLuaTable()["guiBar"] =
            run("return { class = 'Sprite', children = { { class = 'ChallengeBar', name = 'challenge_bar' } } }");
    }
    // The unlock pictures the introductions put into the interface layer,
    // in the order shown, as their x positions.
    static std::vector<float> introduced(GameLevel& level) {
        std::vector<float> xs;
        for (GameNode* child = level.getHudLayer()->getFirstChild(); child; child = child->getNextSibling())
            if (child->getName() == "unlock" && dynamic_cast<Label*>(child->getFirstChild())) xs.push_back(child->getX());
        return xs;
    }
};

// The profile's selection for the option named by optionId ('radio' here) picks which table under
// events the createEvent trigger builds: 'loud' builds the one with onInitialized, which counts
// its calls in the script global inits.
TEST_F(ShiftEventsTest, NamedTriggersMakeTheEventPassTheChallengeItsPartAndBlinkTheAlert) {
    onChallengeShiftWith<EventNotingChallenge>("EventNotingChallenge");
    profile->upgradeSelections["radio"] = "loud";
    SmartPtr<GameLevel> level = create(
        "{ noShop = true, optionId = 'radio',"
        "  events = { quiet = { class = 'Event', name = 'quiet' },"
        "             loud = { class = 'Event', name = 'loud', onInitialized = function(self) inits = (inits or 0) + 1 end } } }");
    const std::shared_ptr<Event> before = level->getEvent();
    // handleTrigger returns false for createEvent even though it has just made the event, so
    // callers cannot use the result to learn whether an event exists.
    EXPECT_FALSE(run("return level:handleTrigger('createEvent', {})").toBool()) << "always false";
    ASSERT_TRUE(level->getEvent());
    // "loud 1" shows that the selected option's event was built and that its onInitialized ran
    // exactly once.
    EXPECT_EQ(run("return event.name .. ' ' .. inits").toString(), "loud 1") << "the chosen option's, initialised";

    // Without a table for the selection, or without "events", nothing.
    profile->upgradeSelections["radio"] = "off";
    // With the selection 'off' there is no events.off table, so the trigger builds nothing and the
    // event made earlier stays in place.
    level->handleTrigger("createEvent", LuaVar());
    EXPECT_EQ(run("return event.name").toString(), "loud");

    // The challenge trigger hands its table to the current challenge's onEventCreated, which
    // stores the size field in the static.
    level->handleTrigger("challenge", run("return { size = 7 }"));
    EXPECT_EQ(EventNotingChallenge::size, 7);

    ChallengeBar* bar = level->getChallengeBar();
    ASSERT_TRUE(bar);
    struct Alert {
        const char* desc;
        int blinks, duration;
    };
    // A missing table, nil or a non-number blinks falls back to 10 blinks over 200 ms; a
    // fractional count is cut down, so 2.9 gives 2 blinks.
    const Alert alerts[] = {{"{}", 10, 200}, {"{ blinks = 3 }", 3, 200}, {"{ blinks = 2.9, duration = 50 }", 2, 50},
                            {"nil", 10, 200}, {"{ blinks = 'x' }", 10, 200}};
    for (const Alert& a : alerts) {
        run(std::string("level:handleTrigger('challenge_alert', ") + a.desc + ")");
        EXPECT_EQ(bar->getLastAlertBlinks(), a.blinks) << a.desc;
        EXPECT_EQ(bar->getLastAlertDuration(), a.duration) << a.desc;
        // Every alert, defaulted or not, leaves a child named "alert" on the bar.
        EXPECT_TRUE(bar->findChild("alert", false)) << a.desc;
    }
    level->handleTrigger("endstory_end", LuaVar());
    EXPECT_TRUE(run("return canShowCreditsDialog").toBool());

    // A room without a challenge or a bar passes those triggers over.
    profile->challenge = 0;
    // With challenge 0 and no guiBar description, the next level gets no challenge and no bar;
    // size staying at 7 shows both triggers were skipped rather than sent elsewhere.
    scene->getLuaTable()["guiBar"] = LuaVar();
    SmartPtr<GameLevel> bare = create("{ noShop = true }");
    bare->handleTrigger("challenge", run("return { size = 9 }"));
    bare->handleTrigger("challenge_alert", run("return {}"));
    EXPECT_EQ(EventNotingChallenge::size, 7);
}

// Called without it, the error would name nothing to look for.
TEST_F(ShiftEventsTest, AnEventTheTriggerMakesWithoutOnInitializedIsNamedOnce) {
    profile->upgradeSelections["radio"] = "quiet";
    SmartPtr<GameLevel> level =
        create("{ noShop = true, optionId = 'radio', events = { quiet = { class = 'Event', name = 'quiet' } } }");
    // The record is cleared first so that the size check counts only what the two triggers print:
    // two createEvent calls yield a single message.
    Platform::clearDebugOutputRecord();
    for (int i = 0; i < 2; ++i) level->handleTrigger("createEvent", LuaVar());
    ASSERT_TRUE(level->getEvent());
    ASSERT_EQ(Platform::debugOutputRecord().size(), 1u);
    EXPECT_NE(Platform::debugOutputRecord()[0].find("the event \"quiet\" that the trigger \"createEvent\" made has "
                                                    "no function \"onInitialized\""),
              std::string::npos)
        << Platform::debugOutputRecord()[0];
}

TEST_F(ShiftEventsTest, TheBarShowsProgressCompletionAndFailureAndAFailedChallengeShiftEnds) {
    onChallengeShiftWith<EventNotingChallenge>("EventNotingChallenge");
    SmartPtr<GameLevel> level = create("{ noShop = true }");
    ChallengeBar* bar = level->getChallengeBar();
    ASSERT_TRUE(bar && level->getChallengeManager());
    // Counts the ParticleEffect children of the bar; nothing in this test removes them, so each
    // progress or completion effect raises the count by one.
    auto particles = [bar] {
        int count = 0;
        for (GameNode* child = bar->getFirstChild(); child; child = child->getNextSibling())
            count += dynamic_cast<ParticleEffect*>(child) != nullptr;
        return count;
    };
    // The argument says whether an effect is asked for; false adds nothing even though the
    // challenge shows progress.
    level->onChallengeProgress(false);
    EXPECT_EQ(particles(), 0) << "without the effect nothing happens";
    EventNotingChallenge::shows = false;
    level->onChallengeProgress(true);
    EXPECT_EQ(particles(), 0) << "a challenge that shows no progress";
    EventNotingChallenge::shows = true;
    level->onChallengeProgress(true);
    EXPECT_EQ(particles(), 1);

    // Closing the bar and clearing its icon first means the open state and the checkmark
    // afterwards can only come from onChallengeCompleted.
    bar->setOpen(false, 0, false);
    bar->setIcon(nullptr);
    EXPECT_EQ(bar->getIconName(), "") << "the challenge's own picture";
    level->onChallengeCompleted();
    EXPECT_EQ(bar->getIconName(), "challenge_checkmark:game");
    EXPECT_EQ(particles(), 2);
    EXPECT_TRUE(bar->isOpen());
    // Completion opens the bar with a 5000 ms auto-close and holds it open, adding one particle
    // effect while the phase stays kPhaseShift.
    EXPECT_EQ(bar->getAutoCloseTime(), 5000);
    EXPECT_TRUE(bar->isHeldOpen());
    EXPECT_EQ(level->getPhase(), GameLevel::kPhaseShift) << "the shift goes on";

    struct Failure {
        const char* what;
        int challenge;  // the shift's challenge number: 0 a story shift
        int delay;
        int phase;
    };
    const Failure failures[] = {
        {"a story shift goes on", 0, 3000, GameLevel::kPhaseShift},
        {"a challenge shift is over", 1, 3000, GameLevel::kPhaseShiftOver},
        {"a negative delay keeps it going", 1, -1, GameLevel::kPhaseShift},
    };
    // Each case builds a fresh level and only then sets profile->challenge, so the outcome depends
    // on the challenge number at the time of failure: 0 keeps the shift going, 1 ends it.
    for (const Failure& f : failures) {
        SmartPtr<GameLevel> failing = create("{ noShop = true }");
        profile->challenge = f.challenge;
        failing->getChallengeBar()->setOpen(false, 0, false);
        failing->onChallengeFailed(f.delay);
        EXPECT_EQ(failing->getPhase(), f.phase) << f.what;
        EXPECT_EQ(failing->getChallengeBar()->getIconName(), "challenge_lost:game") << f.what;
        EXPECT_TRUE(failing->getChallengeBar()->isOpen()) << f.what;
        if (f.phase == GameLevel::kPhaseShiftOver) {
            // The failure delay of 3000 ms becomes the duration of the score timer, which drives
            // the change from kPhaseShiftOver to kPhaseLevelDone.
            EXPECT_EQ(failing->getScoreTimer().getDuration(), 3000);
            tick(*failing, 2999);
            EXPECT_EQ(failing->getPhase(), GameLevel::kPhaseShiftOver) << "waits out the delay";
            // Two 1 ms ticks follow the 2999 ms: the timer reaches its 3000 ms on the first, and
            // only after the second is the level expected to be done.
            tick(*failing, 1);
            tick(*failing, 1);
            EXPECT_EQ(failing->getPhase(), GameLevel::kPhaseLevelDone);
            // A failure heard once the level is done (a queued task that
            // tells the challenge late) does not bring the results again.
            failing->onChallengeFailed(0);
            EXPECT_EQ(failing->getPhase(), GameLevel::kPhaseLevelDone);
            // After leave the phase is kPhaseLeaving, and a late failure must not move it back.
            failing->leave();
            failing->onChallengeFailed(0);
            EXPECT_EQ(failing->getPhase(), GameLevel::kPhaseLeaving);
        }
        // Restores challenge 1, so the next case's level is created as a challenge shift.
        profile->challenge = 1;
    }
}

TEST_F(ShiftEventsTest, NewThingsAreIntroducedInReadingOrderOncePerRoom) {
    // Five lamps with the text, one without, one hidden, one faint; the
    // clown is the entertainer.
    const std::string room =
        "{ noShop = true, objects = {"
        "  { class = 'SpriteExt', name = 'c', introductionTextId = 'NEW_THING', introductionPos = { 300, 110 } },"
        "  { class = 'SpriteExt', name = 'a', introductionTextId = 'NEW_THING', introductionPos = { 500, 100 } },"
        "  { class = 'SpriteExt', name = 'b', introductionTextId = 'NEW_THING', introductionPos = { x = 100, y = 300 } },"
        "  { class = 'SpriteExt', name = 'd', introductionTextId = 'NEW_THING', introductionPos = { 200, 90 } },"
        "  { class = 'SpriteExt', name = 'plain', introductionPos = { 0, 0 } },"
        "  { class = 'SpriteExt', name = 'hidden', introductionTextId = 'NEW_THING', visible = false },"
        "  { class = 'SpriteExt', name = 'faint', introductionTextId = 'NEW_THING', alpha = 0.1 },"
        "  { class = 'StationaryCharacter', name = 'clown', introductionTextId = 'NEW_THING',"
        "    init = function(self) level.entertainer = self end } } }";
    // Introduction keys combine the room name and the object name with an underscore, so room
    // "ward" yields keys like ward_a; shift 2 is past the first shift, so the introductions are
    // shown.
    profile->shift = 2;
    profile->room = "ward";
    SmartPtr<GameLevel> level = create(room);
    // Rows: d (y 90), a (100) and c (110) are one row, b (300) the next.
    EXPECT_EQ(introduced(*level), (std::vector<float>{200, 300, 500, 100}));
    const std::set<std::string> seen = profile->introductions;
    // The hidden and faint objects are recorded as seen although no picture is shown for them;
    // plain has no text and the clown entertainer has no key, so neither appears.
    EXPECT_EQ(seen, (std::set<std::string>{"ward_a", "ward_b", "ward_c", "ward_d", "ward_hidden", "ward_faint"}));

    // Seen ones are not introduced again; another room's key is another.
    level = create(room);
    EXPECT_TRUE(introduced(*level).empty());
    // A room exception changes the prefix of the keys, so the same objects count as unseen again
    // and the four visible ones are shown once more.
    profile->roomException = "guest";
    level = create(room);
    EXPECT_EQ(introduced(*level).size(), 4u);
    EXPECT_TRUE(profile->introductions.count("ilvaraa"));

    // In the first shift they are recorded without being shown.
    profile->introductions.clear();
    profile->roomException = "";
    // In shift 1 all six keys are recorded and nothing is put on the interface layer.
    profile->shift = 1;
    level = create(room);
    EXPECT_TRUE(introduced(*level).empty());
    EXPECT_EQ(profile->introductions.size(), 6u);
}

TEST_F(ShiftEventsTest, ReadingOrderTakesRowsOf25UnitsFromTheTopLeftToRight) {
    struct Case {
        const char* what;
        std::vector<PointF> points;
        std::vector<int> order;  // the indices of the points in reading order
    };
    const Case cases[] = {
        {"20 apart: one row, by x", {{50, 20}, {10, 0}}, {1, 0}},
        {"30 apart: two rows, by y", {{10, 30}, {50, 0}}, {1, 0}},
        {"a row starts at its top", {{90, 0}, {10, 20}, {50, 40}, {0, 44}}, {1, 0, 3, 2}},
        {"equal points keep their order", {{5, 5}, {5, 5}, {1, 5}}, {2, 0, 1}},
    };
    // held keeps each SpriteExt alive for the length of the case, while the sorted pairs hold raw
    // pointers; the order is read back by matching each pointer to its index in held.
    for (const Case& c : cases) {
        std::vector<SmartPtr<SpriteExt>> held;
        std::vector<std::pair<PointF, SpriteExt*>> sprites;
        for (const PointF& p : c.points) {
            held.emplace_back(new SpriteExt());
            sprites.emplace_back(p, held.back().get());
        }
        // Sorts the pairs in place. In the third case the first row starts at y 0 and takes y 20,
        // giving x 10 then 90 (indices 1 and 0). The point at y 40 is within 25 of y 20 but more
        // than 25 below the row's top, so it starts a new row with y 44, giving x 0 then 50
        // (indices 3 and 2). In the last case the two equal points keep their input order.
        GameLevel::sortInReadingOrder(sprites);
        std::vector<int> order;
        for (const auto& entry : sprites)
            for (size_t i = 0; i < held.size(); ++i)
                if (held[i].get() == entry.second) order.push_back(int(i));
        EXPECT_EQ(order, c.order) << c.what;
    }
}

}  // namespace
