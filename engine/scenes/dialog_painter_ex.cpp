/*
 * Implements the inset painter. setup adds two side offsets to the nine-slice keys. createImage
 * keeps the requested size. drawPieces shrinks the border widths by the scaled offsets, strips the
 * alpha from the border strips and copies the centre once from the middle of its piece. It then
 * hands the edges and corners to the inherited drawBorder, uncentred.
 */
#include "scenes/dialog_painter_ex.h"

#include <algorithm>
#include <cmath>

#include "graphics/image.h"
#include "script/lua_binding.h"

namespace Kesh {

DialogPainterEx::DialogPainterEx() { setLuaClass("DialogPainterEx"); }

void DialogPainterEx::setup(const LuaVar& table) {
    DialogPainter::setup(table);
    // An absent key keeps the previous offset.
    table.getInt("sides_offset_x", sidesOffsetX_);
    table.getInt("sides_offset_y", sidesOffsetY_);
}

std::shared_ptr<Image> DialogPainterEx::createImage(float width, float height) {
    const float scale = artScale();
    return createSizedImage(width, height, width * scale, height * scale);
}

void DialogPainterEx::copyCenter(ImageFrame& frame, int dx, int dy, int w, int h, int x, int y) {
    const std::shared_ptr<ImageFrame> piece = getImage(Center);
    if (!piece) return;
    // The piece's own pixels: its texture area, no larger than its size.
    const int64_t right = std::min(piece->rect.width, pieceWidth(piece.get()));
    const int64_t bottom = std::min(piece->rect.height, pieceHeight(piece.get()));
    const int64_t x0 = std::max<int64_t>(dx, 0), y0 = std::max<int64_t>(dy, 0);
    // The destination moves by what was clipped off. For example, dx = -10 copies from column 0 to
    // x + 10.
    const int64_t x1 = std::min<int64_t>(int64_t(dx) + w, right), y1 = std::min<int64_t>(int64_t(dy) + h, bottom);
    if (x1 <= x0 || y1 <= y0) return;
    piece->copyRect(int(x0), int(y0), int(x1 - x0), int(y1 - y0), frame, int(x + (x0 - dx)), int(y + (y0 - dy)));
}

void DialogPainterEx::drawPieces(ImageFrame& frame) {
    const int W = frame.rect.width, H = frame.rect.height;
    const float scale = artScale();
    // Offsets are scaled by the art scale and rounded up. The clamp keeps the int conversion in
    // range.
    const int ox = int(std::clamp(std::ceil(double(sidesOffsetX_) * scale), -double(kMaxPixels), double(kMaxPixels)));
    const int oy = int(std::clamp(std::ceil(double(sidesOffsetY_) * scale), -double(kMaxPixels), double(kMaxPixels)));
    int w[PieceCount], h[PieceCount];
    pieceSizes(w, h);
    // For example, a 20-pixel left piece with ox = 6 gives L = 14, so the centre starts 6 pixels
    // under that border. Offsets larger than the piece give 0.
    const int L = std::max(0, w[Left] - ox), T = std::max(0, h[Top] - oy);
    const int R = std::max(0, w[Right] - ox), B = std::max(0, h[Bottom] - oy);
    const int cw = W - R - L, ch = H - B - T;
    if (!getImage(Center)) {
        if (cw > 0 && ch > 0) frame.fillRect(L, T, cw, ch, centerColor_.toARGB());
    } else {
        // The border strips keep their colour but lose their alpha.
        if (T > 0 && W > 0) frame.clearChannels(0, 0, W, T, 8);
        if (L > 0 && H > 0) frame.clearChannels(0, 0, L, H, 8);
        if (R > 0 && H > 0) frame.clearChannels(W - R, 0, R, H, 8);
        if (W > 0 && B > 0) frame.clearChannels(0, H - B, W, B, 8);
        // Takes the middle of the piece. A 200-wide piece and a centre 150 wide give dx = 25.
        if (cw > 0 && ch > 0 && L > 0 && T > 0) copyCenter(frame, (w[Center] - cw) / 2, (h[Center] - ch) / 2, cw, ch, L, T);
    }
    drawBorder(frame, w, h, false);
}

void DialogPainterEx::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<DialogPainter>(state, "DialogPainterEx", "DialogPainter");
}

}  // namespace Kesh
