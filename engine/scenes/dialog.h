#pragma once
// Kesh::Dialog: a window node that takes input and keeps its components in a
// layer of its own. This is the part of the dialog that scenes build on:
// showing, hiding and closing with their script callbacks ("onShow",
// "onHide", "onClose") and native hooks, and the component layer. Sizing,
// backgrounds and painters come with the interface widgets.

#include "scene/game_node.h"
#include "scene/input_listener.h"
#include "scenes/layer.h"

namespace Kesh {

class SceneManager;

class Dialog : public GameNode, public iInputListener {
public:
    explicit Dialog(SceneManager* manager = nullptr);
    ~Dialog() override;

    // Attaches the component layer when it has no parent, then calls the
    // table's "onShow" and the hook onShow.
    virtual void show();
    // Input off, the table's "onClose", then onClosed.
    virtual void close();
    // Input off, the table's "onHide", then onHidden.
    virtual void hide();
    // Appends node to the component layer; answers it.
    virtual GameNode* addComponent(GameNode* node);

    void reset() override;
    void setup(const LuaVar& table) override;
    LuaVar writeSetup(LuaVar table) override;
    bool isInputListener() const override { return true; }
    void resetInputState() override {}

    // Input off for the dialog and its children, with the input state reset
    // when it was on.
    void switchInputOff() { setInputActive(false); }
    void switchInputOn() { setInputActive(true); }

    Layer* getComponentLayer() const { return componentLayer_.get(); }
    SceneManager* getSceneManager() const { return manager_; }

    // Registers the Lua class "Dialog" on "GameNode" with "addComponent".
    static void registerLuaClass(LuaState* state);

protected:
    virtual void onShow() {}
    virtual void onClosed() {}
    virtual void onHidden() {}

    SceneManager* manager_;
    SmartPtr<Layer> componentLayer_;
};

}  // namespace Kesh
