// Hint dialogs opened through Hints::showHintDialog: where the dialog opens
// and what it is told, the failures that open none, its texts and OK
// button, the finish callback and the never-show record, the close sound,
// the mouse by the description's flags, and its place beside the node it
// points at.

#include <gtest/gtest.h>

#include <string>

#include "audio/sound_kit.h"
#include "game/dialogs/dialogs_fixture.h"
#include "game/dialogs/hint_dialog.h"
#include "game/progress/hints.h"
#include "game/world/level/game_level.h"
#include "game/world/objects/object.h"
#include "scenes/abstract_painter.h"
#include "nodes/task_manager.h"
#include "sprites/label.h"
#include "widgets/button.h"
#include "window/input_messages.h"

namespace {

// A page at (100, 50) with a day of 80 x 60 at (200, 300) on it; a hint
// window 300 wide (350 high: its text is empty and it has no button).
const char* const kHintBlueprints = R"(
scenes.board.components = { { class = 'Sprite', name = 'page', x = 100, y = 50, children = {
    { class = 'Sprite', name = 'day', x = 200, y = 300, size = { 80, 60 } } } } }
dialogs.hint = { class = 'HintDialog', size = { 300, 200 }, components = {
    { class = 'Label', name = 'TIP_HEADER' }, { class = 'Label', name = 'TIP_TEXT' },
    { class = 'Button', name = 'button_ok' } } }
dialogs.plain = { class = 'DialogEx' }
texts.HINT_TIP = 'Tip'
texts.HINT_INSTRUCTION = 'Do this'
texts.Intro = 'Look here'
)";

class HintDialogTest : public DialogsTest::Fixture {
protected:
    void SetUp() override {
        FixtureFor::SetUp();
        startWith(kHintBlueprints);
        page_ = board()->findChild("page", true);
        day_ = dynamic_cast<Kesh::Sprite*>(board()->findChild("day", true));
        ASSERT_TRUE(page_ && day_);
    }
    // The description of the hint "Intro" about the day, on the page.
    std::shared_ptr<HintDialogDescription> describe(int flags = HintDialogDescription::kDefaultFlags,
                                                    int layout = HintDialogDescription::kAutoQuadrant) {
        auto description = std::make_shared<HintDialogDescription>();
        description->name = "Intro";
        description->targets.pushBack(Kesh::WeakRef<Kesh::GameNode>(day_));
        description->anchorNode = day_;
        description->referenceNode = page_;
        description->flags = flags;
        description->quadrant = layout;
        description->onClosed = [this] { ++finished_; };
        return description;
    }
    HintDialog* open(const std::shared_ptr<HintDialogDescription>& description) {
        return dynamic_cast<HintDialog*>(Hints::showHintDialog(description, "hint"));
    }
    static bool leftUp(HintDialog* dialog, float x, float y) {
        Kesh::MouseMessageData mouse(x, y, 0, false, 0);
        return dialog->onMouseLeftUp(&mouse);
    }

    Kesh::GameNode* page_ = nullptr;
    Kesh::Sprite* day_ = nullptr;
    int finished_ = 0;
};

TEST_F(HintDialogTest, OpensInTheCurrentSceneUnderItsParentAndTellsTheScene) {
    auto description = describe();
    HintDialog* dialog = open(description);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->getDescription(), description);
    EXPECT_TRUE(board()->hasDialogObject(dialog));
    EXPECT_EQ(dialog->getDialogState(), Kesh::DialogState::Open);
    EXPECT_EQ(dialog->getParent(), page_);
    EXPECT_FALSE(dialog->isModal()) << "the map under the hint keeps its input";
    EXPECT_EQ(board()->heard, std::vector<std::string>{"Intro DIALOG_HINT"});
    // Without the tip bit: an instruction, without the OK button.
    EXPECT_EQ(dialog->getChild<Kesh::Label>("TIP_HEADER")->getText(), "Do this");
    EXPECT_EQ(dialog->getChild<Kesh::Label>("TIP_TEXT")->getText(), "Look here");
    EXPECT_FALSE(dialog->getChild<Kesh::Button>("button_ok")->isVisible());
    EXPECT_FALSE(player().canShowHint("Intro")) << "a hint shown is not shown again";
    EXPECT_EQ(finished_, 0);
}

