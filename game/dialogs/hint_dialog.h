#pragma once
// HintDialog: Lua class "HintDialog" on "DialogEx", created by that name
// through the game's class registry (the blueprint "hint").
//
// The tip window of a hint (see Hints::showHintDialog): its header
// "TIP_HEADER" reads "HINT_TIP" for a tip (with the OK button "button_ok")
// or "HINT_INSTRUCTION", its text "TIP_TEXT" is the text of the hint's id.
// Shown, it sits beside the node the hint points at, with the corner its
// description names (or the one its place suggests) towards it, and the
// hint's id is recorded in the profile so that it is not shown again. It
// is not modal: by its description's flags it takes the mouse events, lets
// those over its targets through, and closes on a click where the flags
// say. Closing records the hint too, plays "hint_close:sound" and runs the
// description's onClose.

#include <memory>

#include "game/dialogs/dialog_ex.h"
#include "game/progress/hint_dialog_description.h"
#include "script/object_factory.h"

class HintDialog : public DialogEx, public HintDialogDescription::Receiver {
public:
    HintDialog();
    void setDescription(const std::shared_ptr<HintDialogDescription>& description) override;
    const std::shared_ptr<HintDialogDescription>& getDescription() const { return description_; }

    void close() override;
    // With the flag to tick them, the living targets' "onTick" runs too.
    void tick(int dt) override;
    // The dialog's layout, then, with a description, its place beside the
    // node it points at.
    void layout() override;
    bool onMouseMove(Kesh::MouseMessageData* mouse) override;
    bool onMouseLeftDown(Kesh::MouseMessageData* mouse) override;
    bool onMouseLeftUp(Kesh::MouseMessageData* mouse) override;
    // Whether a click at the point (in game units) closes the hint.
    bool isClickable(float x, float y);
    // Whether the point counts as the inside of the hint.
    bool isInside(float x, float y) override;

    static void registerLuaClass(Kesh::LuaState* state);

protected:
    void onShow() override;

private:
    bool hasFlag(int flag) const { return description_ && (description_->flags & flag) != 0; }
    // Whether the point is over a living target.
    bool overTarget(float x, float y) const;
    // With the flag to block input: true unless the point is over a target
    // that lets it through (each such target hears it as a move).
    bool passMouseToTargets(Kesh::MouseMessageData* mouse);
    void recordShown() const;
    void place();

    std::shared_ptr<HintDialogDescription> description_;
};
