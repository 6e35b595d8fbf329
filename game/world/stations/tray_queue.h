#pragma once
// TrayQueue: what one carrier (the heroine, or another character working
// the dispensers) gathers for a tray: the ingredients of the product in
// progress (its current ingredients, each with the object it came from),
// the balloon that shows that product, and the icon slots on the tray that
// preview the products its queued work tasks will make. A tray finds a
// carrier's queue with Tray::findQueue; the queue lives as long as its tray,
// at one address.
//
// Each frame (update) it drops its current ingredients once
// autoCloseDuration (when positive) has passed since the product was last
// started, fades its balloon with the level's story fade, and shows one
// icon slot per group of its queued work whose product the level's icon
// section has a picture of, from the tray's next free slot on; a slot past
// the tray's last slot stays hidden.
//
// The queued work is cut into groups (collectIngredientGroups): the
// carrier's work tasks (running, then pending) whose work object answers
// the given callback with an ingredient name, after what it already
// gathered, are cut wherever the next name would no longer continue a
// product or product start of the level (the group before is kept when it
// is a product on its own, or when its last source's
// "isValidProductForCommit"(source, task, names) says so).
//
// Committing a product makes its node on the tray at once and throws a
// copy of its icon there from the script's start point: the copy flies on
// the level's "topLayer" (shown at once only while the compound balloon
// is up), and at its landing the icon lights up, glows twice and the tray
// bounces from its "originalY". Without a top layer the product simply
// lies on the tray. The landing acts on what still lives.
//
// The compound balloon: while the carrier gathers a product of several
// ingredients, a balloon on the level's "balloonLayer" shows what is
// gathered, a plus ("compound_merge_plus:game") and the ingredient being
// fetched. Each startIngredient grows it: when the new ingredient makes a
// product (or a product start, when the script says that completes it) the
// two icons slide together and the balloon fades away; otherwise the new
// one slides onto the first, which then shows the two. A lone ingredient
// that is a product by itself, has no icon, or comes from a source with
// "noCompound" shows no balloon; nor does a compound that asks more of a
// source than its stock holds (it starts over with the new ingredient).

#include <memory>

#include "core/kesh_vector.h"
#include "core/object_model.h"
#include "geometry/point.h"
#include "nodes/game_node.h"
#include "script/lua_var.h"

namespace Kesh {
class Sprite;
}

class GameLevel;
class Object;
class RequestBalloon;
class Task;
class Tray;

struct IngredientEntry {
    Kesh::utf8string name;
    Kesh::SmartPtr<Kesh::GameNode> source;
};

using IngredientGroup = Kesh::KeshVector<IngredientEntry>;

// The object's Lua value of that name called with the object, when it is
// true in Lua; nil otherwise.
Kesh::LuaVar callObjectHook(Object& object, const char* name);

class TrayQueue : public Kesh::Interface {
public:
    TrayQueue(Tray* tray, Object* carrier);
    ~TrayQueue() override;

    Tray* getTray() const { return tray_; }
    // The carrier while it lives; null for a shared queue.
    Object* getCarrier() const;
    const Kesh::KeshVector<IngredientEntry>& getCurrent() const { return current_; }
    const Kesh::KeshVector<Kesh::SmartPtr<Kesh::Sprite>>& getIconSlots() const { return iconSlots_; }
    int getAutoCloseDuration() const { return autoCloseDuration_; }
    void setAutoCloseDuration(int ms) { autoCloseDuration_ = ms; }
    int getAutoCloseTimer() const { return autoCloseTimer_; }

    // The groups of the current ingredients and the carrier's queued work
    // (see the class comment).
    Kesh::KeshVector<IngredientGroup> collectIngredientGroups(const char* callbackName);
    // The frame's auto close, balloon fade and icons; position is where the
    // next icon slot goes and moves on by the tray's slot step per group.
    void update(int dt, Kesh::PointF& position);

    // --- gathering ----------------------------------------------------------------------
    // The carrier starts to fetch source's ingredient (see the class
    // comment): true when source takes part in the first group and the
    // ingredient is on show (or stands alone); the animations take
    // max(duration, 100) ms; a new balloon is put at at (game layer
    // coordinates) with that pointer kind (BalloonBody's tip types).
    bool startIngredient(int duration, const Kesh::PointF& at, int pointerKind, bool startCompletes, Object* source);
    // Whether this queue is the one of carrier: a queue made for a carrier
    // that has died matches no carrier at all (not even none).
    bool servesCarrier(Object* carrier) const;

    // Appends the first group's next entry when the group is longer than
    // the current ingredients and holds one from object; true then, and
    // also when object takes no part in the first group (nothing changes).
    bool commitIngredient(Object* object);
    void clearCurrentIngredients();
    // Current ingredients that are the whole first group and no product
    // are dropped when nothing queued can still make them one: kept when
    // the next group starts with the one current ingredient that begins a
    // longer product, or when the level matches the first current
    // ingredient with the next group's first; dropped when that next name
    // begins a product of its own, or when no group follows.
    void checkCompoundIngredients();
    bool isValidNextIngredient(const Kesh::utf8string& name);
    bool makesValidProductOrStart(const Kesh::utf8string& name);
    bool makesValidProduct(const Kesh::utf8string& name);
    // Whether the products on the tray and the ones its queued work will
    // make (the last group counting when it is a product start) fill it.
    bool isTrayFull();
    // The current ingredients' names, without separator.
    Kesh::utf8string currentNames() const;
    // Where the balloon's icons meet, {x =, y =} in the balloon layer, while
    // it is shown; otherwise value's "getProductCenter"().
    Kesh::LuaVar getProductScreenPos(const Kesh::LuaVar& value);
    // The product made and its icon thrown onto the tray from from, a point
    // of the top layer, over "globalThrowDuration" ("food_to_tray:sound" at
    // once, "food_on_tray:sound" at the landing; see the class comment).
    void commitProduct(const Kesh::utf8string& name, const Kesh::PointF& from, const Kesh::LuaVar& source);
    // A product node on the tray while it has room: tagged 33 (42, with an
    // icon that takes no clicks and no highlight, when the level's product
    // settings have "canBeRemovedFromTray" false), named after the product,
    // its Lua "source" the value, with an icon object "icon" (the level's
    // product icon); the treatment chain broken, "make " + name recorded.
    // Null when full.
    Kesh::Sprite* createProductSprite(const Kesh::utf8string& name, const Kesh::LuaVar& source);
    // At least max(n, 1) icon slots (tag 99 in the tray's product layer, an
    // icon sprite in each that pulses with the tray's icons).
    void ensureIconSlots(int n);

    RequestBalloon* getCompoundBalloon() const { return compoundBalloon_.get(); }

private:
    // A new balloon of three slots, the old one gone; false without the
    // level's layers.
    bool makeCompoundBalloon(GameLevel* level, const Kesh::PointF& at, int pointerKind);

    Tray* tray_;
    Kesh::WeakRef<Object> carrier_;
    bool hasCarrier_;
    Kesh::KeshVector<Kesh::SmartPtr<Kesh::Sprite>> iconSlots_;
    Kesh::KeshVector<IngredientEntry> current_;
    Kesh::SmartPtr<RequestBalloon> compoundBalloon_;
    int autoCloseDuration_ = -1;
    int autoCloseTimer_ = 0;
};
