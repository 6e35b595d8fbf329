#pragma once
// Object: the interactive level object, the base of everything a player or
// a character deals with in a level (characters, stations, trays,
// dispensers, trophies). On top of the game sprite it keeps:
// - a footprint on the current level's walk grid: cell offsets from the
//   object's own cell, each held as an occupation lock while the object is
//   shown (or always, with alwaysLockObstructPoints), and an optional
//   reserved cell ("positionLock");
// - input: its clickable and input flags, a highlight state (0 normal,
//   1 highlighted, 2 down), a cursor request shown while it is clickable,
//   takes input and is highlighted or down, and an input group
//   (ObjectController, made on first use with this object alone);
// - work and tasks: where actors work at it, hooks for work done here and
//   for the tasks it runs as an actor (each with a native default that a
//   script replaces by name), the list of those tasks, and a lock that
//   scripted animations take on it;
// - a stock with a displayed count, limits and a counter sprite;
// - a glow over the picture while highlighted, selected or about to be
//   worked at, drawn additively; idle animations now and then; a work
//   clock; message balloons; a disease record.
//
// Lua class "Object" on "SpriteExt", created by that name through the
// game's class registry (object_lua.cpp binds its members). Setup: the
// handlers "onMouseDown", "onMouseUp", "onClick", "onDragStart",
// "onDragUpdate", "onDragEnd", "onWorkStart", "onWorkUpdate",
// "onWorkFinish", "onWorkClick", "onTaskStart" and "onTaskFinish" (a
// function, or Lua code text whose value is one), "workPos" (a point; the
// object's world position when absent), "clockPos", "clickable" (for the
// whole group) and "obstructs" (cell offsets, appended).

#include <limits>
#include <memory>
#include <vector>

#include "core/kesh_vector.h"
#include "core/lock_handle.h"
#include "game/sprites/sprite_ext.h"
#include "game/sprites/timer.h"
#include "game/world/characters/target.h"
#include "game/world/objects/clamped_counter.h"
#include "game/world/objects/grid_node_lock.h"
#include "geometry/rectangle.h"
#include "script/object_factory.h"
#include "window/cursor.h"

class Character;
class ClockSprite;
class Disease;
class Grid;
class ObjectController;
class Task;
class TaskSystem;
class WorkTask;
struct GridNode;

class Object : public SpriteExt {
public:
    // Cursor kinds by the names of the Lua property "cursorType".
    static const char* const kCursorNames[];
    // The node as an object, without a cast; null for other nodes.
    static Object* fromNode(Kesh::GameNode* node) {
        return node && node->hasKind(kObjectKind) ? static_cast<Object*>(node) : nullptr;
    }

    Object();
    bool keepsOwnHitTest() const override { return typeid(*this) == typeid(Object); }
    // A new object with the source's work position, footprint offsets,
    // stock and flags; no group, clock, counter sprite, reserved cell,
    // disease or tasks. It takes the current level's task system.
    Object(const Object& source);
    // Leaves its group and its scripted animations, drops its balloons and
    // counter sprite, gives back its cells.
    ~Object() override;

    static void registerLuaClass(Kesh::LuaState* state);

    void setup(const Kesh::LuaVar& table) override;

    // --- the sprite's operations ---------------------------------------------------------
    // The flag, the shadow, then the footprint (a hidden object gives its
    // cells back unless alwaysLockObstructPoints).
    void setVisible(bool visible) override;
    // The cursor request goes inactive.
    void resetInputState() override;
    // The sprite's tick, the actor's task step (while locked only when the
    // level lets locked actors work), the glow, the idle animations.
    void tick(int dt) override;
    // Clickable and taking input; taking input.
    bool clickable() override { return clickable_ && inputActive_; }
    bool inputActive() override { return inputActive_; }
    // The sprite's shadow and overhead, then the message balloons.
    void updateShadowPosition() override {
        SpriteExt::updateShadowPosition();
        calcMessagePosition();
    }
    // The linked sprites follow the object: what updateShadowPosition does
    // (a character's own included), for callers that moved or changed it.
    void updateLinkedSprites() { updateShadowPosition(); }
    // The picture, then the glow: the picture once more, added to what
    // lies below at the glow's strength.
    void drawSprite(Kesh::Graphics* graphics) override;
    // Gives back the footprint's cells and, when the current level has a
    // grid with cells and the object is shown with some alpha (or always
    // locks), occupies its cells again: the object's own cell is its world
    // position over the cell size plus the grid's offset, truncated; cells
    // off the grid are passed over.
    void calcSpriteObstructs() override;

