/*
 * Holds the values of one animation record and moves them between native code and Lua. The public
 * constructors give the record its Lua class, while the Tableless one does not. setup reads a
 * string or a table, each value by key or by array position, and writeSetup stores the record back
 * into a table. The validating setters drop out-of-range whenFinished and story values.
 */
#include "game/sprites/animation.h"

#include "script/lua_state.h"

using Kesh::LuaVar;

// Ordered as the enum values, so getWhenFinishedName indexes it directly; the null ends the list
// for toEnumIndex.
const char* const Animation::kWhenFinishedNames[] = {"rewind", "default", "stay", nullptr};

Animation::Animation(const Kesh::utf8string& name, int32_t cycles, WhenFinished whenFinished, float frameTime,
                     bool reversed)
    : Animation(Tableless{}, name, cycles, whenFinished, frameTime, reversed) {
    // The Lua class is set only here, after delegating, so records made by withoutTable never get
    // one.
    setLuaClass("Animation");
}

Animation::Animation(Tableless, const Kesh::utf8string& name, int32_t cycles, WhenFinished whenFinished, float frameTime,
                     bool reversed)
    : name_(name), cycles_(cycles), frameTime_(frameTime), whenFinished_(Stay), reversed_(reversed) {
    setWhenFinished(whenFinished);
}

Animation::Animation(const LuaVar& value) {
    setLuaClass("Animation");
    setup(value);
}

// The bases are built fresh rather than copied, so the copy then takes its own Lua class.
Animation::Animation(const Animation& other)
    : BaseObject(),
      LuaObject(),
      name_(other.name_),
      cycles_(other.cycles_),
      frameTime_(other.frameTime_),
      whenFinished_(other.whenFinished_),
      reversed_(other.reversed_),
      playDuringStory_(other.playDuringStory_) {
    setLuaClass("Animation");
}

// Copies only the six values; this object's Lua class and table stay as they were.
Animation& Animation::operator=(const Animation& other) {
    if (this != &other) name_ = other.name_;
    cycles_ = other.cycles_;
    frameTime_ = other.frameTime_;
    whenFinished_ = other.whenFinished_;
    reversed_ = other.reversed_;
    playDuringStory_ = other.playDuringStory_;
    return *this;
}

Animation::~Animation() = default;

void Animation::setWhenFinished(WhenFinished value) {
    if (value >= Rewind && value <= Stay) whenFinished_ = value;
}

void Animation::setPlayDuringStory(int32_t flag) {
    // Values outside 0 to 2 leave the flag unchanged.
    if (flag >= kStoryNo && flag <= kStoryUnset) playDuringStory_ = flag;
}

// A nil or non-number value gives -1, which plays without end.
void Animation::setCyclesFromLua(const LuaVar& value) { cycles_ = value.isNumber() ? value.toInt() : -1; }

void Animation::setFrameTimeFromLua(const LuaVar& value) {
    if (value.isNumber())
        frameTime_ = static_cast<float>(value.toNumber());
    else
        frameTime_ = value == "calculate" ? kCalculateFrameTime : kDefaultFrameTime;
}

void Animation::setWhenFinishedFromLua(const LuaVar& value) {
    const int index = value.toEnumIndex(kWhenFinishedNames);
    // "stay" gives index 2; an unknown name gives a negative index and nothing changes.
    if (index >= 0) whenFinished_ = static_cast<WhenFinished>(index);
}

void Animation::setPlayDuringStoryFromLua(const LuaVar& value) {
    if (value.isNil())
        playDuringStory_ = kStoryUnset;
    else
        playDuringStory_ = value.isTrue() ? kStoryYes : kStoryNo;
}

LuaVar Animation::getPlayDuringStoryForLua() const {
    if (playDuringStory_ == kStoryUnset) return getLuaTable().nilValue();
    return LuaVar::fromBool(getLuaState(), playDuringStory_ == kStoryYes);
}

void Animation::setup(const LuaVar& value) {
    // A plain string sets only the name and skips the generic setup.
    if (value.isString()) {
        name_ = value.toString();
        return;
    }
    LuaObject::setup(value);

    // The key, else the array element at the field's position, when it has
    // the field's type.
    auto pick = [&value](const char* key, int position, LuaVar::Type type) {
        LuaVar v = value.get(key);
        if (v.type() != type) v = value.get(position);
        // Example: {"walk", "x"} gives the name "walk" from position 1; cycles stay unchanged,
        // since position 2 holds no number.
        return v.type() == type ? v : v.nilValue();
    };
    LuaVar name = pick("animation", 1, LuaVar::TString);
    if (name.isString()) name_ = name.toString();
    LuaVar cycles = pick("cycles", 2, LuaVar::TNumber);
    if (cycles.isNumber()) cycles_ = cycles.toInt();
    LuaVar frameTime = pick("frameTime", 3, LuaVar::TNumber);
    if (frameTime.isNumber()) frameTime_ = static_cast<float>(frameTime.toNumber());
    LuaVar reversed = pick("reversed", 5, LuaVar::TBoolean);
    if (reversed.isBoolean()) reversed_ = reversed.toBool();

    // A false key falls back to the element; a name that is none of the
    // three keeps the value, whatever the element holds.
    LuaVar whenFinished = value.get("whenFinished");
    if (!whenFinished.isTrue()) whenFinished = value.get(4);
    setWhenFinishedFromLua(whenFinished);

    // Only a missing (nil) key falls back: false is a value.
    LuaVar story = value.get("playDuringStory");
    if (story.isNil()) story = value.get(6);
    setPlayDuringStoryFromLua(story);
}

void Animation::writeSetup(const LuaVar& table) const {
    table["animation"] = name_;
    // Negative cycles and the special frame times are written as plain numbers, which setup reads
    // back unchanged.
    table["cycles"].assignNumber(cycles_);
    table["frameTime"].assignNumber(frameTime_);
    table["whenFinished"] = getWhenFinishedName();
    table["reversed"] = reversed_;
    // An unset flag writes no key, which setup reads back as unset.
    if (playDuringStory_ != kStoryUnset) table["playDuringStory"] = playDuringStory_ == kStoryYes;
}

// Built through the public constructor, so the record carries the "Animation" Lua class.
Animation* Animation::makeDefault() { return new Animation(Kesh::utf8string(), 0, Stay, kDefaultFrameTime, false); }
