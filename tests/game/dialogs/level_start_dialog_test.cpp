// The level start of a day: its header, best score, stars, thresholds and
// bar for story, challenge and single-star days; the goal text and hostile
// goals; the early game's play button; play, close, the source day inside
// the dialog, and the scale-in that holds the input.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game/dialogs/dialogs_fixture.h"
#include "game/dialogs/level_start_dialog.h"
#include "geometry/clip_shape.h"
#include "nodes/task_manager.h"
#include "sprites/label.h"
#include "widgets/button.h"

namespace {

// Stars at x 200, 300 and 400 over a bar from 100 to 500; the reward and
// mouse with their titles; thresholds 10, 20, 30 on every day.
const char* const kStartBlueprints = R"(
local function label(name, x) return { class = 'Label', name = name, x = x or 0 } end
local function sprite(name, x, y) return { class = 'Sprite', name = name, x = x or 0, y = y or 0, size = { 10, 10 } } end
dialogs.levelStart = { class = 'LevelStartDialog', size = { 600, 500 }, components = {
    label('header'), label('score'), label('teaser_title'), label('teaser'),
    sprite('1star', 200), sprite('2star', 300), sprite('3star', 400),
    label('1star_value', 210), label('2star_value', 310), label('3star_value', 410),
    { class = 'Sprite', name = 'bar', x = 100, y = 40, size = { 400, 20 } },
    sprite('mouse'), label('mouse_title'), sprite('reward', 1, 1), label('reward_title'),
    { class = 'Button', name = 'play', x = 100 }, { class = 'Button', name = 'close' } } }
dialogs.bare = { class = 'LevelStartDialog' }
texts.DIGIT_GROUPING_SYMBOL = ','
texts.DAY_START_HEADER = 'DAY %l OF %r'
texts.DAY_START_CHALLENGE_HEADER = 'CHALLENGE %l OF %r %l'
texts.ROOM_NAME1 = 'CLINIC'
texts.ROOM_NAME2 = 'WARD'
texts.STORY_TEASER2_5 = 'STORY FIVE'
texts.STORY_TEASER2_5_TEXT = 'SERVE %g'
texts.TEASER1_1 = 'FIRST CHALLENGE'
texts.CHALLENGE1_1 = 'TREAT %g PATIENTS'
starScores = {}
for e = 1, 2 do
    starScores[e] = {}
    for s = 1, 15 do starScores[e][s] = { target = 10, expert = 20, mega = 30 } end
end
storyChallenges = { {}, { [5] = { goal = { 7, 8, 9 } } } }
challenges = { { [1] = { goal = 12000 } } }
roomNamesExeptions = {}
)";

class LevelStartDialogTest : public DialogsTest::Fixture {
protected:
    void SetUp() override {
        FixtureFor::SetUp();
        startWith(kStartBlueprints);
        // The profile's difficulty picks the middle of a list of three.
        player().luaMember("getDifficultyValue") =
            lua().runString("return function(self, v) if type(v) == 'table' then return v[2] end return v end");
    }
    // The day's level start, shown, with the best score given.
    LevelStartDialog* open(int episode, int shift, int best, const char* blueprint = "levelStart") {
        player().unlockShift(episode, shift + 1);
        player().setEpisodeAndShiftId(episode, shift, false);
        player().getShiftStatistics(episode, shift).highScore = best;
        auto* dialog = dynamic_cast<LevelStartDialog*>(board()->createDialogByName(blueprint));
        if (dialog) board()->addDialog(Kesh::SmartPtr<Kesh::Dialog>(dialog));
        return dialog;
    }
    template <typename T = Kesh::Sprite>
    static T* node(Kesh::Dialog* dialog, const char* name) {
        return dynamic_cast<T*>(dialog->findChild(name, true));
    }
    static std::string text(Kesh::Dialog* dialog, const char* name) {
        auto* label = node<Kesh::Label>(dialog, name);
        return label ? label->getText().bytes() : std::string("(none)");
    }
    // The right end of the bar's clip rectangle.
    static float fill(Kesh::Dialog* dialog) {
        const Kesh::Fans_t* clip = node(dialog, "bar")->getClipShape();
        return clip && clip->hasRect() ? clip->rect->right() : -1;
    }
    // Marked obsolete: the tree drops it, and a search by name passes it by.
    static bool gone(Kesh::Dialog* dialog, const char* name) {
        Kesh::GameNode* found = dialog->findChild(name, true);
        return !found || found->isObsolete();
    }
    static int lit(Kesh::Dialog* dialog) {
        int count = 0;
        for (const char* name : {"1star", "2star", "3star"})
            if (Kesh::Sprite* star = node(dialog, name); star && !star->isObsolete() && star->getFrame() == 2) ++count;
        return count;
    }
};