TEST_F(HintDialogTest, NoBlueprintOrOneOfAnotherClassOpensNothing) {
    struct Case {
        const char* blueprint;
        const char* said;
    } cases[] = {
        {"missing", "no dialog could be made from the blueprint \"missing\""},
        {"plain", "the blueprint \"plain\" makes no hint dialog"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blueprint);
        Kesh::Platform::clearDebugOutputRecord();
        EXPECT_FALSE(Hints::showHintDialog(describe(), c.blueprint));
        EXPECT_NE(debugOutput().find(c.said), std::string::npos) << debugOutput();
        EXPECT_NE(debugOutput().find("\"Intro\""), std::string::npos) << debugOutput();
        EXPECT_TRUE(board()->getDialogs().empty());
        EXPECT_TRUE(board()->heard.empty());
        EXPECT_TRUE(player().canShowHint("Intro"));
    }
    EXPECT_FALSE(Hints::showHintDialog(nullptr, "hint"));
}

TEST_F(HintDialogTest, ATipClosesByItsButtonAndRunsTheFinishCallback) {
    HintDialog* dialog = open(describe(HintDialogDescription::kDefaultFlags | HintDialogDescription::kHintTip));
    ASSERT_TRUE(dialog);
    Kesh::SmartPtr<HintDialog> hold(dialog);
    auto* ok = dialog->getChild<Kesh::Button>("button_ok");
    EXPECT_TRUE(ok->isVisible());
    EXPECT_EQ(dialog->getChild<Kesh::Label>("TIP_HEADER")->getText(), "Tip");
    ok->getOnClick().toLuaVar().call(Kesh::LuaVar());
    EXPECT_EQ(finished_, 1);
    EXPECT_EQ(dialog->getDialogState(), Kesh::DialogState::Closing) << "it fades out";
    app().getTaskManager()->runTasks(20);
    EXPECT_FALSE(board()->hasDialogObject(dialog));
}

TEST_F(HintDialogTest, ClosingTheHintPlaysItsCloseSound) {
    // A headless run mixes into memory, where the clock stands still: a
    // sound once played stays playing.
    Kesh::Platform::CommandLine options;
    options.headless = true;
    Kesh::Platform::initialize(options);
    Kesh::SoundKit& kit = Kesh::SoundKit::instance();
    writeData("sound/close.wav", KeshTest::readFile(KeshTest::sourceDir() + "/examples/minimal/sounds/click.wav"));
    writeData("res/list.lua",
              "resourceList = { ['sound/close.wav'] = { class = 'Sound', id = 'hint_close', sections = 'sound' } }");
    startWith(kHintBlueprints,
              "defaultSoundVolume = 1\n"
              "return { { name = 'Application', gameId = 'DialogsTest' }, { name = 'PlayerManager' },"
              "  { name = 'SoundManager' }, { name = 'ResourceManager', compiledFile = 'res/list.lua' },"
              "  { name = 'GameTree' }, { name = 'AnimTree' }, { name = 'SceneManager' }, { name = 'TaskManager' },"
              "  { name = 'Lua', files = { { file = 'script/blueprints.lua' } } } }");
    page_ = board()->findChild("page", true);
    day_ = dynamic_cast<Kesh::Sprite*>(board()->findChild("day", true));
    ASSERT_TRUE(page_ && day_);
    HintDialog* dialog = open(describe());
    ASSERT_TRUE(dialog);
    Kesh::SmartPtr<HintDialog> hold(dialog);
    const int before = kit.getChannelsPlaying();
    dialog->close();
    EXPECT_EQ(kit.getChannelsPlaying(), before + 1) << "hint_close:sound";
    hold = nullptr;
    player_.reset();
    stop();
    kit.shutdown();
    kit.setOutput(Kesh::SoundKit::Output::Device);
}

