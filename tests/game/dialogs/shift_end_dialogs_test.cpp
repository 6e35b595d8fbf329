// The dialogs around a shift's end. The level-done dialog slides in, lays
// itself out for story, challenge and single-star shifts, counts the score
// up along the star marks of its bar, awards the stars passed on a won
// shift with the money of the new ones, then reveals the mouse; its
// buttons slide it out and then leave the level (continue, also Return) or
// play the shift again (replay, only after a lost shift), each once. The
// unlock dialog shows its entry and its OK leads the level on after the
// shift while it fades; the shop's item dialog sells the group's next
// choice while the money covers its price, with the item's pictures and
// sparkles.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "game/dialogs/gameplay_unlocked_dialog.h"
#include "game/dialogs/level_done_dialog.h"
#include "game/dialogs/shop_item_dialog.h"
#include "dialogs_fixture.h"
#include "game/sprites/threshold_sprite.h"
#include "game/world/level/end_level_info.h"
#include "game/world/level/game_level.h"
#include "game/world/level/level_scene.h"
#include "media/particles/particle_effect.h"
#include "nodes/task_manager.h"
#include "resources/image_resource.h"
#include "resources/resource_manager.h"
#include "sprites/label.h"
#include "widgets/button.h"

using namespace Kesh;

namespace {

// The scene that shows the level: notes where the level sends the game.
class ShiftBoard : public DialogsTest::RecordingScene, public LevelScene {
public:
    // The Lua class name set here matches the one registered in registerLuaClass, so scripts see
    // this scene as ShiftBoard, a subclass of RecordingScene.
    ShiftBoard() { setLuaClass("ShiftBoard"); }
    static void registerLuaClass(LuaState* state) {
        // Only RecordingScene is named as the Lua base; LevelScene is not registered here, so the
        // Lua side knows nothing of its overrides.
        registerDerivedLuaClass<DialogsTest::RecordingScene>(state, "ShiftBoard", "RecordingScene");
    }
    // Instead of starting a shift, this appends "shift <episode> <shift>;" to sentTo, so a test
    // can compare the whole route as one string, e.g. "shift 2 4;" after a replay of episode 2,
    // shift 4.
    void startShift(int episode, int shift) override {
        sentTo += "shift " + std::to_string(episode) + " " + std::to_string(shift) + ";";
    }
    // The flag is ignored and every call appends "map;". Two calls would show as "map;map;", which
    // is how the tests check that a button acts only once.
    void goToMap(bool) override { sentTo += "map;"; }
    // Only the two overrides above append to it; the tests clear it before each case.
    std::string sentTo;
};

// Pictures without a file: each a picture of its own, without pixels.
class ShiftEndApp : public DialogsTest::App {
public:
    using App::App;
    // Keeps the base factories and adds the ones the shift-end blueprints name: LevelDoneDialog,
    // GameplayUnlockedDialog, ShopItemDialog, ThresholdSprite and the ShiftBoard scene.
    void registerFactories() override {
        App::registerFactories();
        // Every Image resource is built from a null source. A listed picture therefore exists and
        // can be compared by pointer, but it has nothing to load.
        objectFactory->registerSharedFactory("Image", std::make_shared<ResourceFactory<ImageResource>>(
                                                          "ImageResource", [] { return new ImageResource(nullptr); }));
        objectFactory->registerNode<LevelDoneDialog>("LevelDoneDialog");
        objectFactory->registerNode<GameplayUnlockedDialog>("GameplayUnlockedDialog");
        objectFactory->registerNode<ShopItemDialog>("ShopItemDialog");
        objectFactory->registerNode<ThresholdSprite>("ThresholdSprite");
        // Registered under the class name used by scenes.shift, so SetUp can create the scene by
        // the name "shift".
        objectFactory->registerFactory("ShiftBoard", std::make_shared<NodeFactory<ShiftBoard>>());
    }
};

// A name with a colon gives its section after the colon; a name without one goes into the
// score_dialog section.
const char* const kPictures[] = {"day_completed", "day_try_again", "deco_default", "deco_default_beach",
                                 "deco1_beach", "deco_nope_beach", "bed:shop", "bed_blue:shop"};

// Builds the Lua text that SetUp writes to res/list.lua. For example "bed:shop" becomes
// ['bed:shop'] = { class = 'Image', id = 'bed', file = '', sections = 'shop' }, and "deco1_beach"
// gets sections = 'score_dialog'.
std::string resourceList() {
    std::string list = "resourceList = {";
    for (std::string name : kPictures) {
        const size_t colon = name.find(':');
        // With no colon, colon is npos and substr(0, npos) yields the whole name, so the id equals
        // the name.
        const std::string id = name.substr(0, colon);
        const std::string section = colon == std::string::npos ? "score_dialog" : name.substr(colon + 1);
        list += "['" + name + "'] = { class = 'Image', id = '" + id + "', file = '', sections = '" + section + "' },";
    }
    // A trailing comma after the last entry is valid in a Lua table constructor, so the loop needs
    // no special case for it.
    return list + "}";
}

// In levelDone the three stars stand at x 100, 200 and 300, each with its score label 10 to the
// right; the third pair is rotated 15. Continue carries a lostX of 250. roomNamesExeptions gives
// episode 1, shift 6 the room GUEST. shopDesc offers the ward a blue bed for 40.
const char* const kShiftEndBlueprints = R"(
texts.UNLOCKED = 'NEW!'
texts.RESULT_CHALLENGE_MISSED = 'MISSED: %s'
texts.BED = 'A BED'
texts.DIGIT_GROUPING_SYMBOL = ','
scenes.shift = { class = 'ShiftBoard' }
local function node(class, name, x, more)
    local t = { class = class, name = name, x = x or 0 }
    for k, v in pairs(more or {}) do t[k] = v end
    return t
end
dialogs.levelDone = { class = 'LevelDoneDialog', components = {
    node('Sprite', 'header'),
    node('Sprite', 'score_window', 0, { children = {
        node('Label', 'score'), node('ThresholdSprite', 'bar'),
        node('Sprite', '1star', 100), node('Sprite', '2star', 200), node('Sprite', '3star', 300, { rotation = 15 }),
        node('Label', 'score1', 110), node('Label', 'score2', 210), node('Label', 'score3', 310, { rotation = 15 }),
        node('Label', 'mouse_title'), node('Sprite', 'mouse'), node('Sprite', 'deco'),
        node('Button', 'continue', 400, { lostX = 250 }), node('Button', 'replay', 100) } }),
    node('Sprite', 'money_sprite'), node('Label', 'money'), node('Label', 'challenge_title', 0, { text = 'CHALLENGE' }),
    node('Sprite', 'challenge'),
    node('Sprite', '1caret'), node('Sprite', '2caret'), node('Sprite', '1star_empty'), node('Sprite', '2star_empty') } }
roomNamesExeptions = { { episodeId = 1, shiftId = 6, roomName = 'GUEST' } }
dialogs.unlocked = { class = 'GameplayUnlockedDialog', components = { { class = 'Label', name = 'HEADER' },
    { class = 'Label', name = 'MESSAGE' }, { class = 'Label', name = 'TIP', text = 'as given' },
    { class = 'Button', name = 'BUTTON_OK' } } }
texts.SHOP_bed_blue_TITLE = 'BLUE BED'
shopDesc = { ward = { { upgradeGroup = 'bed', selection = 'blue', price = 40 } } }
dialogs.shop_item = { class = 'ShopItemDialog', components = { { class = 'Label', name = 'header_text' },
    { class = 'Label', name = 'buy_text' }, { class = 'Button', name = 'button_buy' },
    { class = 'Button', name = 'button_close' }, { class = 'Sprite', name = 'contents' } } }
)";

