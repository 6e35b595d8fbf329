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
#include "nodes/task_manager.h"
#include "sprites/label.h"
#include "widgets/button.h"
#include "window/input_messages.h"

namespace {

// A page at (100, 50) with a day of 80 x 60 at (200, 300) on it; a hint
// window of 300 x 200.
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
                                                    int layout = HintDialogDescription::kDefaultLayout) {
        auto description = std::make_shared<HintDialogDescription>();
        description->dialogId = "Intro";
        description->targets.pushBack(Kesh::WeakRef<Kesh::GameNode>(day_));
        description->object = day_;
        description->parent = page_;
        description->flags = flags;
        description->layout = layout;
        description->onClose = [this] { ++finished_; };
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
    EXPECT_EQ(board()->heard, std::vector<std::string>{"Intro hint"});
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
        // above and to its right, (362, 168) to (662, 368).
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
        {2, 200, 300, 262, 300 - 182, 2},
        {3, 200, 300, 200 - 282, 300 - 182, 3},
        // Chosen by the day's place on a 1024 x 768 view.
        {4, 200, 300, 262, 342, 0},
        {4, 900, 700, 900 - 282, 700 - 182, 3},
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
        EXPECT_EQ(description->layout, c.chosen);
        dialog->close();
    }
}

}  // namespace
