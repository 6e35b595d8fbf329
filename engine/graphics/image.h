#pragma once
// What a sprite draws: Kesh::Image, a list of frames; Kesh::ImageFrame, one
// rectangle of one texture with its display sizes and texture coordinates.
// Images are described by Lua tables (a frame grid or explicit frames) and
// get their texture afterwards. Frames also offer pixel operations (copy,
// fill, channel clearing, compositing) for textures composed at run time;
// they work on 32-bit pixels and clip to both frames and both textures.

#include <memory>

#include "core/kesh_vector.h"
#include "core/object_model.h"
#include "geometry/point.h"
#include "geometry/rectangle.h"
#include "graphics/device_objects.h"
#include "window/cursor.h"

namespace Kesh {

class LuaVar;

class ImageFrame : public BaseObject, public iTexturedFrame {
public:
    ImageFrame();
    ImageFrame(const ImageFrame& other);
    ImageFrame& operator=(const ImageFrame&) = delete;
    ~ImageFrame() override;
    // From a frame table: {x, y, width, height} or keyed "x", "y",
    // "width"/"w", "height"/"h", edges "minX", "minY", "maxX", "maxY",
    // drawn size "sw", "sh", untrimmed size "ow", "oh", offset "rx", "ry".
    explicit ImageFrame(const LuaVar& table);
    // A zero rect width or height takes the texture's image size.
    ImageFrame(std::shared_ptr<ImageData> texture, const Rectangle_t<int>& rect, const Point_t<int>& untrimmedSize,
               const Point_t<int>& offset, const Point_t<int>& size);

    // Stores rect and offset; a zero size on an axis becomes rect size +
    // offset, a zero untrimmed size the size; then the texture coordinates.
    void setGeometry(const Rectangle_t<int>& rect, const Point_t<int>& untrimmedSize, const Point_t<int>& offset,
                     const Point_t<int>& size);
    void setTexture(std::shared_ptr<ImageData> texture);
    std::shared_ptr<ImageData> getFrameTexture() const override { return texture; }

    // Scripts hold frames as plain addresses. The frame living at the
    // address, shared with its owners; empty when no frame lives there (a
    // stale or forged address) or no shared pointer owns it.
    static std::shared_ptr<ImageFrame> fromAddress(const void* address);

    // Pixel operations; (x, y) is relative to the frame's rectangle. Parts
    // outside either frame or either texture are left out. False when a
    // texture is missing, not 32-bit, or cannot be locked.
    bool copyRect(int x, int y, int width, int height, ImageFrame& destination, int destX, int destY);
    bool fillRect(int x, int y, int width, int height, uint32_t argb);
    // Flags: 1 blue, 2 green, 4 red, 8 alpha cleared.
    bool clearChannels(int x, int y, int width, int height, int channels);
    // Composites this frame's pixels (from its rectangle's origin) over the
    // destination with the opacity.
    bool blendOnto(int width, int height, ImageFrame& destination, int destX, int destY, float opacity);
    // While the texture is locked: the address of the frame's pixel (x, y)
    // in it, the texture's data + pitch x (y + rect.y) + 4 x (x + rect.x).
    // Null without a texture or while it is not locked. Nothing is
    // checked against the frame's or the texture's size.
    uint8_t* pixelAddress(int x, int y) const;

    std::shared_ptr<ImageData> texture;
    Rectangle_t<int> rect;
    Point_t<int> size;
    Point_t<int> untrimmedSize;
    Point_t<int> offset;
    float u = 0, v = 0, du = 1, dv = 1;

private:
    void updateUV();
};

class Image : public BaseObject, public iFramedImage {
public:
    Image() = default;
    // A copy of a prototype: new frames with the same fields (the texture
    // is shared).
    explicit Image(const Image& prototype);
    // One image over a texture: count default frames, then assignTexture.
    Image(std::shared_ptr<ImageData> texture, int frameCount);

    // Reads the image's description (see the image resource): scale from
    // "createdWidth" / "createdHeight", explicit frames "f" or a grid
    // ("cols", "rows", "frames"), untrimmed size "w", "h". A grid no texture
    // can hold (more than kMaxGridSide columns or rows of at least a pixel
    // each, or more than kMaxGridFrames frames) is refused: the image gets
    // one frame, and the answer is false.
    virtual bool setup(const LuaVar& table);
    static constexpr int64_t kMaxGridSide = 16384;
    static constexpr int64_t kMaxGridFrames = 65536;
    void createFrames(int count);
    // Gives every frame the texture; grid frames get their cells (scaled).
    void assignTexture(std::shared_ptr<ImageData> data);
    std::shared_ptr<ImageFrame> getFrame(int index) const;
    std::shared_ptr<ImageFrame> firstFrame() const { return getFrame(0); }

    int getFrameCount() const override { return frames.size(); }
    std::shared_ptr<BaseObject> getFrameObject(int index) const override { return getFrame(index); }

    KeshVector<std::shared_ptr<ImageFrame>> frames;
    int cols = 1;
    float scale = 1;
};

}  // namespace Kesh
