#pragma once
// Object: the interactive level object, a game sprite the level's input
// reaches. It answers clicks from its own flags (clickable and taking
// input), belongs to an input group (ObjectController, made on first use
// with this object alone), keeps a mouse highlight state (0 normal, 1
// highlighted, 2 down) and a selection flag, and names the point where
// actors work at it.
//
// Lua class "Object" on "SpriteExt", created by that name through the game's
// class registry. Setup: "workPos" (a point; the object's world position
// when absent). Lua: "clickable" and "selected" (written for the whole
// group), "highlightSound", "onClick" (the object's own answer unless a
// script replaces it).

#include <memory>

#include "game/sprites/sprite_ext.h"
#include "script/object_factory.h"

class ObjectController;

class Object : public SpriteExt {
public:
    Object();
    // Leaves its group.
    ~Object() override;
    // A click on the object; whether it was handled (not by default). Its
    // Lua "onClick" answers this unless a script replaces it.
    virtual bool onClick() { return false; }

    static void registerLuaClass(Kesh::LuaState* state);

    void setup(const Kesh::LuaVar& table) override;

    // Clickable and taking input; taking input.
    bool clickable() override { return clickable_ && inputActive_; }
    bool inputActive() override { return inputActive_; }

    // --- the input group --------------------------------------------------------------
    // The object's group, made on first use with only this object; never
    // null.
    ObjectController* getController() { return sharedController().get(); }
    // The group made on first use, to share with objects that join it.
    const std::shared_ptr<ObjectController>& sharedController();
    // Leaves the present group and joins group (none: no group).
    void setController(const std::shared_ptr<ObjectController>& group);

    // --- input states -----------------------------------------------------------------
    // A change stores the state and updates the appearance; entering 1
    // plays the highlight sound, panned by the object's place on screen.
    virtual void setHighlightState(int state);
    int getHighlightState() const { return highlightState_; }
    // A change stores the flag and updates the appearance.
    virtual void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    // A change stores the flag and updates the appearance.
    void setClickable(bool clickable);
    bool getClickableFlag() const { return clickable_; }
    void setInputActive(bool active) { inputActive_ = active; }
    const Kesh::utf8string& getHighlightSound() const { return highlightSound_; }
    void setHighlightSound(const Kesh::utf8string& sound) { highlightSound_ = sound; }
    // Refreshes the looks after an input state changed; nothing here.
    virtual void updateAppearance() {}

    // The pan of the highlight sound for a screen x in a view width units
    // wide: -0.85 at the left edge to 0.85 at the right.
    static float soundPan(float screenX, float viewWidth);

    // Whether the object is a walking person of the level (a Character).
    virtual bool isCharacter() const { return false; }

    // --- work -------------------------------------------------------------------------
    // Where actors stand to work at the object, in level coordinates.
    virtual Kesh::PointF getWorkPosition() { return workPos_; }
    void setWorkPosition(const Kesh::PointF& position) { workPos_ = position; }

    // --- message balloons ---------------------------------------------------------------
    // Points every balloon of the Lua table "messageDialogs" at the object's
    // top centre, 6 units down (other values are passed over); Lua
    // "calcMessagePosition".
    virtual void calcMessagePosition();
    // The sprite's shadow and overhead, then the message balloons.
    void updateShadowPosition() override;

private:
    std::shared_ptr<ObjectController> controller_;
    Kesh::PointF workPos_;
    Kesh::utf8string highlightSound_;
    int highlightState_ = 0;
    bool selected_ = false;
    bool clickable_ = false;
    bool inputActive_ = true;
};