    // --- the object's own virtual operations --------------------------------------------
    // Work done at the object (WorkTask raises them through the Lua names
    // "onWorkStart", "onWorkUpdate", "onWorkFinish", "onWorkCancel",
    // "onWorkClick"). The start records a completed "Stock" sequence when
    // the object named by the Lua "notifyObjectId" shows less stock than it
    // can hold; true.
    virtual bool onWorkStart(WorkTask& task);
    virtual bool default_onWorkUpdate(WorkTask& task, int dt);
    virtual void onWorkFinish(WorkTask& task);
    virtual void onWorkCancel(WorkTask& task);
    virtual bool onWorkClick(WorkTask& task, float x, float y);
    // Who works here: the current level's hero (null without one).
    virtual Character* cpp_getWorkCharacter();
    // Raised by the level on an object it has just made from a level item.
    virtual void onCreate() {}
    virtual void onLink() {}
    // Input on the group, raised on its leader; whether it was handled.
    virtual bool onMouseDown() { return false; }
    virtual bool onMouseUp() { return false; }
    virtual bool onClick() { return false; }
    // Whether a character can be placed here, and the placing.
    virtual bool canPlace(Object* character);
    virtual bool place(Object* character);
    virtual void handleTrigger(const Kesh::utf8string& name, const Kesh::LuaVar& value);
    virtual bool onMessageClick(const Kesh::utf8string& dialogId, const Kesh::utf8string& command);
    // The current level's grid cell under the object's position; null
    // without a grid with cells.
    virtual GridNode* getGridNode();
    // Where actors go to work here: a point at the work position.
    virtual Target workTarget() { return Target(workPos_.x, workPos_.y); }
    // A change stores the state; entering 1 plays the highlight sound
    // panned by the object's place on screen; then the appearance.
    virtual void setHighlightState(int state);
    // The bounds of the object and its children in space's coordinates.
    virtual Kesh::RectangleF getBoundsIn(Kesh::GameNode* space);
    // Points every balloon of the Lua table "messageDialogs" at the
    // object's top centre, 6 units down (other values are passed over).
    // Only an object that a script gave balloons looks for them.
    virtual void calcMessagePosition();
    // A script's assignment of "messageDialogs": the value goes into the
    // object's own table, and the object's moves look for balloons from
    // then on (a table stored with rawset is not seen).
    void setMessageDialogs(const Kesh::LuaVar& dialogs);
    // A change stores the flag and updates the appearance.
    virtual void setSelected(bool selected);
    virtual void setUsedInGameplay(bool used) { usedInGameplay_ = used; }
    // The stock moved by n (see the stock section).
    virtual void incStock(int n);
    virtual void decStock(int n);
    // The grid cell of the work target; null without a grid.
    virtual GridNode* getWorkGridNode();
    // Asked before a task for this actor is queued: the task's own answer.
    virtual bool acceptsTask(Task& task);
    // Asked before a queued task starts: accepting tasks and the actor.
    virtual bool canTakeTask(Task& task);
    // The cursor request follows the input state; subclasses refresh their
    // looks.
    virtual void updateAppearance();
    // The life of the tasks this object runs as an actor (the task system
    // raises them through the Lua names of the same spelling).
    virtual void onTaskAssigned(Task& task) { (void)task; }
    virtual bool onTaskStart(Task& task);
    virtual bool default_onTaskUpdate(Task& task, int dt);
    virtual void onTaskFinishing(Task& task) { (void)task; }
    virtual void onTaskFinished(Task& task) { (void)task; }
    virtual void onTaskCancel(Task& task) { (void)task; }

    // Whether the object is a walking person of the level (a Character).
    virtual bool isCharacter() const { return false; }
    // The Lua field "upgradeGroup" when it is a string, else empty.
    Kesh::utf8string getUpgradeGroup() const;

    // --- the lock of scripted animations ------------------------------------------------
    // A handle on the object's lock with flags 1, held when it was granted.
    Kesh::LockHandle lock();
    const std::shared_ptr<Kesh::Lockable>& getLockable() const { return lockable_; }

