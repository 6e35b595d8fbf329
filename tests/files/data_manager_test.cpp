// The data manager: the text table and creating objects from the scripts'
// description tables.

#include <gtest/gtest.h>

#include <memory>

#include "files/data_manager.h"
#include "platform/platform.h"
#include "script/lua_state.h"
#include "script/lua_var.h"
#include "script/object_factory.h"

using namespace Kesh;

namespace {

// Stand-ins for the node classes: a node, a dialog and a scene.
struct TestNode : RefCount {
    explicit TestNode(utf8string c) : cls(std::move(c)) {}
    utf8string cls;
    static int alive;
    TestNode(const TestNode&) = delete;
    ~TestNode() override { --alive; }
};
int TestNode::alive = 0;
struct TestDialog : TestNode {
    using TestNode::TestNode;
};
struct TestScene : TestDialog {
    using TestDialog::TestDialog;
};

template <typename T>
struct TestFactory : Factory {
    explicit TestFactory(const char* n) : name(n) {}
    const char* name;
    int created = 0;
    void registerLua(LuaState*) override {}
    CreatedNode create(const LuaVar&) override {
        ++created;
        ++TestNode::alive;
        return CreatedNode{SmartPtr<RefCount>(new T(name)), nullptr};
    }
};

}  // namespace

TEST(DataManager, TextsWithPlatformFallback) {
    auto state = std::make_shared<LuaState>(nullptr);
    DataManager data(nullptr, state.get());
    EXPECT_FALSE(data.hasText("A"));  // no "texts" table at all
    EXPECT_EQ(data.getText("A").bytes(), "");

    state->runString(
        "texts = { A = 'x', A_WIN = 'y', B_WIN = 'only win', C = 5, D = {}, E = 'plain', E_WIN = 7,"
        " F = 6, F_WIN = 'win after number', [''] = 'empty id' }");
    const struct {
        const char* id;
        bool has;
        const char* text;
    } cases[] = {
        {"A", true, "x"},       {"B", true, "only win"}, {"C", false, ""},
        {"D", false, ""},       {"E", true, "plain"},    {"F", true, "win after number"},
        {"MISSING", false, ""}, {"", true, "empty id"},  {"A_WIN", true, "y"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(data.hasText(c.id), c.has) << c.id;
        EXPECT_EQ(data.getText(c.id).bytes(), c.text) << c.id;
    }

    state->runString("texts = 'not a table'");
    EXPECT_FALSE(data.hasText("A"));
    DataManager none(nullptr, nullptr);
    EXPECT_EQ(none.getText("A").bytes(), "");
}

// A text to be shown that the scripts lack is named once on the debug
// output (stderr) with its id; a text found, the empty id, the quiet
// hasText and a run without scripts say nothing.
TEST(DataManager, AMissingTextIsNamedOnce) {
    auto state = std::make_shared<LuaState>(nullptr);
    DataManager data(nullptr, state.get());
    state->runString("texts = { FOUND = 'here', NUMBER = 5 }");
    Platform::clearDebugOutputRecord();
    const struct {
        const char* id;
        bool named;
    } cases[] = {
        {"NO_SUCH_TEXT", true}, {"NO_SUCH_TEXT", false}, {"NUMBER", true}, {"FOUND", false}, {"", false},
    };
    for (const auto& c : cases) {
        const size_t before = Platform::debugOutputRecord().size();
        data.getText(c.id);
        std::string said;
        for (size_t i = before; i < Platform::debugOutputRecord().size(); ++i) said += Platform::debugOutputRecord()[i];
        EXPECT_EQ(said.find(std::string("\"") + c.id + "\"") != std::string::npos, c.named) << c.id << ": " << said;
        EXPECT_EQ(said.find("texts") != std::string::npos, c.named) << c.id << ": " << said;
    }
    const size_t before = Platform::debugOutputRecord().size();
    EXPECT_FALSE(data.hasText("QUIET"));
    DataManager none(nullptr, nullptr);
    none.getText("NOT_RUNNING");
    EXPECT_EQ(Platform::debugOutputRecord().size(), before);
}

TEST(DataManager, CreatesFromDescriptionsOfTheRightClass) {
    auto state = std::make_shared<LuaState>(nullptr);
    ObjectFactory registry(state.get());
    auto nodes = std::make_shared<TestFactory<TestNode>>("Node");
    auto dialogs = std::make_shared<TestFactory<TestDialog>>("Dialog");
    auto scenes = std::make_shared<TestFactory<TestScene>>("Scene");
    registry.registerFactory("Node", nodes);
    registry.registerFactory("Dialog", dialogs);
    registry.registerFactory("Scene", scenes);
    DataManager data(&registry, state.get());
    state->runString(
        "blueprints = { label = { class = 'Node' }, text = 'Node', classless = { x = 1 } }"
        " dialogs = { menu = { class = 'Dialog' }, plain = { class = 'Node' } }"
        " scenes = { map = { class = 'Scene' }, notAScene = { class = 'Dialog' } }");

    {
        auto label = data.createFromBlueprint<TestNode>("label");
        ASSERT_TRUE(label);
        EXPECT_EQ(label->cls.bytes(), "Node");
        EXPECT_EQ(label->getRefCount(), 1);  // the pointer holds the one reference

        auto menu = data.createDialog<TestDialog>("menu");
        ASSERT_TRUE(menu);
        auto map = data.createScene<TestScene>("map");
        ASSERT_TRUE(map);
        // A scene is also a dialog and a node.
        EXPECT_TRUE(data.createDialog<TestDialog>("menu"));
        EXPECT_EQ(TestNode::alive, 3);
    }
    EXPECT_EQ(TestNode::alive, 0);

    // Objects of the wrong class are made and released at once.
    EXPECT_FALSE(data.createDialog<TestDialog>("plain"));
    EXPECT_FALSE(data.createScene<TestScene>("notAScene"));
    EXPECT_EQ(TestNode::alive, 0);
    const int made = nodes->created + dialogs->created + scenes->created;

    // Nothing is created for a missing name, a value that is not a table,
    // or a table without a class.
    EXPECT_FALSE(data.createFromBlueprint<TestNode>("missing"));
    EXPECT_FALSE(data.createFromBlueprint<TestNode>("text"));
    EXPECT_FALSE(data.createFromBlueprint<TestNode>("classless"));
    EXPECT_FALSE(data.createScene<TestScene>("menu"));
    state->runString("scenes = 5");
    EXPECT_FALSE(data.createScene<TestScene>("map"));
    EXPECT_EQ(nodes->created + dialogs->created + scenes->created, made);
    EXPECT_EQ(TestNode::alive, 0);
}
