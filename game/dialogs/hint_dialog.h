#pragma once
// HintDialog: Lua class "HintDialog" on "DialogEx", created by that name
// through the game's class registry (the blueprint "hint").
//
// The tip window of a hint (see Hints::showHintDialog): its header
// "TIP_HEADER" reads "HINT_TIP" for a tip (with the OK button "button_ok")
// or "HINT_INSTRUCTION" (the button hidden), its text "TIP_TEXT" is the
// text of the hint's name, 260 units narrower than the window; the window
// is as high as the text plus 350 units, plus the button's height and 30
// for a tip, with the button 180 units above its bottom edge.
//
// Shown, it sits beside the node the hint points at (its anchor node, in
// the space of its reference node), with the corner its description names
// (or the one its place suggests) towards it; when the window fits on the
// screen that way, the frame's piece in that corner becomes the arrow
// ("border_hint_top_left_arrow" and so on), otherwise it sits at the point
// itself without an arrow. The hint's name is recorded in the profile so
// that it is not shown again, and unless its description says otherwise
// the current level is paused until the hint is hidden (that same level is
// released then, and only when this hint paused it).
//
// It is not modal: by its description's flags it takes the mouse events,
// lets those over its click node (or targets) through, shows the hand
// cursor over where a click closes it, and closes there. Closing records
// the hint too and runs the description's onClosed; "hint_close:sound"
// plays at the close, or at the hide for a hint that paused a level.

#include <memory>

#include "game/dialogs/dialog_ex.h"
#include "game/progress/hint_dialog_description.h"
#include "script/object_factory.h"
#include "window/cursor.h"

class BaseLevel;

class HintDialog : public DialogEx, public HintDialogDescription::Receiver {
public:
    // Added to the text's height for the window's height.
    static constexpr float kBaseHeight = 350;
    // Its node name, unless its blueprint names it otherwise.
    static constexpr const char* kName = "DIALOG_HINT";
    // The OK button's y is the window's height less this.
    static constexpr float kOkButtonFromBottom = 180;
    // The text is this much narrower than the window.
    static constexpr float kTextMargin = 260;
    // The corner pieces of the frame that carry the arrow, by quadrant, and
    // their places among the painter's pieces.
    static const char* const kArrowImages[4];
    static const int kArrowPieces[4];

    HintDialog();
    ~HintDialog() override;
    void setDescription(const std::shared_ptr<HintDialogDescription>& description) override;
    const std::shared_ptr<HintDialogDescription>& getDescription() const { return description_; }

    void close() override;
    // The hand cursor where the cursor is over the clickable area; with the
    // flag to tick them, the living targets' "onTick" runs too.
    void tick(int dt) override;
    // The dialog's layout; then, once its text is known, the window's
    // height from the text and its place beside what it points at.
    void layout() override;
    bool onMouseMove(Kesh::MouseMessageData* mouse) override;
    bool onMouseLeftDown(Kesh::MouseMessageData* mouse) override;
    bool onMouseLeftUp(Kesh::MouseMessageData* mouse) override;
    void resetInputState() override;
    // Whether a click at the point (in game units) closes the hint.
    bool isClickable(float x, float y);
    // Whether the point counts as the inside of the hint.
    bool isInside(float x, float y) override;
    // The painter's pieces back to the setup's "painter"."images".
    void restorePainterImages();

    const Kesh::CursorRequest& getCursorRequest() const { return cursorRequest_; }
    // The level this hint paused (until it is hidden); null when none.
    BaseLevel* getPausedLevel() const;

    static void registerLuaClass(Kesh::LuaState* state);

protected:
    void onShow() override;
    void onHide() override;

private:
    bool hasFlag(int flag) const { return description_ && (description_->flags & flag) != 0; }
    // The click node while it lives.
    Kesh::SmartPtr<Kesh::GameNode> clickNode() const;
    // Whether the point is over a living target.
    bool overTarget(float x, float y) const;
    // With the flag to block input: true unless the point is over the click
    // node (or, without one and with the flag to pass, a target); each of
    // those hears the event as a move.
    bool passMouseToTargets(Kesh::MouseMessageData* mouse);
    void recordShown() const;
    void place();

    std::shared_ptr<HintDialogDescription> description_;
    Kesh::CursorRequest cursorRequest_;
    // Remembered at show: the level is released at hide even when the
    // current level has changed in between, and only when it was paused.
    Kesh::WeakRef<BaseLevel> pausedLevel_;
    bool paused_ = false;
};