    // --- work ---------------------------------------------------------------------------
    // Where actors stand to work at the object, in level coordinates.
    virtual Kesh::PointF getWorkPosition() { return workPos_; }
    void setWorkPosition(const Kesh::PointF& position) { workPos_ = position; }
    // The script's "onWorkUpdate"(task, dt) when the object's table holds a
    // true value there, else default_onWorkUpdate; true ends the work.
    bool onWorkUpdate(WorkTask& task, int dt);
    // Replaces the clock by a new one for the timer, at clockPos under the
    // object, or in the level's game layer at the object's position plus
    // clockPos when clockInLevel.
    void showClock(const std::shared_ptr<Timer>& timer);
    // The clock fades out over 300 ms under the level's animations and then
    // goes; without a level it goes at once.
    void removeClock();
    ClockSprite* getClock() const { return clock_.get(); }
    bool getClockInLevel() const { return clockInLevel_; }
    void setClockInLevel(bool on) { clockInLevel_ = on; }
    const Kesh::PointF& getClockPos() const { return clockPos_; }
    void setClockPos(const Kesh::PointF& position) { clockPos_ = position; }
    // Reserves the cell under the target in place of the earlier reserved
    // cell; a target without a cell only gives the earlier one back.
    void setPositionLock(const Target& target);
    const std::shared_ptr<GridNodeLock>& getPositionLock() const { return positionLock_; }

    // --- tasks, as an actor ---------------------------------------------------------------
    // The task system of the current level, while it lives.
    TaskSystem* getTaskSystem() const;
    // Makes the object the task's actor and queues it in the task system
    // (which asks acceptsTask first); answers the task (empty for empty).
    std::shared_ptr<Task> addTask(const std::shared_ptr<Task>& task);
    // The script's "onTaskUpdate"(task, dt) when the object's table holds a
    // true value there, else default_onTaskUpdate; true ends the task.
    bool onTaskUpdate(Task& task, int dt);
    // The tasks started for this actor, in start order.
    const Kesh::KeshVector<std::weak_ptr<Task>>& getTasks() const { return tasks_; }
    void appendTask(const std::shared_ptr<Task>& task) { tasks_.pushBack(task); }
    // Drops the task's entries and those of dead tasks.
    void removeTask(Task* task);
    // Cancels every live task of the list through the task system.
    void cancelTasks();
    bool isAcceptingTasks() const { return acceptingTasks_; }
    void setAcceptingTasks(bool accepting) { acceptingTasks_ = accepting; }
    // A live work task in the object's own list.
    bool hasWorkTask() const;
    // The current level's task system has a running, else a pending, task
    // of this actor; the running and pending work tasks at this object;
    // the pending work tasks of this actor. False and 0 without one.
    bool hasActorTasks() const;
    int workTaskCount() const;
    int pendingWorkTaskWithCount() const;

    // --- the input group ----------------------------------------------------------------
    // The object's group, made on first use with only this object; never
    // null.
    ObjectController* getController() { return sharedController().get(); }
    const std::shared_ptr<ObjectController>& sharedController();
    // Leaves the present group and joins group (none: no group).
    void setController(const std::shared_ptr<ObjectController>& group);

    // --- input states and appearance ------------------------------------------------------
    int getHighlightState() const { return highlightState_; }
    // The Lua "highlighted" and "isDown" writes: this object only, no
    // sound; a value that matches the state's answer changes nothing.
    void setHighlighted(bool on);
    void setDown(bool on);
    // Stores the state and updates the appearance, without the sound and
    // without comparing (a button standing for the object mirrors itself).
    void mirrorHighlightState(int state) {
        highlightState_ = state;
        updateAppearance();
    }
    bool isSelected() const { return selected_; }
    // A change stores the flag and updates the appearance.
    void setClickable(bool clickable);
    bool getClickableFlag() const { return clickable_; }
    void setInputActive(bool active) { inputActive_ = active; }
    bool isUsedInGameplay() const { return usedInGameplay_; }
    const Kesh::utf8string& getHighlightSound() const { return highlightSound_; }
    void setHighlightSound(const Kesh::utf8string& sound) { highlightSound_ = sound; }
    bool getDoHighlight() const { return doHighlight_; }
    void setDoHighlight(bool on) { doHighlight_ = on; }
    bool getBlinkLikeProduct() const { return blinkLikeProduct_; }
    void setBlinkLikeProduct(bool on) { blinkLikeProduct_ = on; }
    float getHighlightAlpha() const { return highlightAlpha_; }
    float getHighlightTargetAlpha() const { return highlightTargetAlpha_; }
    void setHighlightTargetAlpha(float alpha) { highlightTargetAlpha_ = alpha; }
    // The glow's target now: 0 while a story runs; the level's blink value
    // for a selected object or one blinking like a product; 0.5 while
    // highlighted or down; the blink value while the hero has work here
    // pending; else 0.
    float glowTarget() const;
    // Moves the glow toward its target by dt / 200 at most.
    void stepGlow(int dt);
    const Kesh::CursorRequest& getCursorRequest() const { return cursorRequest_; }
    // One of kCursorNames; any other text changes nothing.
    void setCursorType(const Kesh::utf8string& name);
    bool getAlwaysLockObstructPoints() const { return alwaysLockObstructPoints_; }
    void setAlwaysLockObstructPoints(bool on) { alwaysLockObstructPoints_ = on; }

