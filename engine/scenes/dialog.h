#pragma once
// Kesh::Dialog: a window node that takes input and keeps its components in a
// layer of its own. This is the part of the dialog that scenes build on:
// showing, hiding and closing with their script callbacks ("onShow",
// "onHide", "onClose") and native hooks; the component layer, whose
// components send their commands to the dialog; a background image named
// by the setup's "background"; centring on the screen and scaling to cover
// it. Painters, the modal cover's drawing and the dialog's own mouse events
// come with the interface widgets.

#include "graphics/color.h"
#include "nodes/input_listener.h"
#include "scenes/layer.h"
#include "sprites/sprite.h"

namespace Kesh {

class SceneManager;

class Dialog : public Sprite, public iInputListener {
public:
    explicit Dialog(SceneManager* manager = nullptr);
    ~Dialog() override;

    // Attaches the component layer when it has no parent, sets the
    // background image, centres the dialog, then calls the table's "onShow"
    // and the hook onShow.
    virtual void show();
    // Input off, the table's "onClose", then onClosed.
    virtual void close();
    // Input off, the table's "onHide", then onHidden.
    virtual void hide();
    // Appends node to the component layer; with connect, every node of its
    // subtree that has no command callback sends its commands to this
    // dialog. Answers the node.
    virtual GameNode* addComponent(GameNode* node, bool connect = true);

    // The sprite's reset, then the input flags and the dialog's own fields
    // (no centring, no centre offsets, no cover, sizes not requested).
    void reset() override;
    // The sprite's and the input listener's setup, then "components",
    // "autoCenter", "autoEnlarge", "coverColor", "background",
    // "roundAllPositions", "minWidth", "minHeight" and the callbacks
    // "onShow", "onClose" and "onHide".
    void setup(const LuaVar& table) override;
    // The sprite's keys, then "autoCenter" (when set), "autoEnlarge" (when
    // cleared) and "coverColor" (when any component is not 0).
    LuaVar writeSetup(LuaVar table) override;
    bool isInputListener() const override { return true; }
    void resetInputState() override {}

    // With autoCenter, places the dialog in the middle of the game window's
    // unit area (plus the centre offsets); nothing otherwise.
    void centerOnScreen();
    // Places a w x h area in the middle of the unit area, rounded down;
    // nothing when either is 0 or there is no window.
    void centerScaledOnScreen(float w, float h);
    // Scales the dialog uniformly so that it covers the window: the larger
    // of window width / width and window height / height, in game units.
    // Nothing while the width or the height is 0 or there is no window.
    void scaleToFillScreen();

    // Input off for the dialog and its children, with the input state reset
    // when it was on.
    void switchInputOff() { setInputActive(false); }
    void switchInputOn() { setInputActive(true); }

    Layer* getComponentLayer() const { return componentLayer_.get(); }
    SceneManager* getSceneManager() const { return manager_; }
    bool isAutoCenter() const { return autoCenter_; }
    void setAutoCenter(bool value) { autoCenter_ = value; }
    bool isAutoEnlarge() const { return autoEnlarge_; }
    // A change applies the current size again.
    void setAutoEnlarge(bool value);
    bool getRoundAllPositions() const { return roundAllPositions_; }
    float getMinWidth() const { return minWidth_; }
    float getMinHeight() const { return minHeight_; }
    // The requested size: stored, then the sprite's size.
    void setMinWidth(float value);
    void setMinHeight(float value);
    void setDialogCenterOffsetX(float value);
    void setDialogCenterOffsetY(float value);
    const Color& getCoverColor() const { return coverColor_; }

    // Registers the Lua class "Dialog" on "Sprite" with its members.
    static void registerLuaClass(LuaState* state);

protected:
    virtual void onShow() {}
    virtual void onClosed() {}
    virtual void onHidden() {}

    // The components of a setup's "components" table, each created through
    // the class registry after its "setup" inheritance is expanded.
    void addComponents(const LuaVar& list);

    SceneManager* manager_;
    Color coverColor_{0, 0, 0, 0};
    float minWidth_ = -1;
    float minHeight_ = -1;
    float centerOffsetX_ = 0;
    float centerOffsetY_ = 0;
    bool autoCenter_ = false;
    bool autoEnlarge_ = true;
    bool roundAllPositions_ = false;
    SmartPtr<Layer> componentLayer_;
};

}  // namespace Kesh
