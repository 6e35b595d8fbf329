// The trophy room in the real game application: each trophy's picture and
// its reveal as the room opens, the rooms built from fewer or more entries
// than there are trophies, the hover priorities, the texts with the goal
// and the progress, the highlight, the mouse press and release, and the
// trophy level object.

#include <string>
#include <vector>

#include "game/app/game_app.h"
#include "game/progress/player.h"
#include "game/progress/trophy.h"
#include "game/scenes/scene_visit_fixture.h"
#include "game/scenes/trophy_object.h"
#include "game/scenes/trophy_scene.h"
#include "media/particles/particle_effect.h"
#include "nodes/task_manager.h"
#include "platform/platform.h"
#include "scenes/scene_manager.h"
#include "sprites/label.h"
#include "window/input_messages.h"

namespace {

// The game that start() loads: an application with its game id, the player, tree, scene and task
// managers, and a Lua service that runs the blueprints file SetUp writes just before starting.
const char* const kTrophyGame =
    "return { { name = 'Application', gameId = 'TrophyTest' }, { name = 'PlayerManager' },"
    "  { name = 'GameTree' }, { name = 'AnimTree' }, { name = 'SceneManager' }, { name = 'TaskManager' },"
    "  { name = 'Lua', files = { { file = 'script/blueprints.lua' } } } }";

// Trophies of 100 x 100 in a row, 200 apart (entryCount of them, 18 by
// default), unless the global "trophies" gives the entries.
const char* const kTrophyBlueprints =
    "scenes.splash = { class = 'Scene' }\n"
    "scenes.map = { class = 'SceneEx' }\n"
    "scenes.trophies = { class = 'TrophyScene', components = {\n"
    "    { class = 'Sprite', name = 'bg', size = { 2048, 1200 } }, { class = 'Sprite', name = 'bar', size = { 2048, 200 } },\n"
    "    { class = 'Label', name = 'box_header' }, { class = 'Label', name = 'box_text' },\n"
    "    { class = 'Button', name = 'back' } } }\n"
    "function trophyEntries(count)\n"
    "  local entries = {}\n"
    "  for n = 1, count do entries[n] = { name = 'trophy' .. n, x = (n - 1) * 200, y = 0, size = { 100, 100 } } end\n"
    "  return entries\n"
    "end\n"
    "scenes.trophies.objects = trophyEntries(18)\n"
    "texts.TROPHY_trophy1_TITLE = 'First'\n"
    "texts.TROPHY_trophy1_DESCRIPTION = 'Do it %g times'\n"
    "texts.TROPHY_trophy1_DESCRIPTION_ACHIEVED = 'Done %g times'\n"
    "texts.TROPHY_trophy13_TITLE = 'Walker'\n"
    "texts.TROPHY_trophy13_DESCRIPTION = 'Walk %g m (%p of %g)'\n";

// Step of runFor in ms; a duration that is no multiple of it is rounded up to whole steps, so
// runFor(15) runs two steps of 10, that is 20 ms.
constexpr int kTrophyFrame = 10;

// Each test gets a started game with the blueprints below; helpers set trophy states, visit the
// room, advance its tasks and read sprites and the two info labels.
class TrophySceneTest : public SceneVisitFixture<TrophyScene> {
protected:
    void SetUp() override {
        SceneVisitFixture::SetUp();
        writeData("script/blueprints.lua", kTrophyBlueprints);
        start(kTrophyGame);
        scenes().update(0);  // the splash
    }

    // Sets the trophy's record to the "upgrade" variation with the given state, under the id
    // Trophy(type) gives; the tests call it before visiting so the room opens with that state.
    void setState(int type, int state) {
        UpgradeState& record = player().upgradeState(Trophy(type).getId());
        record.selectedVariation = "upgrade";
        record.variations["upgrade"] = state;
    }

