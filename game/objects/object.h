#pragma once
// Object: the interactive level object, Lua class "Object" on "SpriteExt",
// created by that name through the game's class registry. So far it keeps
// whether it takes clicks and whether it is selected, and answers a click
// through onClick, which scripts reach as the object's "onClick".

#include "script/object_factory.h"
#include "sprites/sprite_ext.h"

class Object : public SpriteExt {
public:
    Object();

    bool isClickable() const { return clickable_; }
    void setClickable(bool clickable) { clickable_ = clickable; }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    // A click on the object; whether it was handled (not by default).
    virtual bool onClick() { return false; }

    static void registerLuaClass(Kesh::LuaState* state);
    using ObjectFactory = Kesh::NodeFactory<Object>;

private:
    bool clickable_ = true;
    bool selected_ = false;
};
