#pragma once
// FloaterLayer: the level's layer 10, which holds the score floaters and
// schedules them by name. Each frame it starts a waiting floater once the
// floaters of its name before it have had their 300 ms head start, lets the
// floaters that popped in rise, pushes a floater up when it covers too much
// of the floater of its name below it, and keeps every floater on the
// screen and clear of the open minigames over it (the level's layer of
// minigames draws over the floaters) and of the interface's panels; a
// floater measured at its full size while it waits for its pop or pops in.
// One that must leave such a panel, or that pops in beside an open
// minigame, goes where it also covers the fewest of the patients' balloons,
// the room's writing and the floaters of other names shown before it, the
// nearest such place. Floaters of different
// names are otherwise scheduled apart. The queues
// hold weak references: they never keep a floater alive.

#include <unordered_map>

#include "core/kesh_vector.h"
#include "core/object_model.h"
#include "core/utf8string.h"
#include "game/world/level/level_layer.h"

class BonusFloater;

class FloaterLayer : public LevelLayer {
public:
    using Queue = Kesh::KeshVector<Kesh::WeakRef<BonusFloater>>;

    FloaterLayer() = default;
    ~FloaterLayer() override;

    // Appends the floater to the queue of its node name, making the queue
    // on the first floater of that name.
    void enqueue(BonusFloater* floater);
    // Only the floater work; not the game sprite's tick.
    void tick(int dt) override;

    // The queue order, one total order: entries whose floater is gone
    // first, then started floaters from the top of the screen down, then
    // waiting floaters by tag; ties by y, then by the order the floaters
    // were made in.
    static bool compareFloaters(const Kesh::WeakRef<BonusFloater>& a, const Kesh::WeakRef<BonusFloater>& b);

    // The queue of a name; null before its first floater.
    const Queue* getQueue(const Kesh::utf8string& name) const;

private:
    // Drops the floaters that are gone, obsolete or finished, sorts, starts
    // the next one when it may, and lets those that popped in rise and
    // stack.
    static void scheduleQueue(Queue& queue, int dt);
    // Moves a floater (with its children) back onto the screen, however
    // its parent is scaled.
    static void keepOnScreen(BonusFloater& floater, float width, float height);
    // Moves a floater out from under a panel (a rectangle on the screen:
    // left, top, right, bottom) the shortest way that keeps it whole on the
    // screen: up, to a side or down (up when no way does).
    static void keepClearOf(BonusFloater& floater, const float panel[4], float width, float height);
    // Moves a floater out from under the panels (rectangles on the screen),
    // or, beside an open minigame, one about to pop in on the things (the
    // room's balloons and writing, other floaters), to the place whole on
    // the screen and clear of the panels that lies on the fewest things,
    // the nearest of those; false when it lies under none, or when no such
    // place is found within three moves.
    static bool placeClear(BonusFloater& floater, const Kesh::KeshVector<Kesh::RectangleF>& panels,
                           const Kesh::KeshVector<Kesh::RectangleF>& things, bool besideMinigame, float width,
                           float height);

    std::unordered_map<Kesh::utf8string, Queue> groups_;
};
