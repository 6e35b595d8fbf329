#pragma once
// Kesh::DialogPainter: the nine-slice painter. It tiles its corner, edge
// and centre pieces over the texture (copying them, or blending them over
// a cleared texture), fills the centre with a colour when there is no
// centre piece, can take the centre's border widths from explicit bounds,
// and fits requested sizes to the corners plus whole edge tiles.

#include <cstdint>
#include <memory>

#include "graphics/color.h"
#include "scenes/abstract_painter.h"

namespace Kesh {

// Explicit border widths of the centre rectangle, read from a table: each
// from its own key when that is a number, else from the array index 1 to 4
// in the order left, right, top, bottom; truncated toward zero.
struct PainterBounds {
    int offsetLeft = 0;
    int offsetRight = 0;
    int offsetTop = 0;
    int offsetBottom = 0;

    void fromLua(const LuaVar& table);
};

class DialogPainter : public AbstractPainter {
public:
    DialogPainter();
    ~DialogPainter() override;

    // The painter's keys, then "clearColor" and "centerColor" (their red,
    // green and blue), "centerAlpha", "centerImages",
    // "useCopyToDrawBorder", and "bounds" (a table) or, without one, the
    // four "offset..." numbers of the table itself.
    void setup(const LuaVar& table) override;
    // Locks the texture, clears it when asked or when pieces are blended,
    // draws the pieces and unlocks. False (still dirty) when the texture
    // cannot be locked or unlocked.
    bool paint(ImageFrame& frame) override;
    // The fitted size times the art scale as texture, the size in game
    // units (rounded up) as the frame's nominal size.
    std::shared_ptr<Image> createImage(float width, float height) override;
    // The corner columns plus whole top-edge tiles: the smallest such sum
    // not below the request (it may lie below the corners), and never
    // below the request.
    float fitWidth(float requested) override;
    // The same with the corner rows and the side edges.
    float fitHeight(float requested) override;
    // Draws the pieces into a locked frame.
    virtual void drawPieces(ImageFrame& frame);

    const Color& getCenterColor() const { return centerColor_; }
    const Color& getClearColor() const { return clearColor_; }
    bool getCenterImages() const { return centerImages_; }
    bool getUseCopyToDrawBorder() const { return useCopyToDrawBorder_; }
    const PainterBounds* getBounds() const { return bounds_.get(); }

    static void registerLuaClass(LuaState* state);

protected:
    // Repeats the piece every piece size over the rectangle, the last tile
    // cut at its far edges; with centred the pattern is centred on it. A
    // tile that would leave the frame is left out whole. A piece without a
    // size is not drawn (it could not be repeated).
    void tilePiece(ImageFrame& frame, int piece, int64_t x, int64_t y, int64_t w, int64_t h, bool centred);
    // The image for the texture size, its frame reporting width x height.
    std::shared_ptr<Image> createSizedImage(float width, float height, float textureWidth, float textureHeight);
    // The pixel sizes of the nine pieces (0 for absent ones).
    void pieceSizes(int* w, int* h);
    // The edges over the sides between the corners, then the corners; an
    // edge with no length between its corners draws nothing.
    void drawBorder(ImageFrame& frame, const int* w, const int* h, bool centred);

    Color centerColor_{1, 1, 1, 1};
    Color clearColor_{1, 1, 1, 1};
    bool centerImages_ = false;
    bool useCopyToDrawBorder_ = true;
    std::unique_ptr<PainterBounds> bounds_;
};

}  // namespace Kesh
