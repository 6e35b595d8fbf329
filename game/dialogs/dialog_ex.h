#pragma once
// DialogEx: the base of the game's dialogs, Lua class "DialogEx" on
// "Dialog", created by that name through the game's class registry.
//
// Over the engine's dialog it shows with a sound ("dialog_show:sound") and
// darkens what lies beneath (black at half alpha); it fades in over 300 ms
// with its input off (the group "DialogEx.Show", which ends in
// onShowAnimationFinished), and a close of an open dialog calls the
// script's "onClose" and fades it out over the script global
// "dialogFadeTime" ms with "dialog_hide:sound" (the group "DialogEx.Hide"),
// after which it leaves its scene. A dialog closed before it was shown, or
// without animateShowHide, leaves its scene at once.
//
// A press and a release outside close a dialog with closeOnClickOutside
// (the release goes no further) or a popup (the release goes on to what
// lies beneath); a popup is modal only while the cursor is over it. The
// setup's "onClose" may be Lua code text: it is kept in "__onCloseString",
// run with the dialog as self, and what it returns becomes "onClose".
//
// A dialog with fitToScreen fits the screen's shape: its layout draws it
// smaller about its middle where it is taller than the screen, leaving a
// margin of 8 units at the top and the bottom (or wider than the screen),
// and one that does not centre itself (autoCenter) stands with its middle
// at the middle of the screen's height, so that a dialog laid out for the
// full 768 units of a 4:3 screen shows whole on a wider one. A dialog that
// animates its own scale scales to fitScale() in place of 1.
//
// Lua properties (booleans): "doDarkenBackground", "playShowHideSound",
// "popup", "closeOnClickOutside", "fitToScreen", and "doShowAnimation" and
// "doHideAnimation", which both read and write animateShowHide.

#include "modifiers/modifier.h"
#include "scenes/dialog.h"
#include "script/object_factory.h"

namespace Kesh {
class PlayerManager;
class Scene;
}

class DialogEx : public Kesh::Dialog {
public:
    // 2048 x 1536 units, no auto-size, the application's scene manager.
    DialogEx();
    // Stops a show or hide group still held, and removes the dialog's
    // cheats.
    ~DialogEx() override;

    // The engine's close ("onClose" and the close hook); then an open
    // dialog with animateShowHide fades out (Closing), any other leaves its
    // scene at once.
    void close() override;
    // The engine's setup, then "onClose" as code text or a callable.
    void setup(const Kesh::LuaVar& table) override;

    // A popup is modal exactly while the cursor is inside.
    bool onMouseMove(Kesh::MouseMessageData* mouse) override;
    // Notes whether the press fell outside.
    bool onMouseLeftDown(Kesh::MouseMessageData* mouse) override;
    // A release outside after a press outside closes a popup or a dialog
    // with closeOnClickOutside; for the latter (not a popup) it is handled
    // there.
    bool onMouseLeftUp(Kesh::MouseMessageData* mouse) override;
    // The engine's switch; input off also ends a popup's modality.
    void setInputActive(bool value) override;
    // The engine's layout; then, with fitToScreen, the fit to the screen.
    void layout() override;
    // Keys of an open dialog: Escape presses its first shown and enabled
    // button of "button_no", "BUTTON_CANCEL", "close", "button_close" and
    // "BUTTON_CLOSE", else its only one of "button_yes", "button_ok" and
    // "BUTTON_OK" (an answer of OK alone); Return presses "button_yes" or
    // "button_ok". Handled when a button was pressed.
    bool onKeyDown(Kesh::KeyboardMessageData* key) override;

    // Input off, alpha 0, and the fade to 1 over 300 ms in the show group;
    // answers the modifier that then calls onShowAnimationFinished (none
    // without a show group).
    virtual Kesh::ModifierPtr startShowAnimation();
    // The show animation from its start, in a new "DialogEx.Show" group: a
    // show animation still running stops, so that only the new one's end
    // switches the input on.
    void beginShowAnimation();
    // playHideAnimation on a new animation.
    virtual void startHideAnimation();
    // Input on; the show group is let go.
    virtual void onShowAnimationFinished();
    // Input off; the group "DialogEx.Hide" added to animation (a new scene
    // animation when empty) fades the dialog out over "dialogFadeTime" with
    // the hide sound beside it, then takes it out of its scene. Answers the
    // modifier that does that; without any scene animation the dialog
    // leaves its scene at once and the answer is empty.
    Kesh::ModifierPtr playHideAnimation(Kesh::ModifierPtr animation);

    // The script global "dialogFadeTime" in whole milliseconds: a number or
    // a numeric text, truncated, up to the int range; anything else, NaN
    // and less than 0 give 0.
    static int fadeTime();

    bool getPlayShowHideSound() const { return playShowHideSound_; }
    void setPlayShowHideSound(bool value) { playShowHideSound_ = value; }
    bool getDoDarkenBackground() const { return doDarkenBackground_; }
    void setDoDarkenBackground(bool value) { doDarkenBackground_ = value; }
    bool getAnimateShowHide() const { return animateShowHide_; }
    void setAnimateShowHide(bool value) { animateShowHide_ = value; }
    bool getCloseOnClickOutside() const { return closeOnClickOutside_; }
    void setCloseOnClickOutside(bool value) { closeOnClickOutside_ = value; }
    bool isPopup() const { return popup_; }
    void setPopup(bool value) { popup_ = value; }
    bool getPressedOutside() const { return pressedOutside_; }
    bool getFitToScreen() const { return fitToScreen_; }
    void setFitToScreen(bool value) { fitToScreen_ = value; }
    // The part of its own scale that fits the dialog to the screen: 1 where
    // it fits (and without fitToScreen), else the screen's height less the
    // margins (or its width) over the dialog's at the scale it has apart
    // from the fit.
    float fitScale() const;
    const Kesh::ModifierPtr& getShowHideAnimation() const { return showHideAnimation_; }

    // The application's scene manager; null without one.
    static Kesh::SceneManager* appSceneManager();
    // The scene the application's scene manager shows; null without one.
    static Kesh::Scene* appCurrentScene();
    // The application's profile store; null without one.
    static Kesh::PlayerManager* appPlayerManager();
    // Whether the game's texts have that id.
    static bool hasText(const Kesh::utf8string& id);
    // The game window's size in units (1024 x 768 without a window).
    static Kesh::PointF screenSize();
    // The current profile has played the whole game: its unlocked shift
    // lies past the last shift of the last episode.
    static bool gamePlayedThrough();
    static void registerLuaClass(Kesh::LuaState* state);

protected:
    // The show sound, the darkening, and the fade-in in a new scene
    // animation "DialogEx.Show" when animateShowHide is set. Subclasses
    // call it from their own.
    void onShow() override;

private:
    bool playShowHideSound_ = true;
    bool doDarkenBackground_ = true;
    bool animateShowHide_ = true;
    bool closeOnClickOutside_ = false;
    bool popup_ = false;
    bool pressedOutside_ = false;
    bool fitToScreen_ = false;
    // The fit that the scale holds now.
    float appliedFit_ = 1.0f;
    Kesh::ModifierPtr showHideAnimation_;
};
