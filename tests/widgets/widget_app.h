#pragma once
// The scene tests' application with what the widgets add: the label and
// button classes and an input handler over the game tree.

#include <memory>
#include <string>

#include "graphics/image.h"
#include "nodes/input_handler.h"
#include "resources/resource_factories.h"
#include "resources/resource_manager.h"
#include "scenes/scene_fixture.h"
#include "sprites/label.h"
#include "widgets/button.h"
#include "window/input_messages.h"

namespace WidgetTest {

// A mouse message at x, y (the left button held when leftDown), and a key
// message of a character and key code.
inline Kesh::MouseMessageData mouse(float x, float y, bool leftDown = false) {
    return Kesh::MouseMessageData(x, y, leftDown ? Kesh::MouseButtons::Left : 0, false, 0);
}
inline Kesh::KeyboardMessageData key(int character, int keyCode) {
    return Kesh::KeyboardMessageData(character, keyCode, false, 0, keyCode);
}

// An image of count frames of w x h side by side (sizes only, no texture).
inline std::shared_ptr<Kesh::Image> image(int w, int h, int count) {
    auto img = std::make_shared<Kesh::Image>();
    img->createFrames(count);
    for (int i = 0; i < count; ++i)
        img->frames[i]->setGeometry(Kesh::Rectangle_t<int>(i * w, 0, w, h), Kesh::Point_t<int>(), Kesh::Point_t<int>(),
                                    Kesh::Point_t<int>());
    return img;
}

class WidgetApp : public SceneTest::SceneApp {
public:
    WidgetApp() {
        using namespace Kesh;
        objectFactory->registerNode<Label>("Label");
        objectFactory->registerNode<Button>("Button");
        inputHandler = std::make_shared<InputHandler>(nullptr, gameTree.get());
    }
    ~WidgetApp() override {
        inputHandler.reset();
        resourceManager.reset();
    }

    std::string text(const std::string& expression) { return run("return tostring(" + expression + ")").toString().c_str(); }
    // A node created from the Lua table expression and added to the tree.
    template <typename T>
    T* create(const std::string& table) {
        Kesh::SmartPtr<T> node = objectFactory->createFromTable<T>(run("return " + table));
        if (node) gameTree->addChild(node.get());
        return node.get();
    }
    // The application without its input handler.
    void dropInputHandler() { inputHandler.reset(); }
    // A resource manager over the list file at that path, whose images
    // have no files.
    Kesh::ResourceManager& useResources(const std::string& listFile) {
        KeshTest::registerFilelessImages(*objectFactory);
        resourceManager = std::make_shared<Kesh::ResourceManager>(this);
        resourceManager->addResourceListFile(Kesh::utf8string(listFile));
        resourceManager->loadResourceList();
        return *resourceManager;
    }
};

}  // namespace WidgetTest
