#pragma once
// MenuDialog: the game's menu, Lua class "MenuDialog" on "DialogEx",
// created by that name through the game's class registry from the dialog
// blueprint "main_menu". It is a side panel at the left edge of the screen
// with a column of buttons: the menu is W units wide (the blueprint's
// width, 2048 unless it says otherwise), and while it is open only its
// right `panelWidth` units lie on the screen. Its creator fills it with
// the map's buttons or the shift's, then adds it to the scene, which shows
// it: the panel's background ("background_side:menu", continued to the
// left by "background_strip:menu") and the close button
// ("button_menu-close:menu") are made then, and the menu slides in over
// "dialogFadeTime" ms unless showInstantly places it at once.
//
// A click on a button is its name as a command: "close" slides the menu out
// and takes it away; "map" and "try_again" ask ("GOTO_MAP", "RETRY_LEVEL")
// and then leave the shift for the map or play it again, through the scene
// (an iShiftScene); "exit" asks the scene to quit (its quit request);
// "like" and "moregames" open their web pages ("facebookLikeURL",
// "moreGamesURL"); "settings", "howtoplay", "whoiswho", "patients" and
// "playmusic" open the dialog of that name beside the panel. The column
// always offers "howtoplay", "settings", "whoiswho" (and on the map
// "credits"): one whose dialog the game has no blueprint for opens nothing,
// and its switch unchecks at the next frame. The menu
// is modal on the map (while the scene holds the "map_overlay") and not
// during a shift.
//
// "credits" on the map: once the whole game is played, the final story
// ("ep6_10_end_wing" of "script/animations/ep6_anim.lua") plays in its
// scene; else the "credits" dialog opens in the middle of the screen, the
// menu slides out of view (it stays open), the overlay's heroine fades out
// and a copy of its "logo" travels into the credits' "labels" panel. When
// the credits close ("credits_end") everything comes back and the overlay
// zooms in again. On the map the overlay's plate with its greeting and
// controls fades out while the menu stands over it, which would cut them
// at its panel's edge, and back in as the menu closes. The close button is hidden meanwhile. During a shift,
// "like" carries a callout ("fb_callout") with one of three incentive texts
// until the player has clicked it once.


#include <functional>

#include "core/kesh_vector.h"
#include "game/dialogs/dialog_ex.h"
#include "script/object_factory.h"

namespace Kesh {
class Button;
class Scene;
}  // namespace Kesh

class iShiftScene;

class MenuDialog : public DialogEx {
public:
    static constexpr float kPanelWidth = 623.0f;
    static constexpr int kSlideOutMs = 300;

    MenuDialog();
    ~MenuDialog() override;

    // The map's column: "howtoplay", "settings", "whoiswho" (switches),
    // "credits", "playmusic" once the whole game is played, "moregames" (a switch)
    // when the global "doMoreGames" is true, and "exit".
    void addMapButtons();
    // The shift's column: "map", "try_again", "howtoplay", "settings",
    // "whoiswho" (switches), and "like" while the Facebook functions are on.
    void addGameButtons();
    // A switch of radio group 1 set up from a copy of setups.txt_swtch, or a
    // button set up from a copy of setups.txt_btn, with the image
    // "button_wide:default" ("button_facebook:menu" for "like"), the text
    // "BUTTON_" + the name in capitals, anchored at its centre, named name,
    // and added to the column.
    Kesh::Button* addButton(const Kesh::utf8string& name, bool asSwitch);

    bool getShowInstantly() const { return showInstantly_; }
    void setShowInstantly(bool value) { showInstantly_ = value; }
    const Kesh::KeshVector<Kesh::SmartPtr<Kesh::Button>>& getButtons() const { return buttons_; }
    Kesh::Dialog* getSubDialog() const { return subDialog_.get(); }
    float getSlideTarget() const { return slideTarget_; }

    void handleCommand(const Kesh::utf8string& command, Kesh::GameNode* sender) override;
    // While no dialog is open beside the panel, the switches are unchecked.
    void tick(int dt) override;
    // The dialog's layout, then the column: centred on the panel, the first
    // button 200 units below the top and the last 250 above the bottom,
    // unless that leaves less than 16 units between two buttons: on a
    // screen that low the column keeps that spacing about the same middle.
    // The dialog beside the panel is placed again (placeSubDialog), now and
    // at the next tick, after its own layout.
    void layout() override;
    // The dialog's close; the dialog beside the panel fades out.
    void close() override;
    // Input off; the menu slides out in 300 ms and then leaves its scene.
    void startHideAnimation() override;

    // Moves the menu's x there over "dialogFadeTime" ms; nothing when x is
    // already the target.
    void slideTo(float x);
    // The open position: the panel at the left edge of the screen.
    void slideOpen();
    // The dialog of that name beside the panel, the menu sliding right so
    // that it lies at the left edge; nothing while the scene holds one of
    // that name, or when the game has no such blueprint.
    void openSubDialog(const Kesh::utf8string& name);
    // The dialog beside the panel fades out and leaves its scene.
    void closeSubDialog();
    // The callout beside "like", scaled in after 500 ms.
    void addFacebookCallout();

    static void registerLuaClass(Kesh::LuaState* state);
protected:
    // The panel's background, the close button, then the slide in.
    void onShow() override;

private:
    void addCloseButton();
    // The dialog beside the panel at its blueprint's scale, or smaller to
    // the screen's height and to the width that leaves the close button
    // whole on the screen, 8 units from its right edge; left of the panel
    // and in the middle of the screen's height; the menu slides to keep it
    // at the left edge.
    void placeSubDialog();
    // A yes/no question of that text; yes runs leave on the shift's scene.
    void askThenLeave(const char* textId, std::function<void(iShiftScene&)> leave);
    // "credits", "credits_end" and "like".
    void showCredits();
    void playFinalStory();
    void openCredits(Kesh::Scene& scene, Kesh::Dialog& overlay);
    void endCredits();
    void likeClicked();

    Kesh::KeshVector<Kesh::SmartPtr<Kesh::Button>> buttons_;
    Kesh::SmartPtr<Kesh::Dialog> subDialog_;
    // The scale its blueprint gives the dialog beside the panel.
    float subDialogScale_ = 1.0f;
    // Laid out anew (the window changed): the dialog beside the panel is
    // placed again at the next tick, once its own layout has taken the new
    // window's size, which comes after the menu's.
    bool placeAtNextTick_ = false;
    float panelWidth_ = kPanelWidth;
    float slideTarget_ = 0.0f;
    bool showInstantly_ = false;
};