// The modules the application starts with. The ResourceManager's compiledFile is the list that
// SetUp writes before startWith, and the Lua module loads script/blueprints.lua.
const char* const kShiftEndGame =
    "return { { name = 'Application', gameId = 'DialogsTest' }, { name = 'PlayerManager' },"
    "  { name = 'ResourceManager', compiledFile = 'res/list.lua' },"
    "  { name = 'GameTree' }, { name = 'AnimTree' }, { name = 'SceneManager' }, { name = 'TaskManager' },"
    "  { name = 'Lua', files = { { file = 'script/blueprints.lua' } } } }";

// Every test starts in the ShiftBoard scene with a fresh, empty GameLevel, and opens its dialogs
// on that scene.
class ShiftEndDialogsTest : public DialogsTest::FixtureFor<ShiftEndApp> {
protected:
    // The order is needed. The resource list is written before startWith so the compiled file
    // exists when the application starts, and the shift scene is made current before scene is
    // read.
    void SetUp() override {
        FixtureFor::SetUp();
        writeData("res/list.lua", resourceList());
        startWith(kShiftEndBlueprints, kShiftEndGame);
        SceneManager& scenes = *app().getSceneManager();
        scenes.setNextScene(SmartPtr<Scene>(scenes.createScene("shift", utf8string())));
        // update(0) switches to the queued scene without advancing time; getCurrentScene is read
        // only after it.
        scenes.update(0);
        scene = dynamic_cast<ShiftBoard*>(scenes.getCurrentScene());
        ASSERT_TRUE(scene);
        // Held by the SmartPtr member. Tests set its decoId, read its phase and call
        // openShopItemDialog on it, and one case sets it to null.
        level = new GameLevel();
    }
    // The level goes before the application does.
    void TearDown() override {
        level = nullptr;
        FixtureFor::TearDown();
    }
    template <typename T>
    T* child(Dialog* dialog, const char* name) {
        return dynamic_cast<T*>(dialog->findChild(name, true));
    }
    std::string text(Dialog* dialog, const char* name) {
        auto* label = child<Label>(dialog, name);
        // "(none)" lets a missing label fail an equality check with a readable value instead of
        // dereferencing null.
        return label ? label->getText().bytes() : std::string("(none)");
    }
    // Marked obsolete: the tree drops it, and a search by name passes it by.
    static bool gone(Dialog* dialog, const char* name) {
        GameNode* found = dialog->findChild(name, true);
        // True both for a missing node and for one still present but marked obsolete, so a test
        // need not know which of the two the dialog did.
        return !found || found->isObsolete();
    }
    static std::vector<GameNode*> childrenOf(GameNode* node) {
        std::vector<GameNode*> all;
        // Walks the first child, then its siblings, in tree order, which the shop test indexes
        // into; a null node gives an empty list.
        for (GameNode* c = node ? node->getFirstChild() : nullptr; c; c = c->getNextSibling()) all.push_back(c);
        return all;
    }
    // Looks a picture up by its resource-list key, e.g. "bed:shop". Comparing it with a sprite's
    // image compares the shared_ptr's pointers.
    std::shared_ptr<Image> picture(const char* name) { return app().getResourceManager()->getImage(name); }
    std::shared_ptr<Image> imageOf(Dialog* dialog, const char* name) {
        auto* sprite = child<Sprite>(dialog, name);
        // Null when the sprite is missing or has no image, so comparing it with picture() fails
        // rather than crashes.
        return sprite ? sprite->getImage() : nullptr;
    }