    TrophyScene* visitRoom() { return visit("trophies"); }
    void runFor(int ms) {
        for (int t = 0; t < ms; t += kTrophyFrame) app().getTaskManager()->runTasks(kTrophyFrame);
    }
    // Indexes the room's sprites by type without a bounds check, so type must be below
    // getTrophySprites().size().
    static Kesh::Sprite* trophy(TrophyScene* room, int type) { return room->getTrophySprites()[type].get(); }
    // Looks only at direct children for a particle effect.
    static bool hasParticles(Kesh::Sprite* sprite) {
        for (Kesh::GameNode* c = sprite->getFirstChild(); c; c = c->getNextSibling())
            if (dynamic_cast<Kesh::ParticleEffect*>(c)) return true;
        return false;
    }
    // A mouse message at a point inside trophy type's sprite.
    static Kesh::MouseMessageData pointAt(TrophyScene* room, int type, float dx = 10) {
        // A point dx right of the sprite's left edge and 50 down, the middle of a 100-high trophy;
        // with dx 70 it also falls on a neighbour moved 50 to the right.
        const Kesh::PointF p = trophy(room, type)->localToScreen(dx, 50);
        return Kesh::MouseMessageData(p.x, p.y, 0, false, 0);
    }
    static std::string header(TrophyScene* room) { return room->getChild<Kesh::Label>("box_header")->getText().bytes(); }
    static std::string text(TrophyScene* room) { return room->getChild<Kesh::Label>("box_text")->getText().bytes(); }
};

// The cases show each state 2 ending as 3 with particles and a delayed fade-in, while states 0, 1
// and 3 are shown at once and keep their state.
TEST_F(TrophySceneTest, EachTrophyShowsItsStateAndNewOnesAreRevealedOneAfterAnother) {
    setState(0, 3);
    setState(1, 2);
    setState(2, 1);
    setState(5, 2);
    TrophyScene* room = visitRoom();
    ASSERT_TRUE(room);
    ASSERT_EQ(room->getTrophySprites().size(), 18);

    struct Case {
        int type;
        bool particles;
        float alphaAt0, alphaAt650, alphaAt800, alphaAt1200, alphaAt1400;
        int stateAtEnd;
    };
    // New trophies fade in over 100 ms: the first from 700 ms, the second
    // from 700 + 100 + 430 + 20 = 1250 ms.
    const Case cases[] = {
        {0, false, 1, 1, 1, 1, 1, 3}, {1, true, 0, 0, 1, 1, 1, 3}, {2, false, 1, 1, 1, 1, 1, 1},
        {5, true, 0, 0, 0, 0, 1, 3},  {17, false, 1, 1, 1, 1, 1, 0},
    };
    // runFor calls accumulate, so the samples are taken at 0, 650, 800, 1200 and 1400 ms; the last
    // runFor brings the room to 1900 ms, after both reveals (700–800 and 1250–1350) have ended.
    std::vector<float> at0, at650, at800, at1200, at1400;
    for (const Case& c : cases) at0.push_back(trophy(room, c.type)->color.a);
    runFor(650);
    for (const Case& c : cases) at650.push_back(trophy(room, c.type)->color.a);
    runFor(150);
    for (const Case& c : cases) at800.push_back(trophy(room, c.type)->color.a);
    runFor(400);
    for (const Case& c : cases) at1200.push_back(trophy(room, c.type)->color.a);
    runFor(200);
    for (const Case& c : cases) at1400.push_back(trophy(room, c.type)->color.a);
    runFor(500);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("type " + std::to_string(c.type));
        EXPECT_EQ(hasParticles(trophy(room, c.type)), c.particles);
        EXPECT_FLOAT_EQ(at0[i], c.alphaAt0);
        EXPECT_FLOAT_EQ(at650[i], c.alphaAt650) << "the first waits 700 ms";
        EXPECT_FLOAT_EQ(at800[i], c.alphaAt800);
        EXPECT_FLOAT_EQ(at1200[i], c.alphaAt1200);
        EXPECT_FLOAT_EQ(at1400[i], c.alphaAt1400);
        EXPECT_EQ(Trophy(c.type).getState(), c.stateAtEnd);
    }
    // Trophy 0 being bg's first child means the trophy sprites are attached under bg.
    EXPECT_EQ(room->getChild<Kesh::GameNode>("bg")->getFirstChild(), trophy(room, 0)) << "the trophies stand on bg";
}