TEST_F(HintDialogTest, TheFlagsDecideWhichClicksGetThroughAndWhichCloseTheHint) {
    using D = HintDialogDescription;
    enum Where { kTarget, kHint, kElsewhere };
    struct Case {
        int flags;
        Where where;
        bool handled, closes;
    } cases[] = {
        // The map's introduction: only clicks on the day get through, and close it.
        {D::kBlockInput | D::kPassToTargets | D::kClickOnTargets | D::kTickTargets, kTarget, false, true},
        {D::kBlockInput | D::kPassToTargets | D::kClickOnTargets | D::kTickTargets, kHint, true, false},
        {D::kBlockInput | D::kPassToTargets | D::kClickOnTargets | D::kTickTargets, kElsewhere, true, false},
        // The default: everything is taken; a click on the target closes.
        {D::kDefaultFlags, kTarget, true, true},
        {D::kDefaultFlags, kHint, true, false},
        {D::kDefaultFlags, kElsewhere, true, false},
        // Nothing blocked: a click anywhere, or on the hint's own rectangle.
        {D::kClickAnywhere, kElsewhere, false, true},
        {D::kClickOnHint | D::kSelfIsInside, kHint, false, true},
        {D::kClickOnHint | D::kSelfIsInside, kTarget, false, false},
        {D::kClickOnHint | D::kTargetsAreInside, kTarget, false, true},
        {0, kTarget, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " at " << c.where);
        finished_ = 0;
        Kesh::SmartPtr<HintDialog> dialog(open(describe(c.flags, 2)));
        ASSERT_TRUE(dialog);
        // The day covers (300, 350) to (380, 410) on screen; the hint,
        // above and to its right, (362, 18) to (662, 368).
        const Kesh::PointF at = c.where == kTarget ? Kesh::PointF(320, 400)
                                : c.where == kHint ? Kesh::PointF(500, 200)
                                                   : Kesh::PointF(5, 5);
        EXPECT_EQ(leftUp(dialog.get(), at.x, at.y), c.handled);
        EXPECT_EQ(finished_, c.closes ? 1 : 0);
        EXPECT_EQ(dialog->getDialogState(), c.closes ? Kesh::DialogState::Closing : Kesh::DialogState::Open);
        board()->removeAllDialogs();
    }
}

TEST_F(HintDialogTest, TheCornerOfItsArrowPointsAtTheFacingCornerOfTheNode) {
    struct Case {
        int layout;
        float dayX, dayY;
        float x, y;  // the dialog's place on the page
        int chosen;
        float pageScale = 1;
    } cases[] = {
        // The day's box is (200, 300) to (280, 360) on the page; the arrow's
        // tip lies 18 units inside the window's corner.
        {0, 200, 300, 262, 342, 0},
        {1, 200, 300, 200 - 282, 342, 1},
        {2, 200, 300, 262, 300 - 332, 2},
        {3, 200, 300, 200 - 282, 300 - 332, 3},
        // Chosen by the day's place on a 1024 x 768 view.
        {4, 200, 300, 262, 342, 0},
        {4, 900, 700, 900 - 282, 700 - 332, 3},
        {4, 900, 100, 900 - 282, 160 - 18, 1},
        // A window that would run off the screen sits at the corner, without arrow.
        {0, 900, 700, 980, 760, 0},
        // On a page drawn at half size the same window fits.
        {0, 900, 700, 962, 742, 0, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << " day at " << c.dayX << "," << c.dayY);
        day_->setPosition(Kesh::PointF(c.dayX, c.dayY));
        dynamic_cast<Kesh::Sprite*>(page_)->setScale(c.pageScale);
        auto description = describe(HintDialogDescription::kDefaultFlags, c.layout);
        Kesh::SmartPtr<HintDialog> dialog(open(description));
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->getParent(), page_);
        EXPECT_FLOAT_EQ(dialog->getX(), c.x);
        EXPECT_FLOAT_EQ(dialog->getY(), c.y);
        EXPECT_EQ(description->quadrant, c.chosen);
        dialog->close();
    }
}

// A level under the hint: its pause count, and the hover it keeps.
class HintOverLevelTest : public HintDialogTest {
protected:
    void SetUp() override {
        HintDialogTest::SetUp();
        level_ = new GameLevel();
    }
    void TearDown() override {
        level_ = nullptr;
        HintDialogTest::TearDown();
    }
    int pauses() const { return level_->story().getPauseCount(); }
    int closeSounds() const {
        int count = 0;
        for (const std::string& line : sounds_.played()) count += line.rfind("hint_close:sound", 0) == 0;
        return count;
    }
    Kesh::SmartPtr<GameLevel> level_;
    DialogsTest::SoundRecorder sounds_;
};

TEST_F(HintOverLevelTest, TheHintPausesTheLevelWhileShownAndSoundsItsCloseWhenHidden) {
    Kesh::SmartPtr<HintDialog> dialog(open(describe()));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(pauses(), 1);
    EXPECT_EQ(dialog->getPausedLevel(), level_.get());
    dialog->close();
    EXPECT_EQ(closeSounds(), 0) << "not yet: it is still fading";
    EXPECT_EQ(pauses(), 1);
    run(100);
    EXPECT_FALSE(board()->hasDialogObject(dialog.get()));
    EXPECT_EQ(closeSounds(), 1);
    EXPECT_EQ(pauses(), 0);

    // A hint that leaves the level running neither pauses it nor sounds.
    dialog = open(describe(HintDialogDescription::kDefaultFlags | HintDialogDescription::kNoPause));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(pauses(), 0);
    dialog->close();
    run(100);
    EXPECT_EQ(pauses(), 0);
    EXPECT_EQ(closeSounds(), 1);
}

