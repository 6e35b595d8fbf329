// The cheat manager: Control+F8, typed codes with the longest end kept,
// extra characters, activation targets and validity, feedback texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "window/game_window.h"
#include "window/input_messages.h"
#include "core/messages.h"
#include "platform/platform.h"
#include "platform/win32.h"
#include "nodes/cheat_manager.h"
#include "nodes/game_node.h"
#include "nodes/game_tree.h"
#include "nodes/input_handler.h"
#include "nodes/input_listener.h"

using namespace Kesh;

namespace {

// A node that takes input (a scene or a dialog); counts the key presses it
// sees.
class InputNode : public GameNode, public iInputListener {
public:
    explicit InputNode(const char* name) : GameNode(name) {}
    bool isInputListener() const override { return true; }
    bool onKeyDown(KeyboardMessageData*) override {
        ++keys;
        return false;
    }
    int keys = 0;
};

constexpr Platform::UINT kVkF8 = Platform::VK_F1 + 7;

struct FakeScenes : iCheatScenes {
    GameNode* getCheatScene() override { return scene; }
    bool isOpenDialog(GameNode* in, GameNode* node) override {
        return in == scene && std::find(dialogs.begin(), dialogs.end(), node) != dialogs.end();
    }
    GameNode* scene = nullptr;
    std::vector<GameNode*> dialogs;
};

struct Call {
    GameNode* target;
    int value;
    std::string text;
    bool operator==(const Call&) const = default;
};

class CheatTest : public ::testing::Test {
protected:
    CheatTest() : root(new GameTree(nullptr)) {
        scene = new InputNode("scene");
        root->addChild(scene);
        scenes->scene = scene;
        handler = std::make_shared<InputHandler>(nullptr, root.get());
        cheats = std::make_shared<CheatManager>(handler, scenes);
    }

    std::shared_ptr<CheatEntry> add(const char* code, int extra = 0, GameNode* owner = nullptr, int value = 0) {
        auto cheat = std::make_shared<CheatEntry>();
        cheat->code = code;
        cheat->name = code;
        cheat->extraCharacters = extra;
        cheat->userValue = value;
        cheat->owner = owner;
        cheat->handler = [this](GameNode* target, int v, const utf8string& text) {
            calls.push_back({target, v, text.bytes()});
            return true;
        };
        cheats->addCheat(cheat);
        return cheat;
    }

    // Key presses straight to the manager; answers what it answered for each.
    std::vector<bool> press(const std::string& letters) {
        std::vector<bool> taken;
        for (char c : letters) {
            KeyboardMessageData key(static_cast<unsigned char>(c), 0, false, 0, 0);
            taken.push_back(cheats->onKeyDown(&key));
        }
        return taken;
    }
    bool pressKey(int keyCode) {
        KeyboardMessageData key(keyCodeCharacter(keyCode), keyCode, false, 0, keyCode);
        return cheats->onKeyDown(&key);
    }