    // The pan of the object's sounds for a screen x in a view width units
    // wide: -0.85 at the left edge to 0.85 at the right.
    static float soundPan(float screenX, float viewWidth);
    // The pan at the object's place on screen.
    float soundPan();
    // The pan for a screen x in the window's view (1024 units wide without
    // one).
    static float soundPanInView(float screenX);

    // --- footprint ----------------------------------------------------------------------
    const Kesh::KeshVector<Kesh::Point_t<int>>& getObstructs() const { return obstructs_; }
    // Replaces the offsets, then locks the cells anew.
    void setObstructs(const Kesh::LuaVar& points);
    const std::vector<GridNodeLock>& getObstructLocks() const { return obstructLocks_; }

    // --- idle animations ------------------------------------------------------------------
    // While idle animations play, the timer is active, no animation plays
    // and no scripted animation holds the object: counts dt and, when the
    // delay is over, starts a new delay and plays one of the valid entries
    // of the Lua "idleAnimations" (never the last one again when there are
    // more than two), with its sound. Not in a shift level whose shift is
    // not running.
    void updateIdleAnimation(int dt);
    // The next delay: a random whole number of ms from the values
    // "idleAnimTimeoutMin" up to "idleAnimTimeoutMax" (not included).
    void resetIdleTimer();
    // The idle animations wait until the timer is reset again.
    void stopIdleTimer() { idleTimer_.setActive(false); }
    bool getPlayIdleAnimations() const { return playIdleAnimations_; }
    void setPlayIdleAnimations(bool on) { playIdleAnimations_ = on; }
    const Timer& getIdleTimer() const { return idleTimer_; }
    int getLastIdleIndex() const { return lastIdleIndex_; }

    // --- stock ------------------------------------------------------------------------
    // The stock and the displayed stock, unlimited until the first increase
    // of either, which switches the limits on with the upper limit
    // maxStock (taken afresh at each increase). Each change of the stock
    // raises the Lua "onStockChange" and tells the shift's challenge; each
    // change of the displayed stock raises "onDisplayStockChange", shows the
    // count on the counter sprite and updates the appearance.
    void incDisplayStock(int n);
    void decDisplayStock(int n);
    // Both counts, without callbacks.
    void setStock(int v);
    // Both counts to the upper limit, with both callbacks; a counter sprite
    // goes when that limit is 0.
    void resetStock();
    // The stock, then the displayed stock, moved by v - stock.
    void stockAndDisplay(int v);
    void applyStockLimits();
    // The value "initialMaxStock" (0 by default), truncated.
    int maxStock();
    void notifyStockChange();
    void notifyDisplayStockChange();
    // Makes the counter sprite on first use ("stock_count" in section
    // "game", centred, keeping its frame across animations) and places it.
    void setStockPos(const Kesh::PointF& position);
    const ClampedCounter& getStockCounter() const { return stock_; }
    int getStock() const { return stock_.value; }
    int getDisplayStock() const { return stock_.displayValue; }
    SpriteExt* getStockSprite() const { return stockSprite_.get(); }

