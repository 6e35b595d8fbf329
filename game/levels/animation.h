#pragma once
// Stand-in until the Animation record lands (replaced by its branch on merge).
#include "core/object_model.h"
#include "core/utf8string.h"
#include "script/lua_object.h"
#include "script/lua_var.h"

class Animation : public Kesh::BaseObject, public Kesh::LuaObject {
public:
    Animation(const Kesh::utf8string& name, int cycles, int whenFinished, float frameTime, bool reversed)
        : name(name), cycles(cycles), frameTime(frameTime), whenFinished(whenFinished), reversed(reversed) {
        setLuaClass("Animation");
    }
    explicit Animation(const Kesh::LuaVar& value) : Animation("", 0, 2, -1, false) { setup(value); }
    Animation(const Animation& o) : Animation(o.name, o.cycles, o.whenFinished, o.frameTime, o.reversed) {
        playDuringStory = o.playDuringStory;
    }
    Animation& operator=(const Animation& o) {
        if (this != &o) name = o.name;
        cycles = o.cycles, frameTime = o.frameTime, whenFinished = o.whenFinished, reversed = o.reversed;
        playDuringStory = o.playDuringStory;
        return *this;
    }
    void setup(const Kesh::LuaVar& value) override {
        if (value.isString()) { name = value.toString(); return; }
        if (!value.isTable()) return;
        Kesh::LuaVar v = value.get("animation");
        if (!v.isString()) v = value.get(1);
        if (v.isString()) name = v.toString();
        v = value.get("cycles");
        if (!v.isNumber()) v = value.get(2);
        if (v.isNumber()) cycles = int(v.toNumber());
        v = value.get("frameTime");
        if (!v.isNumber()) v = value.get(3);
        if (v.isNumber()) frameTime = float(v.toNumber());
        v = value.get("reversed");
        if (v.isBoolean()) reversed = v.toBool();
        v = value.get("whenFinished");
        if (v == "rewind") whenFinished = 0;
        if (v == "default") whenFinished = 1;
        if (v == "stay") whenFinished = 2;
        v = value.get("playDuringStory");
        if (!v.isNil()) playDuringStory = v.isTrue() ? 1 : 0;
    }
    void writeSetup(Kesh::LuaVar& table) const {
        static const char* names[] = {"rewind", "default", "stay"};
        Kesh::LuaState* s = table.getState();
        table["animation"] = Kesh::LuaVar(s, name);
        table["cycles"] = Kesh::LuaVar::fromNumber(s, cycles);
        table["frameTime"] = Kesh::LuaVar::fromNumber(s, frameTime);
        table["whenFinished"] = Kesh::LuaVar(s, names[whenFinished]);
        table["reversed"] = Kesh::LuaVar::fromBool(s, reversed);
        if (playDuringStory != 2) table["playDuringStory"] = Kesh::LuaVar::fromBool(s, playDuringStory == 1);
    }

    Kesh::utf8string name;
    int cycles = 0;
    float frameTime = -1;
    int whenFinished = 2;
    bool reversed = false;
    int playDuringStory = 2;
};
