#pragma once
// WhoIsWhoDialog: the gallery of characters beside the menu ("whoiswho"),
// Lua class "WhoIsWhoDialog" on "DialogEx", created by that name through
// the game's class registry. Its setup list "who" names the characters in
// order, each by its "id" (the stem of its texts "WHOISWHO_"id...) and its
// "image". As it shows, each gets a node "node"k holding its portrait (a
// button "button", anchored at its top centre, that takes clicks on its
// width and 140 units down from its top) and its short name
// ("WHOISWHO_"id"_SHORTNAME") 160 below: the first half of the list in an
// upper row at y 453.6, the rest in a lower row at y 785.2, both from x 125
// in steps of 190. A portrait's click fills the detail view: the sprite
// "character" takes its image (and a hit rectangle 100 units wider on
// each side, from 20 above its top, 270 high) and the labels "name", "function",
// "personality1".."personality3", "history" and "extra" its texts. The first
// click sends the rows to the page's edges (the upper 445.6 up, to y 8,
// the lower 390 down, each in 300 to 500 ms with an overshoot), whole on
// the page above and below the card, while "back" fades in and the page's
// "header" and "hint", which the card covers, fade out; they stay so.
// A part the blueprint lacks is skipped with what uses it.

#include "game/dialogs/dialog_ex.h"
#include "script/object_factory.h"

class WhoIsWhoDialog : public DialogEx {
public:
    static constexpr float kRowX = 125, kColumnStep = 190, kUpperY = 453.6f, kLowerY = 785.2f;
    static constexpr float kLowerRowFrom = 700, kUpperRise = 445.6f, kLowerDrop = 390;
    static constexpr int kMinSlideMs = 300, kMaxSlideMs = 500, kBackFadeMs = 500;

    WhoIsWhoDialog();
    // Portrait k's click (k from 0): the rows sent off the first time, then
    // entry k + 1 of "who" in the detail view.
    void showCharacter(int index);
    // The portrait rows away and "back" in, as one scene animation.
    void openDetailView();
    bool isDetailViewOpen() const { return detailViewOpen_; }

    static void registerLuaClass(Kesh::LuaState* state);

protected:
    void onShow() override;

private:
    bool detailViewOpen_ = false;
};
