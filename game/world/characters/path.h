#pragma once
// Path: the points of a walk in level coordinates, in walking order. The
// grid search gives a staircase of cell centres; smoothing makes it look
// walked by a person: runs of points on one line are reduced to their
// ends, shallow zigzags become single slanted lines, and every remaining
// corner becomes a circular arc. All of it in single precision, comparing
// coordinates exactly.
//
// The settings of a smoothing are read at its start, each from the
// walker's own Lua table, else from the Lua global table "pathSettings",
// else the default; a value of the wrong type is passed over:
//   "doSlanting" (boolean, true), "maxAxisDelta" (10), "maxPointDelta"
//   (12), "maxSlope" (1/12), "doRounding" (boolean, true), "roundingRadius"
//   (25; a finite value of 0 or more), "anglePerArcPoint" (pi/8 radians; a
//   finite value above 0). An arc has at most kMaxArcPoints points. What
// the walkers' classes lack of these keys is kept per class until the
// class model changes.

#include "core/kesh_vector.h"
#include "core/object_model.h"
#include "geometry/point.h"
#include "script/lua_var.h"

class Path : public Kesh::BaseObject, public Kesh::KeshVector<Kesh::PointF> {
public:
    static constexpr int kMaxArcPoints = 256;

    struct Settings {
        bool doSlanting = true;
        float maxAxisDelta = 10;
        float maxPointDelta = 12;
        float maxSlope = 0.083333336f;
        bool doRounding = true;
        float roundingRadius = 25;
        float anglePerArcPoint = 0.3926991f;

        // The settings for a walker's table (nil: the global table and the
        // defaults only).
        static Settings read(const Kesh::LuaVar& actorTable);
    };

    Path() = default;
    Path(std::initializer_list<Kesh::PointF> points);

    // Smooths the path in place with the walker's settings; a path of two
    // points or fewer stays as it is.
    void smooth(const Kesh::LuaVar& actorTable);
    void smooth(const Settings& settings);

    // The three steps, each for a path of three points or more.
    void reduceStraightRuns();
    void slant(const Settings& settings);
    void roundCorners(const Settings& settings);
};