    // The record of a shift: 5000, 10000 and 15000 points for the stars,
    // 20000 at most, 1000 money and 50 a new star.
    static std::shared_ptr<EndLevelInfo> record(int episode, int shift, bool won, int score) {
        // The positional values follow the comment above: three marks, the maximum, then 1000 as
        // the money. The remaining arguments are the same for every test.
        auto info = std::make_shared<EndLevelInfo>(episode, shift, won, score, 5000, 10000, 15000, 20000, false, false,
                                                   0, 1000, false);
        // Tests that check money override this and info->money after the call.
        info->shoppingMoneyPerStar = 50;
        return info;
    }
    LevelDoneDialog* showResults(const std::shared_ptr<EndLevelInfo>& info) {
        // setResults runs before addDialog, so the dialog has laid itself out from the record
        // before it joins the scene and starts to slide in.
        auto* dialog = dynamic_cast<LevelDoneDialog*>(scene->createDialogByName("levelDone"));
        // Null when the blueprint does not build a LevelDoneDialog; callers assert on it.
        if (!dialog) return nullptr;
        dialog->setResults(info);
        scene->addDialog(SmartPtr<Dialog>(dialog));
        return dialog;
    }
    // The count-up from its start, in ticks of dt ms, until elapsed ms.
    static void count(LevelDoneDialog* dialog, int elapsed, int dt = 50) {
        // Turns counting on directly, skipping the slide-in. The loop runs elapsed/dt ticks,
        // rounded up: elapsed 2050 at dt 50 gives 41 ticks of 50 ms, and elapsed 16 with dt 16
        // gives one tick.
        dialog->setCountingScore(true);
        for (int t = 0; t < elapsed; t += dt) dialog->tick(dt);
    }

    // Not owned here; it is the scene manager's current scene, set in SetUp.
    ShiftBoard* scene = nullptr;
    SmartPtr<GameLevel> level;
};

// --- the level done dialog ----------------------------------------------------------------

TEST_F(ShiftEndDialogsTest, TheBarTargetAndTheCountedScoreFollowTheStarMarks) {
    const std::vector<int> three = {5000, 10000, 15000};
    struct Target {
        std::vector<int> thresholds;
        int score, maximum;
        float bar;
    };
    // Expected bar fractions in 1024ths. A score on the first mark gives 110/1024. 17500, halfway
    // between the last mark and the maximum, gives 974/1024, halfway from 924. A single mark of 10
    // puts a score of 5 at 462/1024, half of 924.
    const Target targets[] = {
        {three, 7000, 20000, 0.272265625f},
        {three, 5000, 20000, 110.0f / 1024},
        {three, 20000, 20000, 1.0f},
        {three, 30000, 20000, 1.0f},
        {three, 17500, 20000, 974.0f / 1024},
        {{0, 10000, 15000}, 7000, 20000, 110.0f / 1024},
        {{10}, 5, 20, 462.0f / 1024},
        {{10}, 20, 20, 1.0f},
    };
    // Scores at or above the maximum, 20000 and 30000, both fill the bar to exactly 1.0.
    for (const Target& t : targets) {
        SCOPED_TRACE(t.score);
        EXPECT_FLOAT_EQ(LevelDoneDialog::barProgress(t.thresholds, t.score, t.maximum), t.bar);
    }
    // Thresholds near the int limits neither wrap nor leave the bar.
    const float huge = LevelDoneDialog::barProgress({INT_MAX, INT_MAX, INT_MAX}, INT_MAX - 1, INT_MAX);
    EXPECT_GT(huge, 0.1f);
    EXPECT_LE(huge, 110.0f / 1024);

    struct Counted {
        std::vector<int> thresholds;
        int score;
        float progress;
        int counted;
    };
    // These rows map bar progress back to the shown score. 55/1024 is halfway to the first mark
    // and gives 2500, half of 5000. With the single mark of 10, 0.9 is 921.6/1024, just short of
    // 924, and is expected to show 9; exactly 924/1024 shows 10.
    const Counted counts[] = {
        {three, 7000, 0, 0},
        {three, 7000, -0.5f, 0},
        {three, 7000, 55.0f / 1024, 2500},
        {three, 7000, 110.0f / 1024, 5000},
        {three, 7000, 0.3f, 7000},  // never beyond the score
        {three, 20000, 974.0f / 1024, 17500},
        {{0, 10000, 15000}, 7000, 100.0f / 1024, 0},
        {{10}, 20, 0.9f, 9},
        {{10}, 20, 924.0f / 1024, 10},
        {{INT_MAX, INT_MAX, INT_MAX}, INT_MAX, 0.2f, INT_MAX},
        {{-5, -2, -1}, 7, 0.01f, 0},
    };
    // A first mark of 0 with progress below 110/1024, all-negative marks, and negative progress
    // all count 0.
    for (const Counted& c : counts) {
        SCOPED_TRACE(c.progress);
        // The maximum passed is 20000 in every row, including the rows whose marks are {10} or
        // INT_MAX.
        EXPECT_EQ(LevelDoneDialog::countedScore(c.thresholds, c.score, 20000, c.progress), c.counted);
    }
}

