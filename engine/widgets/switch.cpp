#include "widgets/switch.h"

#include <algorithm>

namespace Kesh {

Switch::Switch(std::shared_ptr<Image> image) : Button(std::move(image)) { setLuaClass("Switch"); }

// The extra sprite's place in the tree is not the switch's: only let go.
Switch::~Switch() { extraSprite_ = nullptr; }

void Switch::reset() {
    Button::reset();
    group_ = -1;
    if (extraSprite_) extraSprite_->setObsolete(true);
    extraSprite_ = nullptr;
}

void Switch::setup(const LuaVar& table) {
    Button::setup(table);
    if (table.isTable()) {
        const LuaVar group = table.get("group");
        if (group.isNumber()) setGroup(group.toInt());
        const LuaVar checked = table.get("checked");
        if (checked.isBoolean()) setChecked(checked.isTrue());
        const LuaVar on = table.get("onSound"), off = table.get("offSound");
        if (on.isString()) setSoundId("on", on.toString());
        if (off.isString()) setSoundId("off", off.toString());
    }
    setFireOnDown(false);
}

LuaVar Switch::writeSetup(LuaVar table) {
    table = Button::writeSetup(table);
    if (!table.isTable()) return table;
    if (isGrouped()) table["group"] = LuaVar(getLuaState(), group_);
    if (isChecked()) table["checked"] = true;
    return table;
}

void Switch::setChecked(bool on) {
    if (isChecked() == on) return;
    // Held from its mates' scripts to its own event (the tree holds it too).
    SmartPtr<Switch> hold;
    if (on && isGrouped() && getParent()) {
        hold = this;
        GameNode* top = getParent();
        while (top->getParent()) top = top->getParent();
        // The mates are collected first: their scripts run while they are
        // unchecked and may change the tree.
        KeshVector<SmartPtr<Switch>> mates;
        findNodeIf(top, [this, &mates](GameNode* node) {
            auto* mate = dynamic_cast<Switch*>(node);
            if (mate && mate != this && mate->getGroup() == group_) mates.pushBack(SmartPtr<Switch>(mate));
            return 0;
        });
        for (const SmartPtr<Switch>& mate : mates) mate->setChecked(false);
    }
    setStateFlag(Checked, on);
    if (luaTable.isTable()) sendCommandToTarget("checkedChanged");
}

void Switch::updateFrame() {
    Button::updateFrame();
    if (!isChecked()) return;
    const int count = getImage() ? getFrameCount() : 1;
    const int base = (isGrouped() && !reactWhenChecked_) ? 0 : getFrame();
    // An image with fewer frames than the states ask for stays on its last.
    setFrame(std::min(base + count / 2, count - 1));
    // A single frame lights up with the full additive pass instead.
    if (!getImage() || count <= 1) setFeedbackAlpha(1.0f);
}

bool Switch::isInside(float x, float y) {
    if (extraSprite_ && extraSprite_->isInside(x, y)) return true;
    return Button::isInside(x, y);
}

bool Switch::onMouseLeftUp(MouseMessageData* mouse) {
    if (!mouse) return false;
    SmartPtr<Switch> hold(this);
    if (!isInside(mouse->x, mouse->y)) {
        setStateFlag(Highlight, false);
        setStateFlag(Pressed, false);
        return false;
    }
    // A disabled switch played its "disabled" sound on the press already.
    if (!isEnabled() || !(getState() & Pressed)) {
        setStateFlag(Highlight, true);
        setStateFlag(Pressed, false);
        return false;
    }
    if (!isGrouped() || !isChecked()) {
        setChecked(!isChecked());
        if (isChecked())
            playSound("on");
        else if (!isGrouped())
            playSound("off");
    }
    sendCommandToTarget("onClick");
    setStateFlag(Highlight, false);
    setStateFlag(Pressed, false);
    return true;
}

void Switch::setExtraLabel(const LuaVar& value) {
    Sprite* sprite = nullptr;
    if (value.getCppObject(sprite) && sprite) {
        extraSprite_ = sprite;
        return;
    }
    if (!value.isString()) return;
    const utf8string name = value.toString();
    // Every level that finds the name replaces the find of the level below.
    for (GameNode* level = this; level; level = level->getParent())
        if (GameNode* found = level->findChild(name, true)) extraSprite_ = dynamic_cast<Sprite*>(found);
}

}  // namespace Kesh
