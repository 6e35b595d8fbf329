#pragma once
// Area: a named part of a level that the view can show, a point of the
// level and how much around it must fit on the screen, given once for a
// 4:3 and once for a 16:9 screen. For the current shape of the game window
// it gives the zoom and the point to put in the middle, in single precision.
// Lua class "Area" on "LuaObject", created by that name through the game's
// class registry; its properties are write-only.

#include "core/object_model.h"
#include "core/utf8string.h"
#include "geometry/point.h"
#include "script/lua_object.h"
#include "script/object_factory.h"

class Area : public Kesh::BaseObject, public Kesh::RefCount, public Kesh::LuaObject {
public:
    // A length that is not above 0 counts as this.
    static constexpr float kDefaultLength = 2048.0f;

    Area();

    // The zoom and the level point to put in the middle of the screen,
    // from the game window's unit size and whether its units are fixed by
    // the width (without a window: 1024 x 768 by width).
    void getViewTransform(Kesh::PointF& centre, float& scale) const;
    // The same for a given unit size.
    void getViewTransform(float unitWidth, float unitHeight, bool fixedByWidth, Kesh::PointF& centre,
                          float& scale) const;

    const Kesh::utf8string& getName() const { return name_; }
    void setName(const Kesh::utf8string& name) { name_ = name; }
    float getX() const { return x_; }
    void setX(float x) { x_ = x; }
    float getY() const { return y_; }
    void setY(float y) { y_ = y; }
    float getLength1() const { return length1_; }
    void setLength1(float length) { length1_ = length; }
    bool getUseAsWidth1() const { return useAsWidth1_; }
    void setUseAsWidth1(bool on) { useAsWidth1_ = on; }
    float getLength2() const { return length2_; }
    void setLength2(float length) { length2_ = length; }
    bool getUseAsWidth2() const { return useAsWidth2_; }
    void setUseAsWidth2(bool on) { useAsWidth2_ = on; }
    const Kesh::PointF& getOffset2() const { return offset2_; }
    void setOffset2(const Kesh::PointF& offset) { offset2_ = offset; }

    static void registerLuaClass(Kesh::LuaState* state);

private:
    Kesh::utf8string name_;
    float x_ = 0;
    float y_ = 0;
    float length1_ = kDefaultLength;
    bool useAsWidth1_ = true;
    float length2_ = kDefaultLength;
    bool useAsWidth2_ = true;
    Kesh::PointF offset2_;
};