TEST_F(TrophySceneTest, EntriesBeyondTheTrophiesAreLeftOutAndFewEntriesGetTheirPriorities) {
    struct Case {
        const char* objects;
        std::vector<int> priorities;
    };
    // The sprite count follows the entries up to the 18 trophies: nil gives none, 25 give 18, and
    // entries that are no table still get a sprite; the expected list holds one hover priority per
    // sprite.
    const Case cases[] = {
        {"nil", {}},
        {"trophyEntries(1)", {-1}},
        {"trophyEntries(3)", {0, 0, -1}},
        {"trophyEntries(4)", {-1, 0, 0, -1}},
        {"{ 5, 'x', { name = 'trophy3', size = { 100, 100 } } }", {0, 0, -1}},
        {"trophyEntries(25)", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objects);
        runLua(std::string("scenes.trophies.objects = ") + c.objects);
        TrophyScene* room = visitRoom();
        ASSERT_TRUE(room);
        ASSERT_EQ(room->getTrophySprites().size(), int(c.priorities.size()));
        std::vector<int> priorities(room->getHoverPriorities().begin(), room->getHoverPriorities().end());
        EXPECT_EQ(priorities, c.priorities);
        if (c.priorities.empty()) continue;
        // Hovering the last sprite must show it, including when only that entry is a table.
        const int last = int(c.priorities.size()) - 1;
        Kesh::MouseMessageData mouse = pointAt(room, last);
        EXPECT_TRUE(room->onMouseMove(&mouse));
        EXPECT_EQ(room->getShownIndex(), last);
    }
}

TEST_F(TrophySceneTest, ARoomPictureThatIsNoImageIsNamedOnce) {
    for (const char* image : {"42", "{}", "'nothing:trophy'"}) {
        SCOPED_TRACE(image);
        runLua(std::string("scenes.trophies.components[1].image = ") + image);
        // Cleared before each image so the two visits' lines alone are searched.
        Kesh::Platform::clearDebugOutputRecord();
        for (int visitNo = 0; visitNo < 2; ++visitNo) ASSERT_TRUE(visitRoom());
        std::string said;
        for (const std::string& line : Kesh::Platform::debugOutputRecord()) said += line;
        const std::string named = "the trophy room (a \"TrophyScene\" of the scripts' scenes): the \"image\" of \"bg\" is ";
        const size_t at = said.find(named);
        EXPECT_NE(at, std::string::npos) << said;
        // A second search starting one past the first hit finds any repeat, so the warning must
        // appear only once over both visits.
        EXPECT_EQ(said.find(named, at + 1), std::string::npos) << "once: " << said;
    }
}

