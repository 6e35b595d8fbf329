#pragma once
// TypeLabel: Lua class "TypeLabel" on "Label",
// created by that name through the game's class registry.

#include "script/object_factory.h"
#include "sprites/label.h"

class TypeLabel : public Kesh::Label {
public:
    TypeLabel();
    static void registerLuaClass(Kesh::LuaState* state);
    using TypeLabelFactory = Kesh::NodeFactory<TypeLabel>;
};
