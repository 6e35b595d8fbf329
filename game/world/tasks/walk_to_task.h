#pragma once
// WalkToTask: walks its actor, a Character, to a target (Lua class
// "WalkToTask" on "Task", created by that name through the game's class
// registry). The task system starts one before a task whose work target
// lies elsewhere.
//
// The walk follows a path built at its start: straight to a target nearer
// than a cell (or always, with the task's Lua field "straight"), else the
// grid search's route over the level's walk grid, smoothed; straight
// through obstacles when there is no route, no grid or no level. Each
// step moves the actor by its walk speed along the path (at half speed in
// cells flagged straight-through or sideways), turns it to its direction
// of travel (only up or down in straight-through cells, only left or right
// in sideways ones) and ends when it stands exactly on the target's
// rounded position. A target whose rounded position moves makes the walk
// build its path again from where the actor stands (and play its walk
// animation again), but a searched route is kept while the target stays
// in the cell it was searched to: the path goes on from where the actor
// stands along the rest of the route to the new end, as long as every cell
// of the route is still open to the walker, its mask and its own
// "straight" are as they were, and the actor stands where the walk put it.
// A target that steps into a neighbouring open cell off the route is
// followed there: the route goes on by that cell (at most kMostRouteSteps
// cells since the search, then a new search). A kept route makes the
// search's random draw all the same, so that the game's random numbers do
// not depend on it, and the walk goes on walking as it walked. A walk to a queue
// position follows the position as the queue moves its actor up, and waits
// behind others in a collapsing queue. The heroine's steps of frames under
// 200 ms count as walked distance. At the end the actor stands exactly on
// the target's position, may play its default animation and turn.
//
// The walker's speed (its named value "walkSpeed", "animationWalkSpeed"
// while a scripted animation holds it, worked out through the level's and
// its own value tables, with the vertical multiplier of the way it faces)
// is taken at every step (Character::currentWalkSpeed), so that a new speed
// written by a script or by the game takes effect at the walker's next step.
//
// Sound forms: a target that names a thing which dies during the walk ends
// the walk where the actor stands; a target out of reach of the level's
// numbers (not finite, or so far that the distance is not) is refused.
//
// Lua: "target" (write, any value a target is made from), "walkAnimation"
// (write), "directionOnFinish" (a facing's name, nil for none),
// "ignoreBlocking", "playDefaultOnFinish"; the task's own fields
// "straight" and "newAnimationWalkSpeed" (the actor's "animationWalkSpeed"
// from the start on, its old value kept as "originalAnimationWalkSpeed").

#include <cstdint>
#include <vector>

#include "game/world/characters/character.h"
#include "game/world/characters/path.h"
#include "game/world/characters/path_finder.h"
#include "game/world/characters/target.h"
#include "game/world/tasks/task.h"
#include "script/object_factory.h"

class Grid;

class WalkToTask : public Task {
public:
    // No direction at the end.
    static constexpr int kNoDirection = 4;
    // A route follows its target this many cells at most before a new
    // search.
    static constexpr int kMostRouteSteps = 8;
    // Frames this long or longer add nothing to the heroine's walked
    // distance.
    static constexpr int kLongFrame = 200;

    WalkToTask();
    WalkToTask(const Target& target, bool playDefaultOnFinish, int directionOnFinish);
    static void registerLuaClass(Kesh::LuaState* state);

    bool onStart() override;
    bool advance(int dt) override { return advanceWalk(dt); }
    void onFinish() override;
    void onCancel() override;
    bool skip() override;

    // One step of dt ms; true once the walk is over.
    bool advanceWalk(int dt);
    // A new path from the actor's position to the target's rounded one.
    void buildPath();

    const Target& getTarget() const { return target_; }
    void setTarget(const Target& target) { target_ = target; }
    const Path& getPath() const { return path_; }
    float getTravelled() const { return travelled_; }
    bool isWaitingInQueue() const { return waitingInQueue_; }
    // The start was refused because the actor already stood there.
    bool wasThereAtStart() const { return thereAtStart_; }
    const Kesh::utf8string& getWalkAnimation() const { return walkAnimation_; }
    void setWalkAnimation(const Kesh::utf8string& name) { walkAnimation_ = name; }
    WalkMask getMask() const { return mask_; }
    bool getIgnoreBlocking() const;
    void setIgnoreBlocking(bool ignore);
    bool getPlayDefaultOnFinish() const { return playDefaultOnFinish_; }
    void setPlayDefaultOnFinish(bool on) { playDefaultOnFinish_ = on; }
    int getDirectionOnFinish() const { return directionOnFinish_; }
    Kesh::LuaVar getDirectionOnFinishForLua();
    void setDirectionOnFinishFromLua(const Kesh::LuaVar& value);

private:
    Character* character() const {
        Object* actor = getActor();
        return actor && actor->isCharacter() ? static_cast<Character*>(actor) : nullptr;
    }
    // Arrival at goal when standing at position.
    bool hasArrived(const Kesh::PointF& position, const Kesh::PointF& goal);
    // Turns the actor for a movement in the cell it stood in.
    void face(Character& actor, Kesh::PointF delta, int cellFlags);
    void playWalkAnimation(Character& actor);
    // Whether the target names a thing that has died since the walk began.
    bool targetLost() const;
    // Every point of the path and every segment's length is finite.
    bool pathIsFinite() const;
    // Notes the lengths of the path's segments (after every change of the
    // path).
    void measurePath();
    // Keeps the searched route for the target's new rounded position goal,
    // when nothing it depends on changed: the path then goes from where the
    // actor stands along the rest of the route. False (nothing changed)
    // when a new path must be built.
    bool keepRoute(Character& actor, const Kesh::PointF& goal);
    // The walk's own "straight" (its table's field, not its classes'),
    // which a script may set mid-walk.
    bool asksStraightNow();
    // Notes the route of a search just made (the path still its cells'
    // centres).
    void noteRoute(Grid& grid);

    // The route of the last search, while the path follows it.
    struct Route {
        bool searched = false;
        const Grid* grid = nullptr;
        uint64_t cellsVersion = 0;
        WalkMask mask = 0;
        int goal = 0;
        // The cells after the start, the goal last, as indices.
        std::vector<int> cells;
        // Cells the target stepped on into since the search.
        int steps = 0;
    };

    Kesh::utf8string walkAnimation_{"walk"};
    // The key "straight" in the task's Lua state, made once.
    Kesh::LuaVar straightKey_;
    Kesh::PointF pathStart_;
    Target target_{Target::ofNode(nullptr)};
    Kesh::PointF targetPos_;
    Path path_;
    // The length of each of the path's segments, in order.
    std::vector<float> lengths_;
    float travelled_ = 0;
    Route route_;
    // Where the walk last put the actor, and the segment of the path it
    // stood on (the last point's index when past the end).
    Kesh::PointF placed_;
    int placedSegment_ = 0;
    bool placedKnown_ = false;
    bool waitingInQueue_ = false;
    bool playDefaultOnFinish_ = false;
    WalkMask mask_ = 1;
    int directionOnFinish_ = kNoDirection;
    // The target named a live thing at the start; it stopped where it was.
    bool targetNamedThing_ = false;
    bool stoppedShort_ = false;
    bool thereAtStart_ = false;
};
