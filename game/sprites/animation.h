#pragma once
// Animation: the record of one animation a sprite is to play: the name the
// sprite turns into an image strip, the passes through the frames, the time
// per frame, the direction, what stays on screen after the last pass and
// whether the frames may run while the level is in story mode. A small value
// record: it plays nothing itself. Native code builds it from five values,
// scripts from a string (its name) or a setup table, by class name
// "Animation" or through a sprite.

#include <cstdint>

#include "core/object_model.h"
#include "core/utf8string.h"
#include "script/lua_object.h"
#include "script/lua_var.h"
#include "script/object_factory.h"

class Animation : public Kesh::BaseObject, public Kesh::LuaObject {
public:
    // What the sprite shows after the last pass; the value is the index of
    // the Lua name ("rewind", "default", "stay").
    enum WhenFinished : int32_t {
        Rewind = 0,   // the first frame of the pass (the last when reversed)
        Default = 1,  // the sprite's default animation
        Stay = 2,     // the final frame of the pass (frame 0 when reversed)
    };
    // The Lua names of WhenFinished, by value, ended by null.
    static const char* const kWhenFinishedNames[];

    // Frame times with a meaning of their own: the sprite's default record's
    // frame time, and "work it out" (a task fits the passes into its time).
    static constexpr float kDefaultFrameTime = -1.0f;
    static constexpr float kCalculateFrameTime = -2.0f;

    // playDuringStory: 0 no, 1 yes, 2 unset (the level decides when a
    // sprite applies the record). Lua sees false, true and nil.
    static constexpr int32_t kStoryNo = 0;
    static constexpr int32_t kStoryYes = 1;
    static constexpr int32_t kStoryUnset = 2;

    // The five values; playDuringStory unset.
    Animation(const Kesh::utf8string& name, int32_t cycles, WhenFinished whenFinished, float frameTime, bool reversed);
    // The same record without a Lua table, for handing the values to a
    // sprite that copies them into its own record: cheap to make, and never
    // to be given to a script.
    static Animation withoutTable(const Kesh::utf8string& name, int32_t cycles, WhenFinished whenFinished,
                                  float frameTime, bool reversed) {
        return Animation(Tableless{}, name, cycles, whenFinished, frameTime, reversed);
    }
    // The script record (no name, 0 cycles, the default frame time, "stay",
    // forwards, story unset), then setup(value): a string or a setup table.
    explicit Animation(const Kesh::LuaVar& value);
    // Copies the six values; the Lua table stays each object's own.
    Animation(const Animation& other);
    Animation& operator=(const Animation& other);
    ~Animation() override;

    // A string: the name, nothing else. A table: the generic setup first,
    // then each value from its key, else from its array position
    // (animation, cycles, frameTime, whenFinished, reversed,
    // playDuringStory); a value neither gives usably stays as it is.
    void setup(const Kesh::LuaVar& value) override;
    // Stores the record into the table so that setup reads it back the
    // same: "playDuringStory" only when it is set.
    void writeSetup(const Kesh::LuaVar& table) const;

    const Kesh::utf8string& getName() const { return name_; }
    void setName(const Kesh::utf8string& name) { name_ = name; }
    // 0: not playing; above 0: the passes; below 0: without end.
    int32_t getCycles() const { return cycles_; }
    void setCycles(int32_t cycles) { cycles_ = cycles; }
    void setInfinite() { cycles_ = -1; }
    // Milliseconds per frame, or one of the two special values above.
    float getFrameTime() const { return frameTime_; }
    void setFrameTime(float frameTime) { frameTime_ = frameTime; }
    WhenFinished getWhenFinished() const { return whenFinished_; }
    void setWhenFinished(WhenFinished value);
    const char* getWhenFinishedName() const { return kWhenFinishedNames[whenFinished_]; }
    bool isReversed() const { return reversed_; }
    void setReversed(bool reversed) { reversed_ = reversed; }
    // kStoryNo, kStoryYes or kStoryUnset; any other value is ignored.
    int32_t getPlayDuringStory() const { return playDuringStory_; }
    void setPlayDuringStory(int32_t flag);

    // The script setters: what a Lua value of any type stores.
    // A number truncated toward zero; anything else -1 (without end).
    void setCyclesFromLua(const Kesh::LuaVar& value);
    // A number; the string "calculate" kCalculateFrameTime; anything else
    // kDefaultFrameTime.
    void setFrameTimeFromLua(const Kesh::LuaVar& value);
    // One of the three names, exactly; anything else changes nothing.
    void setWhenFinishedFromLua(const Kesh::LuaVar& value);
    // nil: unset; otherwise yes when the value is true in Lua's sense (the
    // number 0 too), no for false.
    void setPlayDuringStoryFromLua(const Kesh::LuaVar& value);
    // playDuringStory as Lua sees it: true, false or nil.
    Kesh::LuaVar getPlayDuringStoryForLua() const;

    // What the class registry builds under "Animation" (then its setup and
    // layout): the script record, no name, no cycles, staying on its last
    // frame at the default frame time.
    static Animation* makeDefault();

    // Registers "LuaObject" when missing, then "Animation" on it.
    static void registerLuaClass(Kesh::LuaState* state);
    // Binds the properties and methods into the class table.
    static void bindLuaApi(Kesh::LuaState* state, const Kesh::LuaVar& classTable);

private:
    struct Tableless {};
    Animation(Tableless, const Kesh::utf8string& name, int32_t cycles, WhenFinished whenFinished, float frameTime,
              bool reversed);

    Kesh::utf8string name_;
    int32_t cycles_ = 0;
    float frameTime_ = kDefaultFrameTime;
    WhenFinished whenFinished_ = Stay;
    bool reversed_ = false;
    int32_t playDuringStory_ = kStoryUnset;
};
