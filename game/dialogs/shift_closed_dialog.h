#pragma once
// ShiftClosedDialog: the notice that the shift has closed ("shift_close"),
// Lua class "ShiftClosedDialog" on "DialogEx", created by that name
// through the game's class registry.
//
// Shown, its plate "back" and its caption "level_closed" (sprites) zoom in
// from twice their size and nothing, hold, swell a little and shrink away,
// while the sting "qx_sting_dayend:sound" plays ("qx_sting_ilvara:sound"
// when the shift is played in a guest room) and the music is turned down to
// 0.2 for a while. The times come from the dialog's own table, read at each
// show, in whole milliseconds: "initDelay" (before anything moves),
// "textDelay" (the caption after the plate), "appearDuration",
// "showDuration" and "removeDuration"; a value that is no number reads as
// 0, a negative one as 0. The dialog leaves its scene 1000 ms after the
// plate has gone. It takes no input (play goes on beneath it), shows
// without the dialogs' sound, darkening and fade, and is never closed.
//
// The music comes back to full volume 2500 ms after it was turned down
// even when the notice or its scene is gone by then: that part runs in the
// application's animation tree, not in the scene's.

#include "game/dialogs/dialog_ex.h"
#include "script/object_factory.h"

class ShiftClosedDialog : public DialogEx {
public:
    // The music's level while the notice shows, and how long it stays
    // there after its fade down has started.
    static constexpr float kDuckedMusicVolume = 0.2f;
    static constexpr int kDuckFadeMs = 1000;
    static constexpr int kDuckHoldMs = 2500;
    static constexpr int kRestoreFadeMs = 1500;
    // How long the dialog stays after the plate has gone.
    static constexpr int kRemoveAfterMs = 1000;

    ShiftClosedDialog();
    static void registerLuaClass(Kesh::LuaState* state);

    // One of the timing keys of the dialog's table, in whole milliseconds.
    int timing(const char* key);

protected:
    void onShow() override;

private:
    void playSting();
    // Turns the music down after delay ms and back up later, in the
    // application's animation tree.
    static void duckMusic(int delay);
};
