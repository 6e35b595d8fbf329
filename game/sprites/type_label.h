#pragma once
// TypeLabel: a label that can show only the beginning of its text, so that
// a script can make the text appear letter by letter, like a typewriter, by
// changing "characterIndex" over time (the label keeps no clock of its
// own). A negative index shows the whole text, 0 nothing, n the first n
// glyph quads of every font layer, in reading order.
//
// Lua class "TypeLabel" on "Label", created by that name through the
// game's class registry.

#include "script/object_factory.h"
#include "sprites/label.h"

class TypeLabel : public Kesh::Label {
public:
    TypeLabel();
    static void registerLuaClass(Kesh::LuaState* state);
    static void bindLuaApi(Kesh::LuaState* state, const Kesh::LuaVar& classTable);

    void draw(Kesh::Graphics* graphics) override;

    // Neither lays the text out again nor raises an event.
    void setCharacterIndex(int index) { characterIndex_ = index; }
    int getCharacterIndex() const { return characterIndex_; }

private:
    int characterIndex_ = -1;
};