TEST_F(ShiftEndDialogsTest, TheResultsSlideInWithTheirHeaderButtonsMoneyAndDecoration) {
    DialogsTest::SoundRecorder sounds;
    // decoId "beach" selects the _beach decoration pictures; 1234 is below the first mark, so the
    // default beach one shows.
    level->luaMember("decoId") = "beach";
    for (bool won : {true, false}) {
        SCOPED_TRACE(won);
        sounds.clear();
        LevelDoneDialog* dialog = showResults(record(1, 2, won, 1234));
        ASSERT_TRUE(dialog);
        EXPECT_EQ(imageOf(dialog, "header"), picture(won ? "day_completed:score_dialog" : "day_try_again:score_dialog"));
        EXPECT_EQ(imageOf(dialog, "deco"), picture("deco_default_beach:score_dialog"));
        EXPECT_EQ(text(dialog, "score"), "0");
        // The money label groups digits with the DIGIT_GROUPING_SYMBOL text, ",".
        EXPECT_EQ(text(dialog, "money"), "1,000");
        EXPECT_EQ(text(dialog, "score1") + " " + text(dialog, "score2") + " " + text(dialog, "score3"),
                  "5,000 10,000 15,000");
        for (const char* star : {"1star", "2star", "3star"}) EXPECT_FALSE(child<Sprite>(dialog, star)->isVisible());
        // The first played sound is skipped as the dialog's show sound; only the sting after it is
        // compared.
        EXPECT_EQ(std::vector<std::string>(sounds.played().begin() + 1, sounds.played().end()),
                  std::vector<std::string>{won ? "qx_sting_dayend_success:sound 1 0 1" : "qx_sting_dayend_fail:sound 1 0 1"})
            << "after the show sound";
        auto* proceed = child<Button>(dialog, "continue");
        EXPECT_EQ(gone(dialog, "replay"), won) << "a won shift offers no replay";
        // A lost shift moves continue to its lostX of 250 and gives it anchor mode 3; a won one
        // keeps x 400.
        EXPECT_EQ(proceed->getX(), won ? 400.0f : 250.0f) << "lost: continue at its lostX";
        EXPECT_EQ(proceed->anchor.mode == 3, !won);
        ASSERT_EQ(proceed->getFireKeys().size(), 1) << "Return clicks it";

        GameNode* header = child<GameNode>(dialog, "header");
        GameNode* window = child<GameNode>(dialog, "score_window");
        // Before any frame, the header waits off to the left at -2500 and the window off to the
        // right at 2500.
        EXPECT_EQ(header->getX(), -2500.0f);
        EXPECT_EQ(window->getX(), 2500.0f);
        // The money and the challenge slide in on the window, where they
        // stand on it.
        for (const char* name : {"money_sprite", "money", "challenge", "challenge_title"}) {
            EXPECT_TRUE(child<GameNode>(dialog, name)->isInSubtreeOf(window)) << name;
            EXPECT_EQ(child<GameNode>(dialog, name)->getScreenX(), window->getScreenX()) << name;
        }
        // At 1200 ms the slide is not over and counting has not begun. At 1300 ms both parts rest
        // at x 0 and input is on.
        run(1200);
        EXPECT_FALSE(dialog->isCountingScore()) << "still sliding";
        run(100);
        EXPECT_EQ(header->getX(), 0.0f);
        EXPECT_EQ(window->getX(), 0.0f);
        EXPECT_TRUE(dialog->isSelfInputActive());
        // The alternative accepts a bar target of 0, for which no count is needed.
        EXPECT_TRUE(dialog->isCountingScore() || dialog->getBarTarget() == 0) << "the count has begun";
        // Removed before the next iteration opens a second dialog on the same scene.
        dialog->removeFromScene();
    }
}

