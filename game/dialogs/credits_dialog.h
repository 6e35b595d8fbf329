#pragma once
// CreditsDialog: the game's credits, Lua class "CreditsDialog" on
// "DialogEx", created by that name through the game's class registry from
// the dialog blueprint "credits". As it shows it fills its scroll panel
// "labels" with a centred column: for each section i (0..49) whose text
// "CREDITS"i exists, a header and the names "CREDITS"i"_"j (0..49), spaced
// by the setup's "startSpacing", "preNameSpacing", "nameSpacing",
// "postNameSpacing" and "postHeadSpacing" (each line's top at least 8 units
// below the bottom of the line before), then the thanks
// ("CREDITS_THANKS_1") and a closing line ("TEXT_COPYRIGHT", else
// "CREDITS_THANKS_2"). The labels take the setups "topHeaderSetup" (section
// 1), "headerSetup" and "nameSetup", or their "allDone..." forms once the
// whole game is played; a "version" label shows the build's version.
//
// After "startDelay" ms the column scrolls up by itself (0.02 of its range
// a second, not while the player drags it); "endDelay" ms after it has
// reached its end the player has seen the credits ("hasSeenCredits") and
// the dialog closes; a release of the mouse closes it at once (unless
// "noClickDelay" is set). Labels off the screen are hidden.
//
// The finale (makeFinaleCreditsDialog, or the Lua method of that name)
// scrolls more slowly at the right of the screen, takes no input, and
// once it is over and the global "canShowCreditsDialog" is true fades
// over to an end panel ("kader" with "end_text", "facebook_post", the
// Facebook buttons "button_like" and "button_share" while "doFacebook"
// allows them, and "button_continue", which closes the dialog).

#include "core/kesh_vector.h"
#include "game/dialogs/dialog_ex.h"
#include "script/object_factory.h"

namespace Kesh {
class Label;
class ScrollPanel;
class Sprite;
}  // namespace Kesh

class CreditsDialog : public DialogEx {
public:
    static constexpr int kMaxSections = 50;
    static constexpr float kScrollSpeed = 0.02f, kFinaleScrollSpeed = 0.012f;

    CreditsDialog();
    // Cancels the scroll and the fade to the end panel.
    ~CreditsDialog() override;

    void makeFinaleCreditsDialog() { isFinale_ = true; }
    bool isFinale() const { return isFinale_; }
    float getScrollSpeed() const { return scrollSpeed_; }
    int getStartDelay() const { return startDelay_; }
    int getEndDelay() const { return endDelay_; }
    Kesh::ScrollPanel* getLabelsPanel() const { return labelsPanel_.get(); }
    const Kesh::KeshVector<Kesh::SmartPtr<Kesh::Label>>& getCreditLabels() const { return creditLabels_; }
    Kesh::Sprite* getEndPanelHolder() const { return endPanelHolder_.get(); }

    // Hides the labels off the screen, counts the delays down, scrolls,
    // closes at the end (the finale: fades to its end panel).
    void tick(int dt) override;
    // The dialog's layout, then the panel as wide as the screen (the
    // finale's 1400 at the right) and as high; the "version" label in the
    // screen's bottom right corner, clear of the column. A window of another
    // height moves the column's lines by as much as its bottom moved.
    void layout() override;
    // A release closes the plain credits; handled in every case.
    bool onMouseLeftUp(Kesh::MouseMessageData* mouse) override;

    static void registerLuaClass(Kesh::LuaState* state);

protected:
    void onShow() override;

private:
    // The width the column's lines may take: as wide as the room either side
    // of the column's middle on the screen allows, less a margin.
    float columnWidth();
    // A label of the column at (0, y), added to the panel's content, its
    // lines no wider than columnWidth (longer ones wrap).
    Kesh::Label* addLabel(float y, const Kesh::utf8string& text, const Kesh::LuaVar& setup, bool white, int anchor,
                          bool centred);
    void buildLabels();
    bool atTheEnd() const;
    void buildEndPanel();
    // The end panel's holder on the middle of the window (at each show and
    // layout: the window may change its shape meanwhile); "kader" stands at
    // the holder's place.
    void placeEndPanel();
    void showEndPanel();
    void setSeenCredits();
    // "button_continue" becomes a plain CONTINUE button.
    void plainContinue();
    void onLikeClicked();
    void onShareClicked();
    // Ends a finished shift's story animations, then closes.
    void onContinueClicked();

    Kesh::SmartPtr<Kesh::ScrollPanel> labelsPanel_;
    Kesh::KeshVector<Kesh::SmartPtr<Kesh::Label>> creditLabels_;
    Kesh::SmartPtr<Kesh::Sprite> endPanelHolder_;
    int noClickDelay_ = 0;
    int startDelay_ = 0;
    int endDelay_ = 0;
    bool isFinale_ = false;
    float scrollSpeed_ = kScrollSpeed;
    // The window's height the column's lines stand for.
    float builtHeight_ = 0;
};