    SmartPtr<GameTree> root;
    InputNode* scene;
    std::shared_ptr<FakeScenes> scenes = std::make_shared<FakeScenes>();
    std::shared_ptr<InputHandler> handler;
    std::shared_ptr<CheatManager> cheats;
    std::vector<Call> calls;
};

TEST_F(CheatTest, ControlF8AndTypedCodesThroughTheWindow) {
    // The real path: keys on the desktop, the window's key messages, the
    // input handler's pass, the manager in front of the tree.
    MessageSender target;
    auto window = GameWindowEx::createGameWindow("Cheats", &target, "KeshCheatTest", 640, 480, 640, 480, 640, 480);
    auto routed = std::make_shared<InputHandler>(window, root.get());
    target.addListener(routed.get());
    cheats = std::make_shared<CheatManager>(routed, scenes);
    add("money");
    add("more");
    // Keys reach the manager in the handler's next pass: a modifier counts
    // while it is still held then.
    auto keys = [&](std::initializer_list<std::pair<Platform::UINT, bool>> strokes) {
        for (auto [vk, down] : strokes) Platform::injectKey(vk, down);
        Platform::pumpMessages();
        routed->update(16);
    };
    auto controlF8 = [&](int times) {
        Platform::injectKey(Platform::VK_CONTROL, true);
        for (int i = 0; i < times; ++i) {
            Platform::injectKey(kVkF8, true);
            Platform::injectKey(kVkF8, false);
        }
        Platform::pumpMessages();
        routed->update(16);
        keys({{Platform::VK_CONTROL, false}});
    };
    auto type = [&](const char* letters) {
        for (const char* c = letters; *c; ++c) {
            Platform::injectKey(static_cast<unsigned char>(*c - 'a' + 'A'), true);
            Platform::injectKey(static_cast<unsigned char>(*c - 'a' + 'A'), false);
        }
        Platform::pumpMessages();
        routed->update(16);
    };

    type("mo");  // cheat mode is off: the keys go on to the scene
    EXPECT_EQ(scene->keys, 2);
    EXPECT_EQ(cheats->getMode(), CheatManager::Off);
    keys({{kVkF8, true}, {kVkF8, false}});  // F8 alone does nothing
    EXPECT_EQ(cheats->getMode(), CheatManager::Off);

    controlF8(1);
    EXPECT_EQ(cheats->getMode(), CheatManager::TypingCode);
    EXPECT_EQ(cheats->getFeedback(), "Cheat mode ON.");
    const int seen = scene->keys;  // Control and F8 went on to the scene as well
    EXPECT_EQ(seen, 2 + 1 + 2);

    // 'x' falls away (no code begins with it), 'mo' stays.
    type("xmo");
    EXPECT_EQ(cheats->getTyped(), "mo");
    keys({{Platform::VK_SHIFT, true}, {Platform::VK_SHIFT, false}});  // no character: nothing added
    EXPECT_EQ(cheats->getTyped(), "mo");
    EXPECT_EQ(scene->keys, seen);  // every key press was taken
    type("ney");
    EXPECT_EQ(calls, (std::vector<Call>{{scene, 0, "money"}}));
    EXPECT_EQ(cheats->getMode(), CheatManager::Off);
    EXPECT_EQ(cheats->getFeedback(), "Cheat \"money\" activated with \"money\" as extra parameter.");
    EXPECT_EQ(cheats->getTyped(), "");

    // Control+F8 twice: on and off again.
    controlF8(2);
    EXPECT_EQ(cheats->getMode(), CheatManager::Off);
    EXPECT_EQ(cheats->getFeedback(), "Cheat mode OFF.");
    target.removeListener(routed.get());
}

TEST_F(CheatTest, ExtraCharactersReturnAndEscape) {
    add("gold", 3, nullptr, 7);
    add("name", -1);

    cheats->toggleCheatMode();
    press("gold");
    EXPECT_EQ(cheats->getMode(), CheatManager::TypingExtra);
    EXPECT_EQ(cheats->getFeedback(), "Type the 3 extra characters: ");
    press("1a");
    EXPECT_EQ(cheats->getFeedback(), "Type the 3 extra characters: 1a");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(press("X"), std::vector<bool>{true});  // the third character activates it
    EXPECT_EQ(calls, (std::vector<Call>{{scene, 7, "1ax"}}));
    EXPECT_EQ(cheats->getMode(), CheatManager::Off);
    EXPECT_EQ(cheats->getPendingCheat(), nullptr);

    // Open-ended: everything typed after the code, ended with Return.
    calls.clear();
    cheats->toggleCheatMode();
    press("namebob");
    EXPECT_EQ(cheats->getFeedback(), "Type some extra characters: bob");
    EXPECT_TRUE(pressKey(KeyCode::Return));
    EXPECT_EQ(calls, (std::vector<Call>{{scene, 0, "bob"}}));
    EXPECT_EQ(cheats->getMode(), CheatManager::Off);

    // Return while typing a code, and Escape while typing extras, cancel.
    calls.clear();
    for (int cancelKey : {int(KeyCode::Return), int(KeyCode::Escape)}) {
        cheats->toggleCheatMode();
        press(cancelKey == KeyCode::Return ? "go" : "gol" "d1");
        EXPECT_TRUE(pressKey(cancelKey));
        EXPECT_EQ(cheats->getMode(), CheatManager::Off);
        EXPECT_EQ(cheats->getTyped(), "");
        EXPECT_EQ(cheats->getPendingCheat(), nullptr);
        EXPECT_EQ(cheats->getFeedback(), "Cheat canceled.");
    }
    EXPECT_TRUE(calls.empty());

    // Cheat mode off: nothing is taken, Return and Escape included.
    EXPECT_EQ(press("gold"), std::vector<bool>(4, false));
    EXPECT_FALSE(pressKey(KeyCode::Return));
    EXPECT_FALSE(pressKey(KeyCode::Escape));
    EXPECT_TRUE(calls.empty());
}

TEST_F(CheatTest, TargetsAndValidity) {
    auto* dialog = new InputNode("dialog");
    scene->addChild(dialog);
    auto* otherScene = new InputNode("other");
    root->addChild(otherScene);
    add("dlg", 0, dialog);
    add("scn", 0, scene);
    add("oth", 0, otherScene);
    auto* doomed = new InputNode("doomed");
    root->addChild(doomed);
    add("gone", 0, doomed);
    root->removeChild(doomed);  // the owner goes: the cheat acts on the scene

    struct Case {
        const char* what;
        const char* code;
        bool dialogOpen, dialogInput;
        GameNode* target;  // null: not valid here
    };
    const Case cases[] = {
        {"open dialog that takes input", "dlg", true, true, dialog},
        {"dialog not open in the scene", "dlg", false, true, nullptr},
        {"open dialog with its input off", "dlg", true, false, nullptr},
        {"the scene itself", "scn", true, true, scene},
        {"another scene", "oth", true, true, nullptr},
        {"owner gone", "gone", true, true, scene},
    };
    for (const Case& c : cases) {
        calls.clear();
        scenes->dialogs = c.dialogOpen ? std::vector<GameNode*>{dialog} : std::vector<GameNode*>{};
        dialog->setSelfInputActive(c.dialogInput);
        cheats->toggleCheatMode();
        press(c.code);
        EXPECT_EQ(cheats->getMode(), CheatManager::Off) << c.what;
        if (c.target) {
            EXPECT_EQ(calls, (std::vector<Call>{{c.target, 0, c.code}})) << c.what;
        } else {
            EXPECT_TRUE(calls.empty()) << c.what;
            EXPECT_EQ(cheats->getFeedback(), utf8string("Cheat \"") + c.code + "\" not valid here.") << c.what;
        }
    }

    // Cheats leave with their owner.
    EXPECT_EQ(cheats->getCheats().size(), 4);
    cheats->removeCheats(dialog);
    cheats->removeCheats(nullptr);  // removes nothing
    EXPECT_EQ(cheats->getCheats().size(), 3);
    calls.clear();
    cheats->toggleCheatMode();
    press("dl");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(cheats->getTyped(), "");  // no code begins with it any more
}

TEST_F(CheatTest, HandlersMayChangeTheCheatsAndTheManagerLeavesTheHandler) {
    // A handler that registers and removes cheats while the codes are matched.
    auto first = add("aa");
    first->handler = [this](GameNode* target, int, const utf8string& text) {
        calls.push_back({target, 0, text.bytes()});
        cheats->removeCheats(scene);
        add("bb");
        return true;
    };
    add("aa", 0, scene);  // the same code: the first one empties the typed text
    cheats->toggleCheatMode();
    press("aa");
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(cheats->getCheats().size(), 2);

    // Upper-case codes are typed in lower case.
    add("ZAP");
    cheats->toggleCheatMode();
    press("zap");
    EXPECT_EQ(calls.back().text, "zap");

    // Gone: the manager has left the input handler.
    CheatManager* raw = cheats.get();
    cheats.reset();
    (void)raw;
    handler->onMessage(Message(MessageId::KeyDown, std::make_shared<KeyboardMessageData>('A', 0, false, 0, 0)));
    EXPECT_EQ(handler->getQueuedCount(), 1);
    handler->update(16);
    EXPECT_EQ(handler->getQueuedCount(), 0);
    EXPECT_EQ(scene->keys, 1);
}

}  // namespace
