#pragma once
// Kesh::RenderBatch: one draw command of the drawing context, and the
// engine's pixel formats and blend modes.

#include <cstdint>
#include <memory>

#include "graphics/color.h"

namespace Kesh {

class ImageData;
class VertexBuffer;
class IndexBuffer;

// The engine's pixel formats: the int every texture creation takes. Any
// other value is treated as 32-bit ARGB.
enum PixelFormat : int {
    PixelFormatARGB32 = 0,   // 8 bits each, alpha
    PixelFormatARGB16 = 1,   // 4 bits each, alpha
    PixelFormatRGB24 = 2,
    PixelFormatRGB565 = 3,
    PixelFormatAlpha8 = 4,
    PixelFormatLuminance8 = 5,
};
// 4, 2, 3, 2, 1, 1 for formats 0 to 5; 4 for anything else.
int bytesPerPixelOfFormat(int format);
// Formats 0, 1 and 4 have an alpha channel.
bool formatHasAlpha(int format);

// Blend modes 0 to 6 (source factor, destination factor):
// 0 normal (src alpha, 1 - src alpha); 1 additive by alpha (src alpha, 1);
// 2 additive (1, 1); 3 multiply (dest colour, 0); 4 and 5 replace (1, 0);
// 6 normal colour with the larger of both alphas where alpha blends apart.
enum BlendMode : int {
    BlendNormal = 0,
    BlendAdditiveAlpha = 1,
    BlendAdditive = 2,
    BlendMultiply = 3,
    BlendReplace = 4,
    BlendReplace2 = 5,
    BlendNormalMaxAlpha = 6,
};

// Texture addressing per axis (the device's numbers).
enum TextureAddressMode : int { AddressModeWrap = 1, AddressModeMirror = 2, AddressModeClamp = 3 };

struct RenderBatch {
    enum Type : int { Clear = 0, Triangles = 1, Lines = 2 };
    // Triangles: 0 indexed list, 1 strip, 2 fan. Lines: 0 list, 1 strip.
    int type = Triangles;
    int primitive = 0;
    std::shared_ptr<ImageData> texture;
    // In the order of the draw settings' modes (graphics_settings.h).
    int blendMode = BlendNormal;
    int addressU = AddressModeClamp;
    int addressV = AddressModeClamp;
    bool alphaBlend = true;
    Color clearColor;
    int firstVertex = 0;
    int vertexCount = 0;
    int firstIndex = 0;
    int indexCount = 0;
    VertexBuffer* vertexBuffer = nullptr;
    IndexBuffer* indexBuffer = nullptr;

    // The index buffer's locked data from firstIndex on; null without an
    // index buffer (or while it is not locked).
    uint16_t* indexData() const;
    // Whether next can be drawn together with this batch (added to it).
    bool canMerge(const RenderBatch& next) const;
};

}  // namespace Kesh
