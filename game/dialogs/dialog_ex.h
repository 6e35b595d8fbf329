#pragma once
// DialogEx: Lua class "DialogEx" on "Dialog",
// created by that name through the game's class registry.

#include "scenes/dialog.h"
#include "script/object_factory.h"

class DialogEx : public Kesh::Dialog {
public:
    DialogEx();
    static void registerLuaClass(Kesh::LuaState* state);
    using DialogExFactory = Kesh::NodeFactory<DialogEx>;
};