TEST_F(HintOverLevelTest, TheGamesOwnHintWindowKeepsTheLevelsInputWhileItPausesIt) {
    // The hint window of the game as shipped, over a level whose input
    // would be on.
    runLua(KeshTest::readFile(KeshTest::sourceDir() + "/data/script/hints.lua"));
    level_->setInputAlwaysEnabled(true);
    ASSERT_TRUE(level_->isInputEnabled());
    Kesh::SmartPtr<HintDialog> dialog(open(describe()));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->getName().bytes(), "DIALOG_HINT");
    EXPECT_EQ(board()->findDialog("DIALOG_HINT"), dialog.get());
    EXPECT_EQ(pauses(), 1);
    EXPECT_TRUE(level_->isSuspended());
    EXPECT_TRUE(level_->isInputEnabled()) << "paused under the hint, the level still takes input";
    // Under any other dialog it would not.
    Kesh::SmartPtr<Kesh::Dialog> other(board()->createDialogByName("plain"));
    board()->addDialog(other);
    EXPECT_FALSE(level_->isInputEnabled());
}

TEST_F(HintOverLevelTest, OnlyTheLevelTheHintPausedIsReleasedAndOnlyOnce) {
    // Shown over no level, hidden over one: that level was never paused.
    Kesh::SmartPtr<GameLevel> later = level_;
    BaseLevel::clearCurrent();
    Kesh::SmartPtr<HintDialog> dialog(open(describe()));
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->getPausedLevel());
    later->incPaused();  // paused by something else
    level_ = new GameLevel();
    level_->incPaused();
    dialog->close();
    EXPECT_EQ(closeSounds(), 1) << "it paused nothing: it sounds at its close";
    run(100);
    EXPECT_EQ(pauses(), 1) << "the other pause stands";
    EXPECT_EQ(closeSounds(), 1);

    // Shown over one level, hidden over another: the first is released.
    dialog = open(describe());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(pauses(), 2);
    Kesh::SmartPtr<GameLevel> first = level_;
    level_ = new GameLevel();
    board()->removeDialog(dialog.get());
    EXPECT_EQ(first->story().getPauseCount(), 1);
    EXPECT_EQ(pauses(), 0);
    // Closed after it was taken away: nothing more to release.
    dialog->close();
    EXPECT_EQ(first->story().getPauseCount(), 1);
}

TEST_F(HintOverLevelTest, AHintAboutTheSelectedObjectPutsItDown) {
    Kesh::SmartPtr<Object> target(new Object()), other(new Object());
    for (bool aboutIt : {false, true}) {
        SCOPED_TRACE(aboutIt);
        level_->setSelectedObject(aboutIt ? target.get() : other.get());
        auto description = describe();
        description->targets.pushBack(Kesh::WeakRef<Kesh::GameNode>(target.get()));
        Kesh::SmartPtr<HintDialog> dialog(open(description));
        ASSERT_TRUE(dialog);
        EXPECT_EQ(level_->getSelectedObject(), aboutIt ? nullptr : other.get());
        board()->removeAllDialogs();
    }
}

TEST_F(HintOverLevelTest, ABlockedClickReachesOnlyTheClickNodeWhichShowsTheHand) {
    using D = HintDialogDescription;
    Kesh::SmartPtr<Kesh::Sprite> knob(new Kesh::Sprite());
    knob->resize(40, 40);
    knob->setPosition(Kesh::PointF(700, 600));
    board()->addChild(knob.get());
    auto description = describe(D::kBlockInput | D::kPassToTargets | D::kClickOnTargets);
    description->clickNode = knob.get();
    Kesh::SmartPtr<HintDialog> dialog(open(description));
    ASSERT_TRUE(dialog);
    Kesh::MouseMessageData overDay(320, 400, 0, false, 0);
    EXPECT_TRUE(dialog->onMouseMove(&overDay)) << "the click node, not the targets, gets through";
    EXPECT_FALSE(dialog->getCursorRequest().isActive());
    Kesh::MouseMessageData overKnob(710, 610, 0, false, 0);
    EXPECT_FALSE(dialog->onMouseMove(&overKnob));
    EXPECT_TRUE(dialog->getCursorRequest().isActive()) << "the hand over where a click closes it";
    EXPECT_TRUE(leftUp(dialog.get(), 320, 400));
    EXPECT_EQ(dialog->getDialogState(), Kesh::DialogState::Open);
    EXPECT_FALSE(leftUp(dialog.get(), 710, 610));
    EXPECT_EQ(dialog->getDialogState(), Kesh::DialogState::Closing);
    EXPECT_FALSE(dialog->getCursorRequest().isActive());
}