// Both cases are won with 7000, which passes only the 5000 mark.
TEST_F(ShiftEndDialogsTest, ChallengeShiftsShowNoMoneyNorMouseAndInTheirOwnRoomOneStar) {
    struct Case {
        int shift;
        bool singleStar;
    };
    // Episode 1: shift 3 is a challenge in the clinic, shift 6 one in a
    // guest room.
    for (const Case& c : {Case{3, true}, Case{6, false}}) {
        SCOPED_TRACE(c.shift);
        LevelDoneDialog* dialog = showResults(record(1, c.shift, true, 7000));
        ASSERT_TRUE(dialog);
        for (const char* name : {"mouse_title", "mouse", "money_sprite", "money"}) EXPECT_TRUE(gone(dialog, name)) << name;
        // The challenge parts move to fixed y values in both the clinic and the guest-room case.
        EXPECT_EQ(child<GameNode>(dialog, "challenge")->getY(), 567.93f);
        EXPECT_EQ(child<GameNode>(dialog, "challenge_title")->getY(), 698.14f);
        // Only shift 3 shows a single star. Shift 6 is in roomNamesExeptions with room GUEST and
        // keeps three.
        EXPECT_EQ(dialog->starCount(), c.singleStar ? 1u : 3u);
        for (const char* name : {"2star", "3star", "1caret", "2caret", "1star_empty", "2star_empty"})
            EXPECT_EQ(gone(dialog, name), c.singleStar) << name;
        auto* star = child<Sprite>(dialog, "1star");
        auto* label = child<Sprite>(dialog, "score1");
        // The single star and its label take the third pair's place and rotation: x 300 and 310,
        // rotation 15.
        EXPECT_EQ(star->getX(), c.singleStar ? 300.0f : 100.0f);
        EXPECT_EQ(star->rotation, c.singleStar ? 15.0f : 0.0f);
        EXPECT_EQ(label->getX(), c.singleStar ? 310.0f : 110.0f);
        EXPECT_EQ(label->rotation, c.singleStar ? 15.0f : 0.0f);
        // The single star sits at the last mark: 2000 of the 15000 between
        // its 5000 and the maximum lie above it.
        EXPECT_FLOAT_EQ(dialog->getBarTarget(), c.singleStar ? (924.0f + 100.0f * 2000 / 15000) / 1024 : 0.272265625f);
        dialog->removeFromScene();
    }
}

// A challenge shift lost on its challenge names the challenge in the
// challenge's title; one won keeps the title's own text.
TEST_F(ShiftEndDialogsTest, AChallengeShiftLostOnItsChallengeNamesItInTheTitle) {
    // missed true gives a lost shift with a missed challenge named; false gives a won shift with
    // none.
    for (const bool missed : {true, false}) {
        SCOPED_TRACE(missed);
        auto info = record(1, 3, !missed, 7000);
        if (missed) info->missedChallenge = "FIND THE TEDDY";
        LevelDoneDialog* dialog = showResults(info);
        ASSERT_TRUE(dialog);
        // RESULT_CHALLENGE_MISSED is 'MISSED: %s', and the challenge's name fills the %s.
        EXPECT_EQ(text(dialog, "challenge_title"), missed ? "MISSED: FIND THE TEDDY" : "CHALLENGE");
        dialog->removeFromScene();
    }
}

TEST_F(ShiftEndDialogsTest, TheCountAwardsThePassedStarsOfAWonShiftAndTheMoneyOfTheNewOnes) {
    DialogsTest::SoundRecorder sounds;
    level->luaMember("decoId") = "beach";
    struct Case {
        bool won;
        int score;
        bool new1, new2, new3;
        int perStar, money;
        std::vector<bool> awarded;
        const char* shownMoney;
    };
    const Case cases[] = {
        {true, 7000, true, true, true, 50, 1000, {true, false, false}, "1,050"},
        {false, 7000, true, true, true, 50, 1000, {false, false, false}, "1,000"},
        // Stars 1 and 2 were reached before: only the third pays.
        {true, 16000, false, false, true, 50, 1000, {true, true, true}, "1,050"},
        {true, 16000, true, true, true, INT_MAX, INT_MAX - 10, {true, true, true}, "2,147,483,647"},
    };
    // Won at 7000 with every star new pays one star's 50. Lost pays nothing and lights nothing. At
    // 16000 with only the third star new, three stars light but only one pays: 1,050. INT_MAX per
    // star on INT_MAX - 10 money is expected to stop at 2,147,483,647.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        sounds.clear();
        auto info = record(1, 2, c.won, c.score);
        // The firstStar flags mark the stars reached for the first time; only those add money.
        info->firstStar1 = c.new1, info->firstStar2 = c.new2, info->firstStar3 = c.new3;
        info->shoppingMoneyPerStar = c.perStar;
        info->money = c.money;
        LevelDoneDialog* dialog = showResults(info);
        ASSERT_TRUE(dialog);
        // Only the 7000 score is checked mid-count; 16000 counts straight through 2050 ms.
        if (c.score == 7000) {
            // The count passes 5000 at the first mark, after 789 ms.
            count(dialog, 750);
            EXPECT_FALSE(dialog->isStarAwarded(0));
            EXPECT_LT(text(dialog, "score"), "5,000");
            // 750 ms stays short of the first mark, and this tick takes the count to 800 ms, past
            // it.
            dialog->tick(50);
            EXPECT_EQ(dialog->isStarAwarded(0), c.won);
            EXPECT_EQ(child<Sprite>(dialog, "1star")->isVisible(), c.won);
            if (c.won) {
                // A won shift swaps the decoration to the first star's picture as that star
                // lights.
                EXPECT_EQ(imageOf(dialog, "deco"), picture("deco1_beach:score_dialog"));
            }
            // 25 more ticks, from 800 to 2000, bring the count to 2050 ms, the same as the other
            // branch.
            for (int t = 800; t <= 2000; t += 50) dialog->tick(50);
        } else {
            count(dialog, 2050);
        }
        EXPECT_FALSE(dialog->isCountingScore());
        for (int i = 0; i < 3; ++i) EXPECT_EQ(dialog->isStarAwarded(i), c.awarded[i]) << i;
        EXPECT_EQ(text(dialog, "score"), c.score == 7000 ? "7,000" : "16,000");
        EXPECT_EQ(text(dialog, "money"), c.shownMoney);
        // Once the count has ended, the bar sprite's progress equals the target set from the
        // results.
        EXPECT_FLOAT_EQ(child<ThresholdSprite>(dialog, "bar")->getProgress(), dialog->getBarTarget());
        int stings = 0;
        for (const std::string& played : sounds.played()) stings += played == "end_scene_2star_reached_star:sound 1 0 1";
        // One star sting per awarded star, and the money's end sound comes last.
        EXPECT_EQ(stings, int(std::count(c.awarded.begin(), c.awarded.end(), true))) << "one for every star";
        EXPECT_EQ(sounds.played().back(), "end_level_money_totally_counted:sound 1 0 1");
        dialog->removeFromScene();
    }
}

