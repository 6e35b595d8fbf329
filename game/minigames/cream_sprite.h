#pragma once
// CreamSprite: the cream layer of the cream minigame (ApplyCream). Its image
// is a copy of the cream picture that starts fully transparent; each stamp
// of the brush (a mask of one byte a pixel) adds the brush's bytes to the
// alpha of the pixels under it, so the cream shows where it was spread.
// Stamps wait in a list until the next draw, which applies all of them under
// one lock of the texture and then measures, for each shape not yet
// complete, how much of its mask lies under cream of alpha 128 or more.
//
// The shapes are masks placed on the picture (top-left corner, mirrored by
// their flips); only the part of a mask that lies on the picture counts.
// A shape's coverage runs from 0 to 1 (complete); the game marks a shape
// it has scored with kHandled.
//
// Lua class "CreamSprite" on "Sprite", created by that name through the
// game's class registry; the node is named "creampie". It has no Lua
// members of its own.

#include <cstdint>
#include <memory>

#include "core/kesh_vector.h"
#include "core/object_model.h"
#include "resources/mask.h"
#include "script/object_factory.h"
#include "sprites/sprite.h"

namespace Kesh {
class Image;
}

class CreamSprite : public Kesh::Sprite {
public:
    // A brush stamp waiting for the next draw, centred on (x, y) in the
    // picture's pixels.
    struct Stamp {
        std::shared_ptr<Kesh::Mask> brush;
        int x = 0, y = 0;
    };
    // A shape: its mask's top-left corner at (x, y) in the picture's
    // pixels, and the node that shows it.
    struct Shape {
        std::shared_ptr<Kesh::Mask> mask;
        int x = 0, y = 0;
        float coverage = 0;
        bool flipHorizontal = false, flipVertical = false;
        Kesh::WeakRef<Kesh::GameNode> node;
    };
    // The coverage of a shape the game has scored.
    static constexpr float kHandled = 999.0f;
    // Cream at this alpha or more covers a shape's pixel.
    static constexpr int kCoveredAlpha = 128;

    CreamSprite();
    ~CreamSprite() override;
    static void registerLuaClass(Kesh::LuaState* state);

    // Applies the waiting stamps, then draws the cream as every sprite does.
    void draw(Kesh::Graphics* graphics) override;

    // The cream picture as loaded; createCreamImage makes the sprite's own
    // image from it.
    void setCreamSource(std::shared_ptr<Kesh::Image> source) { creamSource_ = std::move(source); }
    const std::shared_ptr<Kesh::Image>& getCreamSource() const { return creamSource_; }
    void setImprint(std::shared_ptr<Kesh::Mask> brush) { imprint_ = std::move(brush); }
    const std::shared_ptr<Kesh::Mask>& getImprint() const { return imprint_; }

    // The sprite's image "CreamSprite image": the source's first frame with
    // its colours and every alpha at 0. Nothing without a source frame of
    // some size, a renderer, or textures that lock.
    void createCreamImage();
    // Queues a stamp of the brush centred on the point. A brush that is not
    // a mask of one byte a pixel makes none, nor does a sprite without an
    // image (it would never be applied).
    void addStamp(const std::shared_ptr<Kesh::Mask>& brush, int x, int y);
    // Adds the shape unless no pixel of its mask lies on the picture (the
    // reason on the debug output): false then.
    bool addShape(Shape shape);

    // The waiting stamps, added to the alpha of the picture's first frame
    // (at most 255) under one lock, then the coverage of the shapes. The
    // stamps wait for a later draw while the texture does not lock.
    void applyStamps();
    // With the picture's texture locked: each open shape's share of masked
    // pixels under cream of kCoveredAlpha or more, set when some are.
    void updateCoverage();

    const Kesh::KeshVector<Stamp>& getPendingStamps() const { return pendingStamps_; }
    Kesh::KeshVector<Shape>& getShapes() { return shapeRecords_; }
    const Kesh::KeshVector<Shape>& getShapes() const { return shapeRecords_; }

    static constexpr const char* kImageName = "CreamSprite image";

private:
    Kesh::KeshVector<Stamp> pendingStamps_;
    Kesh::KeshVector<Shape> shapeRecords_;
    std::shared_ptr<Kesh::Image> creamSource_;
    std::shared_ptr<Kesh::Mask> imprint_;
};
