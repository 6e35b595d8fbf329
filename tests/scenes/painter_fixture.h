#pragma once
// Painters and painted dialogs over a renderer on the software device:
// piece images are small PNG files drawn as rows of letters (one colour a
// letter), listed in the section "ui" of a resource list; painted textures
// are read back as rows of the same letters.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "graphics/image.h"
#include "graphics/renderer_d3d.h"
#include "files/data_manager.h"
#include "modifiers/anim_tree.h"
#include "nodes/game_tree.h"
#include "platform/platform.h"
#include "platform/software_device.h"
#include "resources/png_fixtures.h"
#include "resources/resource_fixture.h"
#include "scenes/dialog.h"
#include "scenes/dialog_painter_ex.h"
#include "scenes/scene_manager.h"
#include "script/lua_binding.h"
#include "window/game_window.h"

namespace PainterTest {

// The letters of the pictures: '.' is transparent black, 'c' and 'r'
// transparent white and red, 'h' half opaque red and 'q' what h blended
// over h gives;
// every other letter an opaque colour.
inline const std::map<char, uint32_t>& palette() {
    static const std::map<char, uint32_t> colours = {
        {'.', 0x00000000u}, {'A', 0xFFFF0000u}, {'B', 0xFF00FF00u}, {'C', 0xFF0000FFu}, {'D', 0xFFFFFF00u},
        {'E', 0xFF00FFFFu}, {'F', 0xFFFF00FFu}, {'G', 0xFF808080u}, {'H', 0xFF800000u}, {'I', 0xFF008000u},
        {'a', 0xFF000080u}, {'b', 0xFF808000u}, {'w', 0xFFFFFFFFu}, {'k', 0xFF000000u}, {'h', 0x80FF0000u},
        {'q', 0xC0FE0000u}, {'c', 0x00FFFFFFu}, {'r', 0x00FF0000u},
    };
    return colours;
}

inline char letterOf(uint32_t argb) {
    for (const auto& [letter, colour] : palette())
        if (colour == argb) return letter;
    return '?';
}

class PainterApp : public ResourceTest::ResourceApp {
public:
    using ResourceApp::ResourceApp;
    void setRenderer(std::shared_ptr<Kesh::Renderer> r) { renderer = std::move(r); }
    void registerWidgetFactories() {
        using namespace Kesh;
        objectFactory->registerShared<DialogPainter>("DialogPainter");
        objectFactory->registerShared<DialogPainterEx>("DialogPainterEx");
        objectFactory->registerNode<Dialog>("Dialog");
        objectFactory->registerNode<Sprite>("Sprite");
    }
    Kesh::ObjectFactory& registry() { return *objectFactory; }

