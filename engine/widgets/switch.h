#pragma once
// Kesh::Switch: the two-state button. A check box or toggle on its own, a
// radio button with a group number: checking it unchecks every other switch
// of that group in the whole tree it belongs to. A click toggles the checked
// state (plays "on" or "off", raises "checkedChanged", then "onClick") in
// place of the button's click effects; the checked state shows the second
// half of the image's frames; an extra sprite (the text beside a check box)
// also counts as the switch's area.

#include <memory>

#include "widgets/button.h"

namespace Kesh {

class Switch : public Button {
public:
    explicit Switch(std::shared_ptr<Image> image = nullptr);
    ~Switch() override;

    // The button's reset (the checked bit clears silently), then ungrouped;
    // the extra sprite is marked obsolete and let go.
    void reset() override;
    // The button's keys, "group" when grouped and "checked" when checked.
    LuaVar writeSetup(LuaVar table) override;
    // On the extra sprite, or the button's own test.
    bool isInside(float x, float y) override;
    // The button's frame, moved into the checked half while checked.
    void updateFrame() override;
    // The button's setup, then "group", "checked", "onSound" and
    // "offSound"; a switch always acts on the release.
    void setup(const LuaVar& table) override;
    // A click over the pressed switch toggles it (a checked grouped one
    // stays) and raises "onClick".
    bool onMouseLeftUp(MouseMessageData* mouse) override;

    // Checking a grouped switch first unchecks its group mates under the
    // same topmost node (each raising its "checkedChanged"), then raises
    // its own; a call that changes nothing raises nothing.
    virtual void setChecked(bool on);
    bool isChecked() const { return (getState() & Checked) != 0; }
    // Stores the number only; -1 is no group.
    void setGroup(int group) { group_ = group; }
    int getGroup() const { return group_; }
    bool isGrouped() const { return group_ != -1; }
    bool getReactWhenChecked() const { return reactWhenChecked_; }
    void setReactWhenChecked(bool on) { reactWhenChecked_ = on; }
    Sprite* getExtraSprite() const { return extraSprite_.get(); }
    void setExtraSprite(Sprite* sprite) { extraSprite_ = sprite; }
    // A sprite object, or the name of a node searched below the switch and
    // below each of its ancestors in turn (the outermost find wins); other
    // values change nothing.
    void setExtraLabel(const LuaVar& value);

    // Registers "Switch" on "Button" with its members (switch_lua.cpp).
    static void registerLuaClass(LuaState* state);

private:
    int group_ = -1;
    bool reactWhenChecked_ = false;
    SmartPtr<Sprite> extraSprite_;
};

}  // namespace Kesh
