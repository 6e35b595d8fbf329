#pragma once
// LevelObject and LevelObjectGroup: what a level asks of the interactive
// objects in its game layer. The objects live in a library above the
// levels: Object derives from LevelObject, and ObjectController, the group
// of objects that act as one for input, implements LevelObjectGroup.

#include <vector>

#include "sprites/sprite_ext.h"

class LevelObject;

class LevelObjectGroup {
public:
    virtual ~LevelObjectGroup();

    // The members in order; the first one stands for the group.
    virtual std::vector<LevelObject*> getMembers() = 0;
    // The first member's Lua "onMouseDown", "onMouseUp" and "onClick",
    // answering their truth (false when it has none).
    virtual bool onMouseDown() = 0;
    virtual bool onMouseUp() = 0;
    virtual bool onClick() = 0;
    // Sets the clickable flag of every member.
    virtual void setClickable(bool clickable) = 0;

    // The first member, or null for an empty group.
    LevelObject* first();
};

class LevelObject : public SpriteExt {
public:
    // The object's controller group, made on first use with only this
    // object; never null.
    virtual LevelObjectGroup* getController() = 0;
    // 0 normal, 1 highlighted, 2 down.
    virtual void setHighlightState(int state) = 0;
    virtual void setSelected(bool selected) = 0;
    // Whether the object is a walking person of the level (a Character).
    virtual bool isCharacter() const { return false; }
};