// A count that reaches a mark exactly lights its star while it counts: a
// score right on the second mark by the count's last tick, a first mark of
// 0 at the first tick.
TEST_F(ShiftEndDialogsTest, ACountThatReachesAMarkExactlyLightsItsStar) {
    level->luaMember("decoId") = "beach";
    struct Case {
        int star1, score, elapsed;
        std::vector<bool> awarded;
    };
    // Case one scores exactly on the second mark, 10000, over 2000 ms. Case two moves the first
    // mark to 0 and ticks once for 16 ms.
    const Case cases[] = {
        {5000, 10000, 2000, {true, true, false}},
        {0, 7000, 16, {true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        auto info = record(1, 2, true, c.score);
        info->star1Score = c.star1;
        LevelDoneDialog* dialog = showResults(info);
        ASSERT_TRUE(dialog);
        // std::min keeps the tick at 16 ms for the second case instead of a 50 ms tick past its
        // elapsed time.
        count(dialog, c.elapsed, std::min(c.elapsed, 50));
        // Counting is still on in both cases, so the stars light during the count, not when it
        // ends.
        EXPECT_TRUE(dialog->isCountingScore());
        for (int i = 0; i < 3; ++i) EXPECT_EQ(dialog->isStarAwarded(i), c.awarded[i]) << i;
        dialog->removeFromScene();
    }
}

TEST_F(ShiftEndDialogsTest, TheCountEndsInTheTickThatPassesItsTimeOrAtOnceWithoutAScore) {
    level->luaMember("decoId") = "beach";
    LevelDoneDialog* dialog = showResults(record(1, 2, true, 7000));
    ASSERT_TRUE(dialog);
    count(dialog, 1900, 100);
    EXPECT_TRUE(dialog->isCountingScore());
    // 1900 ms in ticks of 100 is still counting. One 300 ms tick takes it to 2200, past the time,
    // and ends the count with the full score shown.
    dialog->tick(300);
    EXPECT_FALSE(dialog->isCountingScore());
    EXPECT_EQ(text(dialog, "score"), "7,000");
    dialog->removeFromScene();

    // No score: no count, the "nope" decoration, and the found mouse at once.
    DialogsTest::SoundRecorder sounds;
    // A lost shift with score 0 and the mouse found.
    auto info = record(1, 2, false, 0);
    info->foundMouse = true;
    dialog = showResults(info);
    ASSERT_TRUE(dialog);
    dialog->setCountingScore(true);
    dialog->tick(16);
    EXPECT_FALSE(dialog->isCountingScore());
    EXPECT_EQ(text(dialog, "score"), "0");
    EXPECT_EQ(imageOf(dialog, "deco"), picture("deco_nope_beach:score_dialog"));
    // The mouse's pop-up sound is checked only after one 20 ms task step.
    app().getTaskManager()->runTasks(20);
    EXPECT_EQ(sounds.played().back(), "guineapig_pops_up:sound 1 0 1");
}

TEST_F(ShiftEndDialogsTest, EachButtonSlidesTheResultsOutThenActsOnce) {
    struct Case {
        bool won;
        const char* button;
        bool withLevel;
        const char* sentTo;
    };
    const Case cases[] = {
        // Without its first star the level plays the first shift again.
        {true, "continue", true, "shift 1 1;"},
        {false, "replay", true, "shift 2 4;"},
        // No shift level any more: to the map.
        {true, "continue", false, "map;"},
    };
    // Episode 2, shift 4, scored 1500, below the first mark. Continue on a won shift goes back to
    // shift 1 1, replay on a lost one goes to 2 4, and with no level continue goes to the map.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Once cleared, the level stays null for the rest of the loop; this case is listed last,
        // so the earlier cases still have it.
        if (!c.withLevel) level = nullptr;
        scene->sentTo.clear();
        SmartPtr<LevelDoneDialog> dialog(showResults(record(2, 4, c.won, 1500)));
        ASSERT_TRUE(dialog);
        // 1300 ms lets the slide-in finish, as in the slide-in test.
        run(1300);
        Button* button = child<Button>(dialog.get(), c.button);
        ASSERT_TRUE(button);
        // Two clicks on the chosen button and one on the other; sentTo must later hold a single
        // entry.
        button->getOnClick().callMethod();
        button->getOnClick().callMethod();
        if (Button* other = child<Button>(dialog.get(), c.button == std::string("replay") ? "continue" : "replay"))
            other->getOnClick().callMethod();
        EXPECT_FALSE(dialog->isSelfInputActive());
        // Nothing has been sent at 450 ms and the entry is there by 550 ms: the action waits for
        // the slide-out.
        run(450);
        EXPECT_EQ(scene->sentTo, "") << "still sliding out";
        run(100);
        EXPECT_EQ(scene->sentTo, c.sentTo);
        // The header leaves to the right, at +2500, the side the window came in from.
        EXPECT_EQ(child<GameNode>(dialog.get(), "header")->getX(), 2500.0f);
        // After continue the dialog has left the scene; after replay it stays.
        EXPECT_EQ(scene->hasDialogObject(dialog.get()), c.button == std::string("replay")) << "replay leaves it to the scene";
        if (level && c.button == std::string("continue")) {
            EXPECT_EQ(level->getPhase(), GameLevel::kPhaseLeaving);
        }
        // A further second adds nothing to sentTo.
        run(1000);
        EXPECT_EQ(scene->sentTo, c.sentTo) << "once";
        dialog->removeFromScene();
    }
}

// --- the unlock and shop dialogs --------------------------------------------------------------

TEST_F(ShiftEndDialogsTest, TheUnlockDialogShowsItsEntryAndItsOkGoesOnAfterTheShift) {
    auto* dialog = dynamic_cast<GameplayUnlockedDialog*>(scene->createDialogByName("unlocked"));
    ASSERT_TRUE(dialog);
    // headerId and textId are looked up in texts. subTextId is the number 5, not a string, so TIP
    // keeps its blueprint text.
    dialog->setUpFromEntry(lua().runString("return { headerId = 'UNLOCKED', textId = 'BED', subTextId = 5 }"));
    scene->addDialog(SmartPtr<Dialog>(dialog));
    EXPECT_EQ(child<Label>(dialog, "HEADER")->getText(), "NEW!");
    EXPECT_EQ(child<Label>(dialog, "MESSAGE")->getText(), "A BED");
    EXPECT_EQ(child<Label>(dialog, "TIP")->getText(), "as given") << "a tip id that is no string";
    Button* ok = child<Button>(dialog, "BUTTON_OK");
    ok->getOnClick().callMethod();
    ok->getOnClick().callMethod();
    EXPECT_EQ(scene->sentTo, "map;") << "no record: from the post-shift to the map, at once and once";
    EXPECT_TRUE(scene->hasDialogObject(dialog)) << "it fades out meanwhile";
    EXPECT_FALSE(dialog->isSelfInputActive());
    app().getTaskManager()->runTasks(20);  // its fade of 0 ms
    EXPECT_FALSE(scene->hasDialogObject(dialog));
}

TEST_F(ShiftEndDialogsTest, TheShopItemDialogSellsTheGroupsNextChoiceWhileTheMoneyCoversItsPrice) {
    // Queues a level in the ward, whose shopDesc entry offers the bed group's blue choice at 40.
    player().queueLevel(true, "ward", "", "", "ward_2");
    for (int money : {39, 40}) {
        SCOPED_TRACE(money);
        // 39 is one short of the price, and 40 covers it exactly.
        player().setCount(utf8string(), money);
        level->openShopItemDialog("bed");
        // Exactly one dialog, because the 39 case's dialog was closed and removed before the 40
        // case opens another.
        ASSERT_EQ(scene->getDialogs().size(), 1);
        auto* dialog = dynamic_cast<ShopItemDialog*>(scene->getDialogs()[0].get());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->getChoice(), "blue");
        EXPECT_EQ(child<Label>(dialog, "buy_text")->getText(), "40");
        EXPECT_EQ(child<Label>(dialog, "header_text")->getText(), "BLUE BED");
        Button* buy = child<Button>(dialog, "button_buy");
        EXPECT_EQ(buy->isEnabled(), money >= 40);
        if (money < 40) {
            child<Button>(dialog, "button_close")->getOnClick().callMethod();
            app().getTaskManager()->runTasks(20);  // its fade of 0 ms
            EXPECT_FALSE(scene->hasDialogObject(dialog));
            EXPECT_EQ(player().getMoney(), 39) << "closing buys nothing";
            continue;
        }
        buy->getOnClick().callMethod();
        app().getTaskManager()->runTasks(20);
        EXPECT_FALSE(scene->hasDialogObject(dialog));
        // 40 money less the price of 40 leaves 0.
        EXPECT_EQ(player().getMoney(), 0);
        const UpgradeState* record = player().findUpgradeState("bed");
        ASSERT_TRUE(record);
        EXPECT_EQ(record->selectedVariation, "blue");
        EXPECT_TRUE(record->ae);
        // Buying marks the bought variation as owned and also selects it.
        EXPECT_EQ(record->stateOf("blue"), UpgradeState::kOwned);
    }
}

