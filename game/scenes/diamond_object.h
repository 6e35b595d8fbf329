#pragma once
// DiamondObject: a present on offer in the diamond room (Presents: its
// name, price and the count that pays for it). The offer shows a price
// tag (white while the player can afford it, red otherwise; without a
// profile nothing but a free present is affordable); the present, tag
// included, takes clicks only while affordable and hands them to the
// current scene when that is a present shop. Lua class "DiamondObject" on "Object",
// created by that name through the game's class registry.

#include "core/object_model.h"
#include "game/world/objects/object.h"
#include "script/object_factory.h"

namespace Kesh {
class Label;
}

class DiamondObject;

// A scene that sells presents: a click on a present selects it there.
class iPresentShop {
public:
    virtual ~iPresentShop() = default;
    virtual void selectPresent(DiamondObject* present) = 0;
};

class DiamondObject : public Object {
public:
    // Not clickable until its offer says so.
    DiamondObject();
    ~DiamondObject() override;

    // The present's number, then its price tag, built once and only while
    // the present is not bought; then its affordability.
    void setupOffer(int index);
    // For an offered present not yet bought: clickable only while the
    // diamonds cover the price, the tag white when they do, else red.
    void updateAffordability();
    // The current scene (a running transition's target) selects the
    // present when it is a shop; never handled.
    bool onClick() override;
    // The present's own test, or the price tag's: a click on the tag
    // counts as one on the present.
    bool isInside(float x, float y) override;

    int getPresentIndex() const { return presentIndex_; }
    Kesh::Sprite* getPriceTag() const { return tag_.get(); }
    Kesh::Label* getPriceLabel() const { return priceLabel_.get(); }

    static void registerLuaClass(Kesh::LuaState* state);

private:
    Kesh::SmartPtr<Kesh::Sprite> tag_;
    Kesh::SmartPtr<Kesh::Label> priceLabel_;
    int presentIndex_ = -1;
};
