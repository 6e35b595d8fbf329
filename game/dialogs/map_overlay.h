#pragma once
// MapOverlay: the map's overlay ("map_overlay"), Lua class "MapOverlay" on
// "DialogEx", created by that name through the game's class registry: a
// backdrop ("background", stretched to the window's width, with "middle"
// kept at its own size), the guest heroine ("ilvara"), a greeting
// ("player_name", "WELCOME_BACK_FMT" with the profile's name), the partner
// logos of the global "partnerLogos" under "logo", and the Facebook button
// ("like", shown while "doFacebook" allows it) with one of three incentive
// texts ("FACEBOOK_INCENTIVE_1".."3") on a backing ("incentive_bg") that
// pops in.
//
// It shows and hides by a zoom: the backdrop fades in while the heroine
// shrinks from twice her size over the setup's "transitionDuration" ms,
// then the input comes on; closing fades the backdrop out while she grows
// to twice her size, and then the overlay leaves its scene.
//
// Its buttons' commands: "play" closes it, "menu" opens the main menu
// ("main_menu") with the map's buttons (unless the scene has one open),
// "change_player" opens the player list ("player_select") and "like" the
// game's page ("facebookLikeURL"). While it lies over the map no level
// start stays open. Every close (animated or not) closes the main menu and
// sends "close_overlay" to the current scene, so that the map takes its
// controls back. menuInPlace says the map opened it as it was shown: the
// main menu it opens is then placed at once.

#include "game/dialogs/dialog_ex.h"
#include "script/object_factory.h"

namespace Kesh {
class Button;
}  // namespace Kesh

class MapOverlay : public DialogEx {
public:
    MapOverlay();
    ~MapOverlay() override;
    bool getMenuInPlace() const { return menuInPlace_; }
    void setMenuInPlace(bool value) { menuInPlace_ = value; }
    void handleCommand(const Kesh::utf8string& command, Kesh::GameNode* sender) override;
    // Closes the scene's level start ("levelStart") unless it is closing or
    // closed.
    void tick(int dt) override;
    // placeOnScreen; the backdrop centred and scaled to the window's
    // width, "middle" scaled back by as much and kept where it stands in
    // the overlay's units.
    void layout() override;
    // The zoom in; answers the modifier that switches the input on.
    Kesh::ModifierPtr startShowAnimation() override;
    // The zoom out, then the overlay leaves its scene; the input goes off
    // at once.
    void startHideAnimation() override;

    // The setup's "transitionDuration" in whole milliseconds: truncated, up
    // to the int range; anything else, NaN and less than 0 give 0.
    int transitionDuration() const;

    static void registerLuaClass(Kesh::LuaState* state);

protected:
    void onShow() override;
    void onClose() override;

private:
    // The pivot at the middle of the screen's width and of the 768 units of
    // height the overlay is laid out for, which stands at the middle of the
    // screen; where the screen is less high, the overlay drawn smaller to it.
    void placeOnScreen();
    // A new incentive text on "like"'s label, its backing scaled to 0.
    void drawIncentive();
    void addPartnerLogos();

    Kesh::SmartPtr<Kesh::Button> likeButton_;
    bool menuInPlace_ = false;
    // The plate's place under the backdrop as the blueprint gives it.
    Kesh::PointF middleHome_;
    bool middleHomeKnown_ = false;
};
