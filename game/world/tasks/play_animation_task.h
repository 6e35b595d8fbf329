#pragma once
// PlayAnimationTask: plays one animation on its actor as a step of its task
// list or of a scripted animation. The task ends on its first step, or, with
// a positive duration, once that has passed; with "wait" it then also waits
// until the actor's animation has no cycles left (an endless one clears
// "wait" at the setup and the start), and at its end closes the animation
// (its whenFinished applies). With the frame time "calculate", a positive
// duration and a number of cycles, the frames are stretched so that all
// the cycles last the duration. A loop sound plays on the actor while the
// task runs (the actor's Lua "loopSample"(sound, volume, pan, pitch) with
// the task's own "volume", "pan" and "pitch"); the end stops it. A skip
// brings a finite animation to its end at once. A cancelled task leaves
// the animation and the sound running. Without an actor nothing plays.
//
// Lua class "PlayAnimationTask" on "Task", created by that name through the
// game's class registry; its setup reads the animation record's keys
// ("animation", "cycles", "frameTime", "whenFinished", "reversed",
// "playDuringStory"). Lua: those as properties ("cycles": a number is
// truncated, saturated to the integer range, NaN and any other value make
// it endless; "frameTime": a number, "calculate", else the sprite's own;
// "whenFinished": one of "rewind", "default", "stay", else unchanged;
// "playDuringStory": nil unset, else its truth), "wait", "loopSound" and
// "setInfinite"().

#include "core/utf8string.h"
#include "game/sprites/animation.h"
#include "game/world/tasks/task.h"
#include "script/object_factory.h"

class PlayAnimationTask : public Task {
public:
    // Ends on its first step; nothing to play until it is given a name.
    PlayAnimationTask();
    // Plays the animation to its end: endless duration, wait.
    explicit PlayAnimationTask(const Animation& animation);
    ~PlayAnimationTask() override;
    static void registerLuaClass(Kesh::LuaState* state);

    // The modifier's setup, the animation record's from the same table,
    // then wait cleared for an endless animation.
    void setup(const Kesh::LuaVar& table) override;

    bool onStart() override;
    // The timer, then the end as the class comment says.
    bool advance(int dt) override;
    void onFinish() override;
    bool skip() override;

    const Animation& getAnimation() const { return animation_; }
    void setAnimation(const Animation& animation) { animation_ = animation; }
    const Kesh::utf8string& getAnimationName() const { return animation_.getName(); }
    void setAnimationName(const Kesh::utf8string& name) { animation_.setName(name); }
    int getCycles() const { return animation_.getCycles(); }
    void setCycles(int cycles) { animation_.setCycles(cycles); }
    void setInfinite() { animation_.setInfinite(); }
    float getFrameTime() const { return animation_.getFrameTime(); }
    void setFrameTime(float frameTime) { animation_.setFrameTime(frameTime); }
    void setWhenFinished(Animation::WhenFinished value) { animation_.setWhenFinished(value); }
    void setReversed(bool reversed) { animation_.setReversed(reversed); }
    bool getWait() const { return wait_; }
    void setWait(bool wait) { wait_ = wait; }
    const Kesh::utf8string& getLoopSound() const { return loopSound_; }
    void setLoopSound(const Kesh::utf8string& sound) { loopSound_ = sound; }

    // "cycles" from a script value (see the class comment).
    void setCyclesFromLua(const Kesh::LuaVar& value);

private:
    Animation animation_;
    bool wait_ = false;
    Kesh::utf8string loopSound_;
};
