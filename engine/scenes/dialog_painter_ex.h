#pragma once
// Kesh::DialogPainterEx: the inset painter. Its centre piece is drawn once,
// cut to the centre around its middle, and reaches under the border pieces
// by two side offsets, so that borders with rounded or transparent inner
// sides show the centre behind them. The edges and corners are tiled as
// the nine-slice painter tiles them, never centred. It takes any size as
// it is asked.

#include "scenes/dialog_painter.h"

namespace Kesh {

class DialogPainterEx : public DialogPainter {
public:
    DialogPainterEx();

    // The nine-slice painter's keys, then "sides_offset_x" and
    // "sides_offset_y" (numbers, truncated toward zero).
    void setup(const LuaVar& table) override;
    // The texture at the requested size times the art scale, unfitted.
    std::shared_ptr<Image> createImage(float width, float height) override;
    float fitWidth(float requested) override { return requested; }
    float fitHeight(float requested) override { return requested; }
    void drawPieces(ImageFrame& frame) override;

    int getSidesOffsetX() const { return sidesOffsetX_; }
    int getSidesOffsetY() const { return sidesOffsetY_; }

    static void registerLuaClass(LuaState* state);

private:
    // The part of the centre piece that starts at (dx, dy) and measures
    // w x h, put at (x, y): only what the piece holds is copied, in its
    // place, so a piece smaller than the centre leaves the rest alone.
    void copyCenter(ImageFrame& frame, int dx, int dy, int w, int h, int x, int y);

    int sidesOffsetX_ = 0;
    int sidesOffsetY_ = 0;
};

}  // namespace Kesh
