#pragma once
// Tray: the level object on which products are carried (Lua class "Tray" on
// "Object", created by that name through the game's class registry or by
// the level's "addTray"). It holds up to maxSize product nodes in a row of
// slots in its product layer, slides them together when one leaves (0.7
// units a millisecond), highlights the product under the mouse, lets the
// player click one off, throws products to a target when they are served,
// flashes when it is full, and shows, in icon slots after its products, the
// products its carriers' queued work will make.
//
// A new tray holds 3, is displayed (shows "tray" + the capacity + ":game",
// with "side_" in front in the side layout, or no picture when it is not
// displayed), is not the level's main tray, keeps one ingredient queue per
// carrier and has the side layout: slots from (66, height - 91) in steps of
// (0, -105); the row layout runs from (66, 66) in steps of (105, 0).
//
// Product nodes carry tags: 33 a product that a click removes, 42 one it
// does not, 66 one being removed; 99 marks the icon slots, which no slot
// computation counts.
//
// Lua: "maxSize", "full", "products" (read); "doBlink"(full),
// "removeProductsToTarget"(list, target) (called with a dot and nil for
// the tray, it throws the listed sprites and touches no tray),
// "removeIconToTarget"(icon, target) (a plain function: call it with a
// dot), and the carrier's queue's methods (TrayQueue). The level's "onRemoveProductFromTray"(tray, node)
// answering true keeps a product removed by a click from its puff.
// Reads the Lua global "globalThrowDuration" (truncated and saturated; NaN,
// negative numbers and anything else 0).

#include <memory>
#include <vector>

#include "core/kesh_vector.h"
#include "game/world/objects/object.h"
#include "game/world/stations/tray_queue.h"
#include "geometry/point.h"
#include "modifiers/modifier.h"
#include "script/object_factory.h"

namespace Kesh {
class ModifierBlink;
}

class Tray : public Object {
public:
    // The tags of the product layer's children.
    static constexpr int kRemovableTag = 33, kFixedTag = 42, kRemovingTag = 66, kIconSlotTag = 99;
    // How far products slide toward their slots, units per millisecond.
    static constexpr float kSlideSpeed = 0.7f;

    Tray();
    ~Tray() override;
    static void registerLuaClass(Kesh::LuaState* state);
    // The object's setup, then the product layer joins the tray and the
    // icons' pulse runs under the level's animations.
    void setup(const Kesh::LuaVar& table) override;
    void tick(int dt) override;
    // The first removable product under the mouse is removed (when
    // displayed); true.
    bool onClick() override;
    // Only a displayed tray takes the mouse.
    bool clickable() override { return displayed_ && Object::clickable(); }

    int getMaxSize() const { return maxSize_; }
    void setMaxSize(int size) { maxSize_ = size; }
    bool isFull() const { return products_.size() >= maxSize_; }
    bool showsImage() const { return displayed_; }
    void setShowsImage(bool shows) { displayed_ = shows; }
    bool isMainTray() const { return isDefault_; }
    void setMainTray(bool main) { isDefault_ = main; }
    bool isSideLayout() const { return sideLayout_; }
    // Stores the layout, shows its picture and, when displayed, places the
    // products again from the first slot.
    void setSideLayout(bool side);
    // The picture that fits the capacity and the layout.
    void updateImage();
    const Kesh::PointF& getSlotStep() const { return slotStep_; }
    const Kesh::PointF& getFirstSlot() const { return firstSlot_; }
    Kesh::Sprite* getProductLayer() const { return productLayer_.get(); }
    const std::shared_ptr<Kesh::ModifierBlink>& getIconBlink() const { return iconBlink_; }

    // --- products ---------------------------------------------------------------------------
    const Kesh::KeshVector<Kesh::SmartPtr<Kesh::Sprite>>& getProducts() const { return products_; }
    Kesh::LuaVar getProductsForLua();
    // A new product on the tray, after the last one (the challenge told).
    void addProductNode(Kesh::Sprite* node);
    // Where the next product will stand.
    Kesh::PointF nextSlotPosition();
    // Off the tray (the challenge told), then the level's
    // "onRemoveProductFromTray" or the puff: the "delete" picture over it at
    // 60 ms a frame while its icon grows to 1.3 and fades, the node removed
    // after, "remove_item_from_tray:sound", the sequence recorded.
    void removeProduct(Kesh::Sprite* node);
    // Each node's icon thrown to the target and the node removed after it;
    // the challenge told of each and of the count once.
    void removeProductsToTarget(const Kesh::KeshVector<Kesh::SmartPtr<Kesh::Sprite>>& nodes, Kesh::GameNode* target);
    // The icon thrown to the target's centre over "globalThrowDuration" on a
    // 240-unit arc from the top layer, fading in its last 240 ms, then
    // removed; without a target it shrinks to nothing in 240 ms. The
    // flight (the shrinking) is returned; null without a level, and for a
    // tray as the icon (a script that calls it with a colon passes the
    // tray), which stays where it is.
    static Kesh::ModifierPtr removeIconToTarget(Kesh::GameNode* icon, Kesh::GameNode* target);
    // The global "globalThrowDuration" in milliseconds, saturated; 0 for
    // anything but a positive number.
    static int throwDuration();
    // Three additive pulses of the tray's picture, tinted red with
    // "tray_is_full:sound" when full.
    void doBlink(bool full);

    // --- ingredient queues ------------------------------------------------------------------
    bool hasQueuePerSource() const { return queuePerCarrier_; }
    void setQueuePerSource(bool on) { queuePerCarrier_ = on; }
    // The queues in order; each stays at its address for the tray's life.
    const Kesh::KeshVector<std::unique_ptr<TrayQueue>>& getQueues() const { return queues_; }
    // The carrier's queue, made at the end when missing; the one shared
    // queue when the tray keeps no queue per carrier. Never null.
    TrayQueue* findQueue(Object* carrier);
    // Whether one of the queues fed by carrier holds a current ingredient
    // taken from source.
    bool holdsIngredientFrom(Object* carrier, Object* source) const;
    // Every task of the current level's task system, the running ones
    // first, as listed now (scripts called while walking them may change
    // the lists).
    static std::vector<std::shared_ptr<Task>> levelTasks();
    // Each work object of the level's tasks gets its
    // "prepareGetIngredientForTrayLoop"() before the tray's icons are read.
    static void prepareTrayIcons();

private:
    // Product-layer children that take slots, in child order.
    template <typename Visit>
    void visitSlotChildren(Visit visit);
    void tellTrayCount(int before, int after, int served);

    Kesh::KeshVector<Kesh::SmartPtr<Kesh::Sprite>> products_;
    Kesh::KeshVector<std::unique_ptr<TrayQueue>> queues_;
    Kesh::SmartPtr<Kesh::Sprite> productLayer_;
    int maxSize_ = 3;
    Kesh::PointF slotStep_;
    Kesh::PointF firstSlot_;
    bool displayed_ = true;
    bool isDefault_ = false;
    bool queuePerCarrier_ = true;
    bool sideLayout_ = true;
    std::shared_ptr<Kesh::ModifierBlink> iconBlink_;
};
