#pragma once
// HowToPlayDialog: the help page beside the menu ("howtoplay"), Lua class
// "HowToPlayDialog" on "DialogEx", created by that name through the game's
// class registry. As it shows it stacks, in its scroll panel "scroll", one
// item of the blueprint "howtoplay_item" for each text "HOWTOPLAY_"n (n 1
// to 14): its "header" ("HOWTOPLAY_"n"_HEADER") at its top, its "image"
// (the picture n":help") and below that its "text", as wide as the picture;
// 60 units between items, in the middle of the width the panel shows (left
// of its scroll bar, when it has one). Only the texts that overlap the
// panel's visible band are drawn. The page is as high as its list, at most
// the screen's height, and centred on the screen's height; the panel's
// vertical scroll bar runs down its whole height (its track between its
// arrows) and shows while the list is longer than the page. A part the
// blueprints lack is skipped with what uses it.

#include "game/dialogs/dialog_ex.h"
#include "script/object_factory.h"

class HowToPlayDialog : public DialogEx {
public:
    static constexpr int kMaxItems = 14;

    HowToPlayDialog();
    // The texts culled to the panel's visible band.
    virtual void updateTextVisibility();
    void tick(int dt) override;
    // In place of the dialog's layout: the page's height from the list's,
    // centred on the screen's height, and the scroll bar fitted to it.
    void layout() override;

    static void registerLuaClass(Kesh::LuaState* state);

protected:
    void onShow() override;
};
