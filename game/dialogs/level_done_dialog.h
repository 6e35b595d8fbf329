#pragma once
// LevelDoneDialog: the results of a finished shift (Lua class
// "LevelDoneDialog" on "DialogEx", the blueprint "levelDone"). The level
// gives it the shift's record before it is shown. Shown, its "score" label
// shows the score and its buttons take their parts: "continue" (also the
// Return key) lets the level leave and takes the dialog away; "replay"
// plays the same shift again, and is taken away when the shift was won.
// Shown for a won shift, it checks the trophies a shift's end can award.
// Without a record nothing of this happens.

#include <memory>

#include "game/dialogs/dialog_ex.h"
#include "game/world/level/level_scene.h"
#include "script/object_factory.h"

class LevelDoneDialog : public DialogEx, public LevelResultsDialog {
public:
    LevelDoneDialog();
    static void registerLuaClass(Kesh::LuaState* state);
    void setResults(const std::shared_ptr<EndLevelInfo>& results) override { results_ = results; }
    const std::shared_ptr<EndLevelInfo>& getResults() const { return results_; }

    // The current level leaves, then the dialog goes; nothing without a
    // current shift level.
    void onContinue();
    // The record's shift again, through the scene that shows the level.
    void onReplay();

protected:
    void onShow() override;

private:
    std::shared_ptr<EndLevelInfo> results_;
};
