#pragma once
// GameplayUnlockedDialog: tells the player, between two shifts, what the
// next shift introduces (Lua class "GameplayUnlockedDialog" on "DialogEx",
// the blueprint "unlocked"). The level sets it up from an entry of its
// "introductions": the "UNLOCK" sprite shows the image "imageId", the
// labels "HEADER", "MESSAGE" and "TIP" the texts of "headerId", "textId"
// and (when it is a string) "subTextId"; a missing child is passed over.
// "BUTTON_OK" fades the dialog out and lets the level go on after the shift
// at once, while the dialog still fades; only its first press counts.

#include "game/dialogs/dialog_ex.h"
#include "game/world/level/level_scene.h"
#include "script/object_factory.h"

class GameplayUnlockedDialog : public DialogEx, public LevelUnlockDialog {
public:
    GameplayUnlockedDialog();
    static void registerLuaClass(Kesh::LuaState* state);
    void setUpFromEntry(const Kesh::LuaVar& entry) override;
    // The dialog fades out, and the current shift level's post-shift
    // starts; once.
    void onOk();

private:
    bool acted_ = false;
};