TEST_F(TrophySceneTest, TheFirstTrophyCanBeInspectedAndHoverPrefersHigherPriorityThenTheLaterTrophy) {
    // Type 14 (priority -1) lies over type 13; types 2 and 3 (priority 0)
    // overlap too.
    runLua("scenes.trophies.objects = trophyEntries(18)\n"
           "scenes.trophies.objects[15].x = scenes.trophies.objects[14].x + 50\n"
           "scenes.trophies.objects[4].x = scenes.trophies.objects[3].x + 50");
    TrophyScene* room = visitRoom();
    ASSERT_TRUE(room);
    EXPECT_EQ(room->getShownIndex(), -1) << "nothing shown at first";
    struct Case {
        int under, dx;
        int shown;
    };
    // At dx 70 a point on type 13 also lies on type 14, and 13 wins with priority 0 over 14's -1;
    // on types 2 and 3, both 0, the later type 3 wins; at dx 10 only the trophy itself is hit.
    const Case cases[] = {{0, 10, 0}, {13, 70, 13}, {2, 70, 3}, {13, 10, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE("under " + std::to_string(c.under) + " at " + std::to_string(c.dx));
        Kesh::MouseMessageData mouse = pointAt(room, c.under, float(c.dx));
        EXPECT_TRUE(room->onMouseMove(&mouse));
        EXPECT_EQ(room->getShownIndex(), c.shown);
    }
    // A point outside every trophy is not consumed and leaves the last shown trophy in place.
    Kesh::MouseMessageData nowhere(-500, -500, 0, false, 0);
    EXPECT_FALSE(room->onMouseMove(&nowhere));
    EXPECT_EQ(room->getShownIndex(), 13) << "the last trophy stays shown";
}

TEST_F(TrophySceneTest, TheTextsGiveTheGoalAndTheProgressWithGroupedDigits) {
    setState(0, 3);
    TrophyScene* room = visitRoom();
    ASSERT_TRUE(room);
    room->showTrophyInfo(0);
    EXPECT_EQ(header(room), "First");
    // State 3 picks the _ACHIEVED text, and its %g gives trophy 0's goal, 10.
    EXPECT_EQ(text(room), "Done 10 times");
    room->showTrophyInfo(12);
    EXPECT_EQ(header(room), "Walker");
    // Trophy 12 is the trophy13 entry; %g gives the goal with grouped digits, 40,000, and %p the
    // progress so far, 0.
    EXPECT_EQ(text(room), "Walk 40,000 m (0 of 40,000)");
    // -1 clears the shown index but leaves the labels as they were.
    room->showTrophyInfo(-1);
    EXPECT_EQ(room->getShownIndex(), -1);
    EXPECT_EQ(header(room), "Walker") << "no trophy shows nothing new";
}

TEST_F(TrophySceneTest, APressHighlightsLikeHoverTheReleaseIsConsumedAndTheHighlightFollows) {
    setState(1, 3);
    TrophyScene* room = visitRoom();
    ASSERT_TRUE(room);
    Kesh::MouseMessageData press = pointAt(room, 0);
    EXPECT_FALSE(room->onMouseLeftDown(&press)) << "the press is not consumed";
    EXPECT_EQ(room->getShownIndex(), 0);
    EXPECT_TRUE(room->onMouseLeftUp(&press));
    runFor(200);
    // -1 marks a trophy that has no "copy" child.
    auto copyAlpha = [&](int type) {
        auto* copy = dynamic_cast<Kesh::Sprite*>(trophy(room, type)->findChild("copy", false));
        return copy ? copy->color.a : -1.0f;
    };
    // 200 ms after the press, the copy over locked trophy 0 has reached 0.3.
    EXPECT_FLOAT_EQ(copyAlpha(0), 0.3f) << "a locked trophy";
    Kesh::MouseMessageData move = pointAt(room, 1);
    room->onMouseMove(&move);
    runFor(200);
    // Moving on fades trophy 0's copy to 0 and brings trophy 1's, which is awarded, to 0.8.
    EXPECT_FLOAT_EQ(copyAlpha(0), 0.0f);
    EXPECT_FLOAT_EQ(copyAlpha(1), 0.8f) << "an awarded trophy";
    // The copy is the last child of trophy 1, so moving the highlight adds no further node after
    // it.
    EXPECT_EQ(trophy(room, 1)->findChild("copy", false)->getNextSibling(), nullptr);
}

// A TrophyObject takes clicks (its clickable flag is set) but onClick reports them as unhandled.
TEST_F(TrophySceneTest, TheTrophyObjectTakesClicksAndLeavesThemUnhandled) {
    Kesh::SmartPtr<TrophyObject> object(new TrophyObject());
    EXPECT_TRUE(object->getClickableFlag());
    EXPECT_FALSE(object->onClick());
}

}  // namespace
