#pragma once
// MapOverlay: the map's overlay ("map_overlay"), Lua class "MapOverlay" on
// "DialogEx", created by that name through the game's class registry. When
// it closes it sends "close_overlay" to the current scene. Its
// after-player-change flag says the map opened it without animation after a
// change of player.

#include "game/dialogs/dialog_ex.h"
#include "script/object_factory.h"

class MapOverlay : public DialogEx {
public:
    MapOverlay();
    bool isAfterPlayerChange() const { return afterPlayerChange_; }
    void setAfterPlayerChange(bool value) { afterPlayerChange_ = value; }
    static void registerLuaClass(Kesh::LuaState* state);

protected:
    void onClose() override;

private:
    bool afterPlayerChange_ = false;
};
