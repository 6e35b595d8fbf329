#pragma once
// MapOverlay: Lua class "MapOverlay" on "DialogEx",
// created by that name through the game's class registry.

#include "dialogs/dialog_ex.h"
#include "script/object_factory.h"

class MapOverlay : public DialogEx {
public:
    MapOverlay();
    static void registerLuaClass(Kesh::LuaState* state);
    using MapOverlayFactory = Kesh::NodeFactory<MapOverlay>;
};
