#pragma once
// Movement modifiers: fraction modifiers that move their client node in its
// parent's space. ModifierPosition is the common base (a start point, which
// axes are written, a replaceable writer and an optional speed); the kinds
// move along a line, walk a polygon at constant speed, circle around a
// centre, or fly towards a node that may itself move.

#include <functional>
#include <memory>

#include "geometry/point.h"
#include "geometry/polygon.h"
#include "modifiers/modifier_fraction.h"

namespace Kesh {

class ModifierPosition : public ModifierFraction {
public:
    using PositionWriter = std::function<void(GameNode* node, float x, float y, bool writeX, bool writeY)>;

    ModifierPosition(float startX = 0, float startY = 0, int duration = 0);

    // Takes the start from the client under CaptureStart, then turns a
    // speed into a duration (once: the speed is switched off).
    void start() override;
    // Where the client is now (its local position).
    virtual PointF getCurrentPosition();
    virtual float getPathLength() = 0;

    // Nothing without a node; else the node's x and y setters for the
    // written axes.
    static void writeNodePosition(GameNode* node, float x, float y, bool writeX, bool writeY);

    void setWriteX(bool value) { writeX_ = value; }
    void setWriteY(bool value) { writeY_ = value; }
    void setSpeed(float value) { speed_ = value; }
    void setPositionWriter(PositionWriter writer) { writer_ = writer ? std::move(writer) : writeNodePosition; }
    PointF getStart() const { return PointF(startX_, startY_); }
    void setStart(float x, float y) {
        startX_ = x;
        startY_ = y;
    }

    // Registers "ModifierPosition" on "ModifierFraction".
    static void registerLuaClass(LuaState* state);

protected:
    void write(float x, float y);

    float startX_, startY_;
    bool writeX_ = true, writeY_ = true;
    float speed_ = -1;
    PositionWriter writer_ = writeNodePosition;
};

class ModifierPositionLine : public ModifierPosition {
public:
    // Start and target 0, duration 0, capturing the start.
    ModifierPositionLine();
    ModifierPositionLine(float targetX, float targetY, int duration, bool relative);
    ModifierPositionLine(float startX, float startY, float targetX, float targetY);
    // A move of the x coordinate only, from where the node is when it
    // starts to x; node its client.
    static std::shared_ptr<ModifierPositionLine> create(GameNode* node, float x, int duration);
    // The same for the y coordinate only.
    static std::shared_ptr<ModifierPositionLine> createVertical(GameNode* node, float y, int duration);

    int update(int dt) override;
    void finish() override;
    float getPathLength() override;

    void setTarget(float x, float y) {
        targetX_ = x;
        targetY_ = y;
    }

    // Registers "ModifierPositionLine" on "ModifierPosition".
    static void registerLuaClass(LuaState* state);

private:
    void place();

    float targetX_ = 0, targetY_ = 0;
};

class ModifierPositionPolygonicPath : public ModifierPosition {
public:
    // Starts on the path's first point.
    ModifierPositionPolygonicPath(std::shared_ptr<PolygonF> path, int duration);

    int update(int dt) override;
    void finish() override;
    void onPassEnd(bool last) override;
    float getPathLength() override { return static_cast<float>(totalLength_); }

private:
    // Walks forward to the distance of fraction f.
    void place(float f);

    std::shared_ptr<PolygonF> path_;
    double totalLength_ = 0;
    double walked_ = 0;
    double segmentStart_ = 0;
    int segment_ = 0;
};

class ModifierPositionWave : public ModifierPosition {
public:
    ModifierPositionWave(PointF centre, float amplitudeStart, float amplitudeEnd, float angleStart, float angleEnd,
                         int amplitudeDuration, int angleDuration);
    // A wave of one coordinate of node, its client: y swings around y
    // (amplitude x the sine of the angle), x is left alone; or x around x
    // (amplitude x the cosine), y left alone. The pairs are (start, end).
    static std::shared_ptr<ModifierPositionWave> createVertical(GameNode* node, float y, PointF amplitude,
                                                                PointF angle, int amplitudeDuration,
                                                                int angleDuration);
    static std::shared_ptr<ModifierPositionWave> createHorizontal(GameNode* node, float x, PointF amplitude,
                                                                  PointF angle, int amplitudeDuration,
                                                                  int angleDuration);

    int update(int dt) override;
    void finish() override;
    float getPathLength() override { return 0; }

private:
    void place(int elapsed);

    float amplitudeStart_, amplitudeEnd_;
    int amplitudeDuration_;
    float angleStart_, angleEnd_;
    int angleDuration_;
};

class ModifierFollow : public ModifierPosition {
public:
    ModifierFollow(GameNode* target, PointF start, PointF drift, PointF targetOffset, PointF approachOffset,
                   int duration);
    // Captures the start from the client.
    ModifierFollow(GameNode* target, PointF drift, PointF targetOffset, PointF approachOffset, int duration);
    // From where the node is when it starts; node its client.
    static std::shared_ptr<ModifierFollow> create(GameNode* node, GameNode* target, PointF drift, PointF targetOffset,
                                                  PointF approachOffset, int duration);

    int update(int dt) override;
    void finish() override;
    // With a target, the client's origin on the screen; without one, its
    // local position, the space the moves are written in.
    PointF getCurrentPosition() override;
    float getPathLength() override;

private:
    // The aim point for fraction f.
    PointF aimPoint(float f) const;
    void writeConverted(PointF p);

    WeakRef<GameNode> target_;
    PointF targetOffset_;
    PointF drift_;
    PointF approachOffset_;
    bool hasTarget_;
};

// The settings of a follow move in one block.
struct FollowParameters {
    GameNode* target = nullptr;
    PointF start;
    PointF drift;
    PointF targetOffset;
    PointF approachOffset;
    int duration = 0;
};

// A follow move from the block's start point (not the node's position),
// node its client.
std::shared_ptr<ModifierFollow> makeModifierFollow(const FollowParameters& parameters, GameNode* node);

}  // namespace Kesh
