#pragma once
// Kesh::Dialog: the engine's window node, the base of scenes and of the
// game's dialogs. A sprite that takes input, keeps its components in a
// layer of its own (components that are buttons send their clicks to the
// dialog as commands), draws a translucent cover over the whole screen
// beneath itself (the modal cover), shows a background that is a plain
// image or one painted to its size by a painter, centres itself on the
// screen, and raises "onShow", "onClose", "onHide" and the mouse events of
// its own area on its script table.
//
// The order of show, close and hide, the states they leave and the hooks
// they call are what subclasses build on: show sizes and centres the
// dialog, switches its components' input on, raises "onShow", becomes
// Open, calls onShow and lays the subtree out; close and hide become
// Closed, switch the components' input off, raise their event and call
// their hook. None of them detaches the dialog: its scene (or a subclass)
// does.
//
// Input: a new dialog takes input itself, none for its components, and is
// modal (while it is in the tree and visible, nothing beneath it takes
// input), so a dialog that was never shown already blocks what lies under
// it; show switches its components on.

#include <memory>

#include "graphics/color.h"
#include "nodes/input_listener.h"
#include "scenes/abstract_painter.h"
#include "scenes/layer.h"
#include "sprites/sprite.h"

namespace Kesh {

class SceneManager;

enum class DialogState { Created = 0, Open = 1, Closing = 2, Closed = 3 };

class Dialog : public Sprite, public iInputListener {
public:
    explicit Dialog(SceneManager* manager = nullptr);
    ~Dialog() override;

    // Attaches the component layer when it has no parent; takes the
    // background named by the table's "__background" (sizing the dialog to
    // it unless the table's "autoSize" is false); centres the dialog (and,
    // with a true "centerOnScreen" in the table, centres its scaled size);
    // components' input on; "onShow"; Open; onShow; then every node of the
    // subtree, the dialog first, gets its layout.
    virtual void show();
    // Whether the "onShow" of another dialog of the same blueprint as this
    // one (of its name, or made from the same setup table) is running: a
    // dialog of its blueprint opened from there would open another without
    // end.
    bool isShowingAnother() const;
    // Closed; components' input off; "onClose"; onClose. A close while
    // one runs (from "onClose" or onClose) does nothing.
    virtual void close();
    bool isCloseRunning() const { return closeRunning_; }
    // Closed; components' input off; "onHide"; onHide.
    virtual void hide();
    // With a painter: paints a new background when the painter is dirty or
    // the painted image no longer has the dialog's size.
    virtual void updateBackground();
    // Appends node to the component layer; with connect, every button of
    // its subtree without an "onClick" of its own sends its clicks to this
    // dialog as commands (its node name): the dialog's "handleCommand",
    // then the native handleCommand. Answers the node.
    virtual GameNode* addComponent(GameNode* node, bool connect = true);
    // The scene that lists the dialog removes it: the one it is shown in,
    // else the scene manager's scene shown (the transition itself while
    // one runs) or the transition's target; when none lists it, the scene
    // shown hides it and marks it obsolete, unless it is obsolete already.
    virtual void removeFromScene();

    // The sprite's reset; input flags true, true, not modal; no centring,
    // enlarging on, sizes not requested, no cover, no painter. The state,
    // the centre offsets, roundAllPositions and the components stay.
    void reset() override;
    // "painter", the sprite's and the input listener's setup, the
    // component layer attached, then "components", "autoCenter",
    // "autoEnlarge", "coverColor", "background", "roundAllPositions",
    // "minWidth", "minHeight" and the callbacks "onShow", "onClose" and
    // "onHide".
    void setup(const LuaVar& table) override;
    // The script's "layout"; positions rounded when asked; the size
    // applied again; centred.
    void layout() override;
    // The sprite's keys, then "autoCenter" (when set), "autoEnlarge" (when
    // cleared) and "coverColor" (when any component is not 0).
    LuaVar writeSetup(LuaVar table) override;
    using iInputListener::writeSetup;
    // The background brought up to date, the cover over the whole screen
    // (when its alpha is above 0), then the dialog as a sprite.
    void draw(Graphics* graphics) override;
    bool isInputListener() const override { return true; }
    void resetInputState() override {}
    // The requested width: stored, fitted by the painter when enlarging is
    // on, then the sprite's width. Asking for the width already requested
    // does nothing.
    void setWidth(float w) override;
    void setHeight(float h) override;

    // Mouse events of the dialog's own: each raises its script event with
    // x, y, the double-click flag and the message's origin. Only a left
    // press inside the dialog is consumed.
    bool onMouseMove(MouseMessageData* mouse) override;
    bool onMouseLeftDown(MouseMessageData* mouse) override;
    bool onMouseLeftUp(MouseMessageData* mouse) override;
    bool onMouseRightDown(MouseMessageData* mouse) override;
    bool onMouseRightUp(MouseMessageData* mouse) override;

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

    // Input off (or on) for the dialog and its children, with the input
    // state reset when it goes off.
    void switchInputOff() { setInputActive(false); }
    void switchInputOn() { setInputActive(true); }

    // Replaces the painter; a new one is marked dirty. The size stays.
    void setPainter(std::shared_ptr<AbstractPainter> painter);
    const std::shared_ptr<AbstractPainter>& getPainter() const { return painter_; }
    DialogState getDialogState() const { return dialogState_; }
    void setDialogState(DialogState state) { dialogState_ = state; }
    Layer* getComponentLayer() const { return componentLayer_.get(); }
    SceneManager* getSceneManager() const { return manager_; }
    bool isAutoCenter() const { return autoCenter_; }
    // Stores the flag only: the dialog does not move.
    void setAutoCenter(bool value) { autoCenter_ = value; }
    bool isAutoEnlarge() const { return autoEnlarge_; }
    // A change applies the current size again (not fitted again).
    void setAutoEnlarge(bool value);
    bool getRoundAllPositions() const { return roundAllPositions_; }
    float getMinWidth() const { return minWidth_; }
    float getMinHeight() const { return minHeight_; }
    // Store the offset, then centre.
    void setDialogCenterOffsetX(float value);
    void setDialogCenterOffsetY(float value);
    const Color& getCoverColor() const { return coverColor_; }

    // Registers the Lua class "Dialog" on "Sprite" with its members.
    static void registerLuaClass(LuaState* state);

protected:
    virtual void onShow() {}
    virtual void onClose() {}
    virtual void onHide() {}

    // The components of the setup table's "components", each created
    // through the class registry after its "setup" inheritance is
    // expanded, under the guards of the children (GameNode::setup).
    void addComponents(const LuaVar& table);
    // The setup's "painter": a painter object, a setup table, the name of a
    // "blueprints" entry; anything else clears the painter.
    void setupPainter(const LuaVar& value);

    SceneManager* manager_;
    DialogState dialogState_ = DialogState::Created;
    bool closeRunning_ = false;
    Color coverColor_{0, 0, 0, 0};
    float minWidth_ = -1;
    float minHeight_ = -1;
    float centerOffsetX_ = 0;
    float centerOffsetY_ = 0;
    bool autoCenter_ = false;
    bool autoEnlarge_ = true;
    bool roundAllPositions_ = false;
    std::shared_ptr<AbstractPainter> painter_;
    SmartPtr<Layer> componentLayer_;
    LuaVar setupTable_;  // the table the dialog was set up from
};

// Sets the position rounding flag on the node, when it is a sprite, and on
// every sprite under it.
void roundAllPositions(GameNode* node);

}  // namespace Kesh