    // --- disease and balloons ------------------------------------------------------------
    const std::shared_ptr<Disease>& getDisease() const { return disease_; }
    // A new disease set up from the value, in place of the old one.
    Disease* createDisease(const Kesh::LuaVar& setup);
    void removeDisease() { disease_.reset(); }
    // Replaces the disease (a character's treatment plan).
    virtual void setDisease(const std::shared_ptr<Disease>& disease) { disease_ = disease; }
    int getBalloonMaxSlotCount() const { return balloonMaxSlotCount_; }
    void setBalloonMaxSlotCount(int count) { balloonMaxSlotCount_ = count; }
    int getBalloonMaxHorizontalSlotCount() const { return balloonMaxHorizontalSlotCount_; }
    void setBalloonMaxHorizontalSlotCount(int count) { balloonMaxHorizontalSlotCount_ = count; }

protected:
    // For objects that steer their cursor request by a hover of their own.
    Kesh::CursorRequest& cursorRequest() { return cursorRequest_; }

private:
    // The idle delay ran out: the next delay, and an idle animation.
    void idleDelayOver();
    // Reads a handler of the setup table into the object's table.
    void takeHandler(const Kesh::LuaVar& table, const char* name);
    // Appends the table's values as cell offsets.
    void appendObstructs(const Kesh::LuaVar& points);
    // Shows the displayed stock on the counter sprite.
    void showStockFrame();
    // Tells the shift's challenge of a change of the stock by n.
    void tellChallengeOfStock(int n);
    // Plays a sound panned by the object's place on screen.
    void playPanned(const Kesh::utf8string& sound);
    // The valid idle entries, rebuilt when the base appearance changed.
    Kesh::LuaVar validIdleAnimations();

    std::vector<GridNodeLock> obstructLocks_;
    // Where the footprint's locks were taken: the grid, the version of its
    // cells, its size, the cell of the object's place and
    // the count of the offsets' changes. A move that keeps them all keeps
    // the locks without looking at them.
    struct FootprintPlace {
        const Grid* grid = nullptr;
        uint64_t cellsVersion = 0;
        int width = 0, height = 0;
        int64_t column = 0, row = 0;
        uint32_t offsetChanges = 0;
        bool operator==(const FootprintPlace&) const = default;
    };
    FootprintPlace footprintPlace_;
    // The world positions seen on the place's cell, each axis from its
    // least to its greatest: the cell of a position only grows with the
    // position, so any position between them lies on that cell too, and a
    // move there keeps the locks without working the cell out. Empty
    // (least above greatest) until a place is taken.
    struct PositionSpan {
        float left = std::numeric_limits<float>::infinity(), right = -std::numeric_limits<float>::infinity();
        float top = std::numeric_limits<float>::infinity(), bottom = -std::numeric_limits<float>::infinity();
        bool contains(const Kesh::PointF& p) const { return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom; }
        // Not a number widens nothing.
        void widen(const Kesh::PointF& p) {
            if (p.x < left) left = p.x;
            if (p.x > right) right = p.x;
            if (p.y < top) top = p.y;
            if (p.y > bottom) bottom = p.y;
        }
    };
    PositionSpan footprintSpan_;
    uint32_t obstructsChanges_ = 0;
    // The key "messageDialogs" in the object's Lua state, made once.
    Kesh::LuaVar messageDialogsKey_;
    // A script assigned "messageDialogs" to the object.
    bool balloonsAssigned_ = false;
    Kesh::KeshVector<std::weak_ptr<Task>> tasks_;
    Kesh::WeakRef<TaskSystem> taskSystem_;
    bool acceptingTasks_ = true;
    std::shared_ptr<Kesh::Lockable> lockable_ = std::make_shared<Kesh::Lockable>();
    std::shared_ptr<ObjectController> controller_;
    Kesh::PointF workPos_;
    Kesh::KeshVector<Kesh::Point_t<int>> obstructs_;
    std::shared_ptr<GridNodeLock> positionLock_;
    Kesh::SmartPtr<ClockSprite> clock_;
    bool clockInLevel_ = false;
    Kesh::PointF clockPos_;
    ClampedCounter stock_;
    Kesh::SmartPtr<SpriteExt> stockSprite_;
    bool selected_ = false;
    bool clickable_ = false;
    bool inputActive_ = true;
    bool usedInGameplay_ = true;
    bool doHighlight_ = true;
    bool blinkLikeProduct_ = false;
    Kesh::CursorRequest cursorRequest_;
    int highlightState_ = 0;
    float highlightAlpha_ = 0;
    float highlightTargetAlpha_ = 0;
    Kesh::utf8string highlightSound_;
    bool alwaysLockObstructPoints_ = false;
    std::shared_ptr<Disease> disease_;
    int balloonMaxSlotCount_ = 10;
    int balloonMaxHorizontalSlotCount_ = 2;
    bool playIdleAnimations_ = false;
    Timer idleTimer_{0, true};
    int lastIdleIndex_ = -1;
};