    // The text table, an animation tree and a scene manager whose current
    // scene is a plain scene, shown and active, for what runs under the
    // current scene; closeScene takes them down again (before the
    // application ends).
    Kesh::Scene* openScene() {
        using namespace Kesh;
        dataManager = std::make_shared<DataManager>(objectFactory.get(), luaState.get());
        animTree = std::make_shared<AnimTree>();
        animTree->setRootRecursive(animTree);
        sceneTree = new GameTree(luaState.get());
        sceneManager = std::make_shared<SceneManager>(sceneTree, animTree, luaState.get(), dataManager.get(),
                                                      objectFactory.get());
        SmartPtr<Scene> scene(new Scene(sceneManager.get()));
        sceneManager->addScene("room", scene);
        sceneManager->setNextScene(scene);
        sceneManager->update(16);
        return scene.get();
    }
    void closeScene() {
        sceneManager.reset();
        sceneTree = nullptr;
        animTree.reset();
        dataManager.reset();
    }

private:
    Kesh::SmartPtr<Kesh::GameTree> sceneTree;
};

class PainterFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedCwd_ = Kesh::Platform::GetCurrentDirectory();
        Kesh::Platform::SetCurrentDirectory(dir_.path());
        app_ = std::make_unique<PainterApp>(dir_.path());
        openWindow(320, 240);
        renderer_ = std::make_shared<Kesh::RendererD3D>(app_.get());
        ASSERT_EQ(renderer_->init(), 0);
        app_->setRenderer(renderer_);
        app_->registerImageFactories(renderer_.get());
        app_->registerWidgetFactories();
        run("blueprints = {}");
    }
    void TearDown() override {
        app_->dropResources();
        app_->setRenderer(nullptr);
        app_->setWindow(nullptr);
        renderer_.reset();
        window_.reset();
        app_.reset();
        Kesh::Platform::SetCurrentDirectory(savedCwd_);
    }

    // A window of 320 x 240 pixels showing that many units; the art was
    // made for builtFor (the unit size when 0).
    void openWindow(int unitWidth, int unitHeight, int builtForWidth = 0, int builtForHeight = 0) {
        app_->setWindow(nullptr);
        window_ = Kesh::GameWindowEx::createGameWindow("Painters", app_.get(), "KeshPainterTest", 320, 240, unitWidth,
                                                       unitHeight, builtForWidth ? builtForWidth : unitWidth,
                                                       builtForHeight ? builtForHeight : unitHeight);
        app_->setWindow(window_);
        Kesh::Platform::pumpMessages();
    }

    Kesh::LuaVar run(const std::string& code) { return app_->lua().runString(code.c_str()); }

    // Piece images by id, each a PNG of its rows of letters; extra
    // resource entries (Lua table fields) are listed beside them.
    void pieces(const std::map<std::string, std::vector<std::string>>& images, const std::string& extra = "") {
        std::string list = "resourceList = {\n";
        for (const auto& [id, rows] : images) {
            const int w = int(rows[0].size()), h = int(rows.size());
            std::vector<uint32_t> px;
            for (const std::string& row : rows)
                for (char c : row) px.push_back(palette().at(c));
            dir_.write("p/" + id + ".png", ResourceTest::makeRgbaPng(w, h, px));
            list += "  [\"p/" + id + ".png\"] = { class = \"Image\", id = \"" + id + "\", sections = \"ui\" },\n";
        }
        list += extra + "}\n";
        dir_.write("list.lua", list);
        app_->manager().addResourceListFile("list.lua");
        app_->manager().loadResourceList();
    }

    template <typename T = Kesh::DialogPainter>
    std::shared_ptr<T> painter(const std::string& table) {
        return std::dynamic_pointer_cast<T>(app_->registry().createSharedFromTable(run("return " + table)));
    }

    // The picture of a frame's texture area, one letter a pixel.
    static std::vector<std::string> picture(Kesh::ImageFrame& frame) {
        std::vector<std::string> rows;
        Kesh::ImageData& t = *frame.texture;
        EXPECT_TRUE(t.lock(Kesh::Lockable::kRead));
        for (int y = 0; y < frame.rect.height; ++y) {
            std::string row;
            for (int x = 0; x < frame.rect.width; ++x) {
                uint32_t p = 0;
                std::memcpy(&p, t.getPixels() + (frame.rect.y + y) * t.getPitch() + (frame.rect.x + x) * 4, 4);
                row += letterOf(p);
            }
            rows.push_back(row);
        }
        t.unlock();
        return rows;
    }

    // What the painter paints into a new w x h texture.
    std::vector<std::string> painted(Kesh::AbstractPainter& p, int w, int h) {
        auto image = renderer_->createImage("target", 1, w, h);
        auto frame = image->firstFrame();
        EXPECT_TRUE(p.paint(*frame));
        return picture(*frame);
    }

    KeshTest::TempDir dir_;
    std::string savedCwd_;
    std::unique_ptr<PainterApp> app_;
    std::shared_ptr<Kesh::GameWindowEx> window_;
    std::shared_ptr<Kesh::RendererD3D> renderer_;
};

}  // namespace PainterTest