TEST_F(HintDialogTest, ATipIsTallerByItsButtonAndDarkensWhenAsked) {
    using D = HintDialogDescription;
    Kesh::SmartPtr<HintDialog> instruction(open(describe(D::kDefaultFlags)));
    ASSERT_TRUE(instruction);
    Kesh::SmartPtr<HintDialog> tip(open(describe(D::kDefaultFlags | D::kHintTip | D::kDarkenBackground)));
    ASSERT_TRUE(tip);
    auto* ok = tip->getChild<Kesh::Button>("button_ok");
    EXPECT_FLOAT_EQ(tip->getHeight() - instruction->getHeight(), ok->getHeight() + 30);
    EXPECT_FLOAT_EQ(ok->getY(), tip->getHeight() - 180);
    EXPECT_FLOAT_EQ(ok->getX(), 150) << "in the middle";
    EXPECT_FLOAT_EQ(tip->getCoverColor().a, 0.5f);
    EXPECT_FLOAT_EQ(instruction->getCoverColor().a, 0.0f);
}

TEST_F(HintDialogTest, TheArrowIsTheFramesPieceInTheCornerThatPointsAndTheAnchorPicksThePoint) {
    startWith(std::string(kHintBlueprints) +
              "dialogs.hint.painter = { class = 'DialogPainter', images = { 'tl', 't', 'tr', 'l', 'c', 'r', 'bl', "
              "'b', 'br' } }\n");
    page_ = board()->findChild("page", true);
    day_ = dynamic_cast<Kesh::Sprite*>(board()->findChild("day", true));
    ASSERT_TRUE(page_ && day_);
    struct Case {
        float dayX, dayY;
        int mode;
        int quadrant;            // chosen (or asked for)
        int chosenMode;          // the anchor's mode afterwards
        const char* arrowPiece;  // the piece that became the arrow, or none
    } cases[] = {
        // Right of the middle and above it: the top-right corner points at
        // the day's bottom left.
        {600, 100, HintDialogDescription::kAnchorByQuadrant, 1, Kesh::AnchorBottomLeft, "border_hint_top_right_arrow"},
        {100, 100, HintDialogDescription::kAnchorByQuadrant, 0, Kesh::AnchorBottomRight, "border_hint_top_left_arrow"},
        // A mode of its own is kept: the arrow points at the day's middle.
        {100, 100, Kesh::AnchorCenter, 0, Kesh::AnchorCenter, "border_hint_top_left_arrow"},
        // The top-left corner asked for, off the right edge but for the
        // margin: no arrow.
        {1000, 100, HintDialogDescription::kAnchorByQuadrant, 0, Kesh::AnchorBottomRight, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dayX << "," << c.dayY << " mode " << c.mode);
        day_->setPosition(Kesh::PointF(c.dayX, c.dayY));
        auto description = describe(HintDialogDescription::kDefaultFlags, HintDialogDescription::kAutoQuadrant);
        description->anchor.mode = c.mode;
        if (c.dayX == 1000) description->quadrant = 0;
        Kesh::SmartPtr<HintDialog> dialog(open(description));
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(dialog->getPainter());
        EXPECT_EQ(description->quadrant, c.quadrant);
        EXPECT_EQ(description->anchor.mode, c.chosenMode);
        const auto& names = dialog->getPainter()->getImageNames();
        int arrows = 0;
        for (int i = 0; i < names.size(); ++i) {
            if (names[i].bytes().rfind("border_hint_", 0) != 0) continue;
            ++arrows;
            EXPECT_EQ(names[i], c.arrowPiece);
            EXPECT_EQ(i, HintDialog::kArrowPieces[description->quadrant]);
        }
        EXPECT_EQ(arrows, c.arrowPiece ? 1 : 0) << "the other corners are the frame's own";
        if (c.mode == Kesh::AnchorCenter) {
            // The arrow's tip, 18 units inside the window's corner, is the day's middle.
            EXPECT_FLOAT_EQ(dialog->getX() + 18, c.dayX + 40);
            EXPECT_FLOAT_EQ(dialog->getY() + 18, c.dayY + 30);
        }
        dialog->close();
    }
}

}  // namespace