TEST_F(ShiftEndDialogsTest, TheShopItemDialogSellsOnlyWhatIsOnOfferOnceAndWhileTheMoneyLasts) {
    player().queueLevel(true, "ward", "", "", "ward_2");
    struct Case {
        const char* group;
        int moneyLeft;  // after the dialog has opened
        int clicks;
        int money;
        bool owned;
    };
    const Case cases[] = {
        {"bed", 100, 2, 60, true},     // a second click buys nothing more
        {"bed", 39, 1, 39, false},     // the money spent elsewhere since
        {"lamp", 100, 1, 100, false},  // not on offer: no price, nothing to buy
    };
    // Bed at 100 with two clicks buys once: 100 - 40 = 60. Money cut to 39 after opening buys
    // nothing. Lamp is not in shopDesc, so there is no offer.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.group) + " " + std::to_string(c.moneyLeft));
        player().setCount(utf8string(), 100);
        level->openShopItemDialog(c.group);
        auto* dialog = dynamic_cast<ShopItemDialog*>(scene->getDialogs().back().get());
        ASSERT_TRUE(dialog);
        Button* buy = child<Button>(dialog, "button_buy");
        // The buy button's enabled state follows isOffered, checked while the money is still 100.
        EXPECT_EQ(buy->isEnabled(), dialog->isOffered());
        // The money changes after the dialog has opened, so the click is checked against the money
        // at that moment: 39 buys nothing.
        player().setCount(utf8string(), c.moneyLeft);
        for (int i = 0; i < c.clicks; ++i) buy->getOnClick().callMethod();
        EXPECT_EQ(player().getMoney(), c.money);
        const UpgradeState* record = player().findUpgradeState(c.group);
        // Owned means a state at or above kOwned; a missing record counts as not owned.
        EXPECT_EQ(record && record->stateOf(dialog->getChoice()) >= UpgradeState::kOwned, c.owned);
        EXPECT_TRUE(dialog->getCloseOnClickOutside());
        dialog->removeFromScene();
    }
}