TEST_F(LevelStartDialogTest, AStoryDayShowsItsNumberRoomGoalAndScoresOverThreeStars) {
    LevelStartDialog* dialog = open(2, 7, 1234);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(text(dialog, "header"), "DAY 15 OF WARD") << "story day 5 of the second episode";
    EXPECT_EQ(text(dialog, "score"), "1,234");
    EXPECT_EQ(text(dialog, "1star_value"), "10");
    EXPECT_EQ(text(dialog, "3star_value"), "30");
    EXPECT_EQ(text(dialog, "teaser_title"), "STORY FIVE");
    EXPECT_EQ(text(dialog, "teaser"), "SERVE 8") << "the goal through the player's difficulty";
    EXPECT_EQ(lit(dialog), 3);
    EXPECT_FLOAT_EQ(fill(dialog), 500) << "every star reached: the bar's right end";
    EXPECT_FALSE(gone(dialog, "mouse"));
    EXPECT_TRUE(player().canShowHint("CHALLENGE_MAP_START")) << "only a challenge day records it";
}

TEST_F(LevelStartDialogTest, AChallengeDayRecordsItselfAndGroupsItsGoal) {
    LevelStartDialog* dialog = open(1, 3, -1);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(text(dialog, "header"), "CHALLENGE 1 OF CLINIC 1") << "every %l replaced";
    EXPECT_EQ(text(dialog, "teaser_title"), "FIRST CHALLENGE");
    EXPECT_EQ(text(dialog, "teaser"), "TREAT 12,000 PATIENTS") << "no TEASER1_1_TEXT: the challenge's own text";
    EXPECT_FALSE(player().canShowHint("CHALLENGE_MAP_START"));
    // Scored against its first star alone, which takes the third's place.
    EXPECT_EQ(text(dialog, "score"), "0");
    EXPECT_FLOAT_EQ(fill(dialog), 100) << "below its star: the bar's left end";
    EXPECT_TRUE(gone(dialog, "2star") && gone(dialog, "3star") && gone(dialog, "2star_value") && gone(dialog, "3star_value"));
    EXPECT_FLOAT_EQ(node(dialog, "1star")->getX(), 400);
    EXPECT_FLOAT_EQ(node(dialog, "1star_value")->getX(), 410);
    EXPECT_TRUE(gone(dialog, "mouse") && gone(dialog, "mouse_title"));
    // Alone in the mouse's row: in the middle of the dialog's width, at
    // their own height.
    EXPECT_FLOAT_EQ(node(dialog, "reward")->getX(), 300.0f);
    EXPECT_FLOAT_EQ(node(dialog, "reward")->getY(), 1.0f);
    EXPECT_FLOAT_EQ(node(dialog, "reward_title")->getX(), 300.0f);
}

TEST_F(LevelStartDialogTest, AGuestChallengeDayKeepsItsThreeStarsButLosesItsMouse) {
    runLua("roomNamesExeptions = { { episodeId = 1, shiftId = 3, roomName = 'ward' } } "
           "texts.ROOM_NAME_ward = 'THE WARD'");
    LevelStartDialog* dialog = open(1, 3, 20);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(text(dialog, "header"), "CHALLENGE 1 OF THE WARD 1") << "named by the room it is played in";
    EXPECT_EQ(text(dialog, "3star_value"), "30");
    EXPECT_EQ(lit(dialog), 2);
    EXPECT_FLOAT_EQ(fill(dialog), 300) << "a best score on a threshold fills to that star";
    EXPECT_TRUE(gone(dialog, "mouse"));
}

