// The text table of the data manager.

#include <gtest/gtest.h>

#include <memory>

#include "files/data_manager.h"
#include "foundation/lua_state.h"
#include "foundation/lua_var.h"

using namespace Kesh;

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
        {"A", true, "x"},        {"B", true, "only win"},         {"C", false, ""},
        {"D", false, ""},        {"E", true, "plain"},            {"F", true, "win after number"},
        {"MISSING", false, ""},  {"", true, "empty id"},          {"A_WIN", true, "y"},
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
