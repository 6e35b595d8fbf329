#pragma once
// MapOverlay: the map's overlay ("map_overlay"), Lua class "MapOverlay" on
// "DialogEx", created by that name through the game's class registry. Its
// buttons' commands: "play" closes it, "menu" opens the main menu
// ("main_menu") with the map's buttons (unless the scene has one open),
// "change_player" opens the player list ("player_select") and "like" the
// game's page ("facebookLikeURL"). While it lies over the map no level
// start stays open. When it closes it closes the main menu and sends
// "close_overlay" to the current scene. Its after-player-change flag says
// the map opened it without animation (after a change of player, or when
// the map was shown): the main menu it opens is then placed at once.

#include "game/dialogs/dialog_ex.h"
#include "script/object_factory.h"

class MapOverlay : public DialogEx {
public:
    MapOverlay();
    bool isAfterPlayerChange() const { return afterPlayerChange_; }
    void setAfterPlayerChange(bool value) { afterPlayerChange_ = value; }
    void handleCommand(const Kesh::utf8string& command, Kesh::GameNode* sender) override;
    // Closes the scene's level start ("levelStart") unless it is closing or
    // closed.
    void tick(int dt) override;
    static void registerLuaClass(Kesh::LuaState* state);

protected:
    void onClose() override;

private:
    bool afterPlayerChange_ = false;
};
