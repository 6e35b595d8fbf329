#pragma once
// A bare application for the sprite tests: a Lua state with the boot
// scripts, a data manager for the text table, and the script class of the
// node kind under test.

#include <memory>

#include "files/data_manager.h"
#include "graphics/image.h"
#include "script/application.h"
#include "script/lua_state.h"
#include "support/test_support.h"

namespace SpriteFixture {

// A font description of two glyphs ("A" and "B"), 5 x 8 pixels each,
// without images.
inline const char* const kTwoGlyphFont = R"(return { size = 10, maxpadding = 1, lineheight = 12,
    chars = { { c = 65, width = 6, sw = 5, sh = 8 }, { c = 66, width = 6, sw = 5, sh = 8, ix = 1, sx = 5 } } })";

// An image of count frames of 8 x 8 side by side (sizes only, no texture).
inline std::shared_ptr<Kesh::Image> frames(int count) {
    auto img = std::make_shared<Kesh::Image>();
    img->createFrames(count);
    for (int i = 0; i < count; ++i)
        img->frames[i]->setGeometry(Kesh::Rectangle_t<int>(i * 8, 0, 8, 8), Kesh::Point_t<int>(), Kesh::Point_t<int>(),
                                    Kesh::Point_t<int>());
    return img;
}

class ScriptApp : public Kesh::Application {
public:
    explicit ScriptApp(void (*registerClass)(Kesh::LuaState*)) {
        setInstance(this);
        luaState = std::make_shared<Kesh::LuaState>(this);
        luaState->runFile((KeshTest::sourceDir() + "/data/engine/core.lua").c_str(), true, -1.0f);
        dataManager = std::make_shared<Kesh::DataManager>(nullptr, luaState.get());
        registerClass(luaState.get());
    }
    ~ScriptApp() override {
        dataManager.reset();
        luaState.reset();
        setInstance(nullptr);
    }
    Kesh::utf8string getSavedDataDir() override { return Kesh::utf8string(); }
    void openLink(const Kesh::utf8string&, const Kesh::utf8string&, const Kesh::utf8string&) override {}
    Kesh::LuaState& lua() { return *luaState; }
};

}  // namespace SpriteFixture