TEST_F(ShiftEndDialogsTest, TheShopItemShowsItsPicturesAndSparkles) {
    player().queueLevel(true, "ward", "", "", "ward_2");
    player().setCount(utf8string(), 100);
    // Set on the blueprint before the dialog opens. The bed_blue contents hold a shopItem sprite,
    // a plain sprite and two sparkle points, one written as a pair and one with x and y keys.
    runLua("dialogs.shop_item.centerItem = true\n"
           "dialogs.shop_item.contents = { bed_blue = { { class = 'Sprite', shopItem = true }, { class = 'Sprite' },"
           "  sparkles = { { 10, 20 }, { x = 30, y = 40 } } } }");
    level->openShopItemDialog("bed");
    auto* dialog = dynamic_cast<ShopItemDialog*>(scene->getDialogs().back().get());
    ASSERT_TRUE(dialog);
    Sprite* contents = dialog->getContentsNode();
    ASSERT_TRUE(contents);
    ASSERT_EQ(childrenOf(contents).size(), 2u);
    auto* item = dynamic_cast<Sprite*>(childrenOf(contents)[0]);
    auto* other = dynamic_cast<Sprite*>(childrenOf(contents)[1]);
    EXPECT_EQ(item->getImage(), picture("bed_blue:shop"));
    EXPECT_FALSE(other->getImage()) << "no shopItem, no picture";
    for (Sprite* sprite : {item, other}) {
        // Both sprites are centred by centerItem: x 475, y 398, anchor mode 4.
        EXPECT_EQ(sprite->getX(), 475.0f);
        EXPECT_EQ(sprite->getY(), 398.0f);
        EXPECT_EQ(sprite->anchor.mode, 4);
    }
    // The first sparkle at the first tick, the next 1000 to 3999 ms later.
    dialog->tick(16);
    // The sparkle is appended as the third child, after the two sprites.
    ASSERT_EQ(childrenOf(contents).size(), 3u);
    auto* sparkle = dynamic_cast<ParticleEffect*>(childrenOf(contents)[2]);
    ASSERT_TRUE(sparkle);
    EXPECT_TRUE((sparkle->getX() == 10 && sparkle->getY() == 20) || (sparkle->getX() == 30 && sparkle->getY() == 40));
    // The bounds take off the 16 ms of the tick already spent.
    EXPECT_GE(dialog->getSparkleTimer(), 1000 - 16);
    EXPECT_LT(dialog->getSparkleTimer(), 4000 - 16);
    dialog->removeFromScene();

    // Without a picture of its own the item takes its group's; contents
    // without sparkles never sparkle.
    runLua("dialogs.shop_item.contents = { bed_blue = { { class = 'Sprite', shopItem = true } } }");
    // Without a selection the item is the bed group alone, so the bed_blue contents no longer
    // apply.
    runLua("shopDesc.ward[1].selection = nil");
    level->openShopItemDialog("bed");
    dialog = dynamic_cast<ShopItemDialog*>(scene->getDialogs().back().get());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(childrenOf(dialog->getContentsNode()).size(), 0u) << "the item is the group alone: no contents of bed";
    // Contents under the group's own name; the open dialog is removed and a new one opened so that
    // it reads them.
    runLua("dialogs.shop_item.contents = { bed = { { class = 'Sprite', shopItem = true } } }");
    dialog->removeFromScene();
    level->openShopItemDialog("bed");
    dialog = dynamic_cast<ShopItemDialog*>(scene->getDialogs().back().get());
    ASSERT_EQ(childrenOf(dialog->getContentsNode()).size(), 1u);
    EXPECT_EQ(dynamic_cast<Sprite*>(childrenOf(dialog->getContentsNode())[0])->getImage(), picture("bed:shop"));
    // 5000 ms of ticks without sparkles listed adds no child.
    for (int t = 0; t < 5000; t += 100) dialog->tick(100);
    EXPECT_EQ(childrenOf(dialog->getContentsNode()).size(), 1u);
}

}  // namespace
