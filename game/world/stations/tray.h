#pragma once
// Tray: the level object on which products are carried (Lua class "Tray" on
// "Object", created by that name through the game's class registry). It
// keeps its capacity and shows the tray picture that fits it: "tray" + the
// capacity + ":game", with "side_" in front in the side layout, or no
// picture when it is not displayed. A new tray holds 3, is displayed, is
// not the level's main tray and has the side layout.
//
// What it carries stands in ingredient queues, each fed by one object (its
// source: the hero who puts things on the tray, or none for a queue every
// feeder shares). A tray keeps one queue per source, or, when told not to,
// one shared queue for all. Each ingredient on a queue remembers the object
// it was taken from (a dispenser), and shows as its icon on the tray.
//
// Lua: "maxSize" (read), "addIngredient"(name, takenFrom, feeder),
// "clearIngredients", "ingredientCount" (read).

#include "core/kesh_vector.h"
#include "game/world/objects/object.h"
#include "script/object_factory.h"

struct TrayIngredient {
    Kesh::utf8string name;
    // The object the ingredient was taken from, while it lives.
    Kesh::WeakRef<Object> source;
    // The icon shown for it on the tray.
    Kesh::SmartPtr<Kesh::Sprite> icon;
};

struct TrayQueue {
    // The object that feeds the queue; none for the shared queue (or once
    // the source is gone).
    Kesh::WeakRef<Object> source;
    Kesh::KeshVector<TrayIngredient> ingredients;
};

class Tray : public Object {
public:
    Tray();
    ~Tray() override;
    static void registerLuaClass(Kesh::LuaState* state);
    int getMaxSize() const { return maxSize_; }
    void setMaxSize(int size) { maxSize_ = size; }
    bool showsImage() const { return showsImage_; }
    void setShowsImage(bool shows) { showsImage_ = shows; }
    bool isMainTray() const { return isMainTray_; }
    void setMainTray(bool main) { isMainTray_ = main; }
    bool isSideLayout() const { return sideLayout_; }
    // Stores the layout, shows its picture and places the items again.
    void setSideLayout(bool side);
    // The picture that fits the capacity and the layout.
    void updateImage();

    // --- ingredient queues -----------------------------------------------------------
    bool hasQueuePerSource() const { return queuePerSource_; }
    void setQueuePerSource(bool on) { queuePerSource_ = on; }
    // The tray's queues in order, read in place.
    const Kesh::KeshVector<TrayQueue>& getQueues() const { return queues_; }
    // The queue that feeder fills: its own (made at the end when missing),
    // or the one shared queue when the tray keeps no queue per source.
    TrayQueue& queueFor(Object* feeder);
    // Puts the ingredient taken from takenFrom onto feeder's queue, with its
    // icon (the current shift level's picture of it) at the next place.
    void addIngredient(const Kesh::utf8string& name, Object* takenFrom, Object* feeder);
    // Takes every ingredient off the tray (the queues stay).
    void clearIngredients();
    int ingredientCount() const;
    // Whether one of the queues fed by feeder holds an ingredient taken
    // from source.
    bool holdsIngredientFrom(Object* feeder, Object* source) const;

private:
    // Places every icon: from (66, height - 91) in steps of (0, -105) at the
    // side, from (66, 66) in steps of (105, 0) otherwise.
    void placeItems();

    int maxSize_ = 3;
    bool showsImage_ = true;
    bool isMainTray_ = false;
    bool sideLayout_ = true;
    bool queuePerSource_ = true;
    Kesh::KeshVector<TrayQueue> queues_;
};