TEST_F(LevelStartDialogTest, TheBarFillsBetweenTheStarsAndStaysWithinItsEnds) {
    const float stars[3] = {200, 300, 400};
    struct Case {
        int t1, t2, t3, best;
        float fill;
        int reached;
    } cases[] = {
        {10, 20, 30, 5, 150, 0},    // half way to the first star
        {10, 20, 30, 25, 350, 2},   // half way from the second to the third
        {10, 20, 30, 99, 500, 3},   // past the last: the right end
        {0, 20, 30, -1, 200, 0},    // never played, a first threshold of 0
        {10, 20, 30, -1, 100, 0},   // never played: not left of the bar
        {30, 20, 10, 25, 100 + 100 * 25 / 30.0f, 0},  // thresholds falling
        {10, 10, 30, 10, 300, 2},   // two stars on one score
        {INT_MAX - 1, INT_MAX, INT_MAX, INT_MIN, 100, 0},  // far apart scores do not wrap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.t1 << " " << c.t2 << " " << c.t3 << " best " << c.best);
        const int thresholds[3] = {c.t1, c.t2, c.t3};
        int reached = -1;
        EXPECT_FLOAT_EQ(LevelStartDialog::barFill(100, 500, stars, thresholds, 3, c.best, &reached), c.fill);
        EXPECT_EQ(reached, c.reached);
    }
    // Stars placed beyond the bar's ends keep the fill on the bar.
    const float wide[3] = {50, 300, 900};
    const int thresholds[3] = {10, 20, 30};
    EXPECT_FLOAT_EQ(LevelStartDialog::barFill(100, 500, wide, thresholds, 3, 28, nullptr), 500);
}

TEST_F(LevelStartDialogTest, HostileGoalsAreSaturatedAndNaNReadsAsNothing) {
    struct Case {
        const char* goal;
        const char* shown;
    } cases[] = {
        {"1e12", "TREAT 2,147,483,647 PATIENTS"},
        {"-1e12", "TREAT -2,147,483,648 PATIENTS"},
        {"0/0", "TREAT 0 PATIENTS"},
        {"nil", "TREAT 1 PATIENTS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goal);
        runLua(std::string("challenges[1][1] = { goal = ") + c.goal + " }");
        LevelStartDialog* dialog = open(1, 3, 0);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(text(dialog, "teaser"), c.shown);
        board()->removeAllDialogs();
    }
}

TEST_F(LevelStartDialogTest, PlayStandsInTheMiddleForANewPlayerAndStartsTheGame) {
    struct Case {
        int unlockedShift;
        float playX;
    } cases[] = {{2, 300}, {4, 100}};  // (a challenge day unlocked counts as the day after it)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unlockedShift);
        player().resetProgress();
        player().unlockShift(1, c.unlockedShift);
        player().setEpisodeAndShiftId(1, 2, false);
        auto* dialog = dynamic_cast<LevelStartDialog*>(board()->createDialogByName("levelStart"));
        ASSERT_TRUE(dialog);
        board()->addDialog(Kesh::SmartPtr<Kesh::Dialog>(dialog));
        auto* play = node<Kesh::Button>(dialog, "play");
        EXPECT_FLOAT_EQ(play->getX(), c.playX);
        board()->heard.clear();
        play->getOnClick().callMethod();
        EXPECT_EQ(board()->heard, std::vector<std::string>{"start_game -"});
        EXPECT_EQ(dialog->getDialogState(), Kesh::DialogState::Open) << "play leaves the dialog open";
        node<Kesh::Button>(dialog, "close")->getOnClick().callMethod();
        EXPECT_EQ(dialog->getDialogState(), Kesh::DialogState::Closing);
        board()->removeAllDialogs();
    }
}

TEST_F(LevelStartDialogTest, ItScalesInWithoutInputAndCountsItsSourceDayAsInside) {
    Kesh::SmartPtr<Kesh::Sprite> day(new Kesh::Sprite());
    day->setPosition(Kesh::PointF(900, 900));
    day->resize(50, 50);
    board()->addChild(day.get());
    player().unlockShift(1, 2);
    player().setEpisodeAndShiftId(1, 1, false);
    auto* dialog = dynamic_cast<LevelStartDialog*>(board()->createDialogByName("levelStart"));
    ASSERT_TRUE(dialog);
    dialog->luaMember("source").assignObject(day.get());
    board()->addDialog(Kesh::SmartPtr<Kesh::Dialog>(dialog));
    EXPECT_FALSE(dialog->isSelfInputActive());
    EXPECT_FLOAT_EQ(dialog->scaleX, 0);
    run(450);
    EXPECT_TRUE(dialog->isSelfInputActive());
    EXPECT_FLOAT_EQ(dialog->scaleX, 1);
    EXPECT_TRUE(dialog->isInside(910, 910)) << "the day that opened it";
    EXPECT_TRUE(dialog->isInside(10, 10));
    EXPECT_FALSE(dialog->isInside(800, 800));
}

TEST_F(LevelStartDialogTest, ALayoutWithoutItsNodesStillShows) {
    LevelStartDialog* dialog = open(1, 3, 50, "bare");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->getDialogState(), Kesh::DialogState::Open);
    run(450);
    EXPECT_TRUE(dialog->isSelfInputActive());
}

}  // namespace
