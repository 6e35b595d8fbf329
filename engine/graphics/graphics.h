#pragma once
// Kesh::Graphics: the drawing context of one render target. It carries the
// state inherited down the node tree on three stacks (transforms, colours,
// clip shapes), holds a copy of the draw settings of the node being drawn
// (it is itself a GraphicsSettings), and turns images, filled rectangles
// and lines into vertices and indices in the renderer's shared buffers
// with batch records (a quad that can be drawn with the record before it
// joins that record). endDraw merges consecutive compatible batches and
// draws them into the target. Contexts nest: an inner context (an image
// being drawn into) keeps the shared buffers locked for the outer one.

#include <memory>

#include "core/kesh_vector.h"
#include "core/object_model.h"
#include "geometry/clip_shape.h"
#include "geometry/rectangle.h"
#include "graphics/graphics_settings.h"
#include "graphics/render_batch.h"

namespace Kesh {

class Renderer;
class RenderTarget;
class VertexBuffer;
class IndexBuffer;
class ImageFrame;
namespace Platform {
struct Vertex;
}

class Graphics final : public GraphicsSettings, public BaseObject {
public:
    Graphics(Renderer* renderer, std::shared_ptr<RenderTarget> target);
    ~Graphics() override;

    // The node's settings, and its position as the translation.
    void copySettings(const GraphicsSettings& other) override;
    void resetSettings() override;
    // Starts from the inherited matrix (unless the node ignores it),
    // applies the settings and rounds the translation with "roundPos".
    bool applyTransform(Matrix3x3& m) override;
    float getOriginX() const override { return x; }
    float getOriginY() const override { return y; }
    // Moves the translation that the copied settings gave.
    void moveOrigin(float dx, float dy) {
        x += dx;
        y += dy;
        transformDirty = true;
    }

    // Prepares a frame; false when nothing may be drawn (the buffers could
    // not be locked: the device is lost).
    bool beginDraw();
    // Draws the collected batches into the target; true when the frame
    // ended well or there was nothing to draw.
    bool endDraw();

    // Stacks; each entry is already combined with the one below.
    void pushTransform(const Matrix3x3& m);
    void pushTranslation(float tx, float ty);
    // Pushes m as it is, not combined with the entry below: what follows
    // is drawn in m's space whatever the parents' transforms are.
    void pushAbsoluteTransform(const Matrix3x3& m) { matrixStack.pushBack(m); }
    void popTransform();
    void pushColor(const Color& c);
    void pushColorRGB(float r, float g, float b);
    void pushAlpha(float a);
    void popColor();
    // A copy of the shape, moved by the current transform and cut to the
    // current clip (the first one pushed on the screen shape is kept whole).
    void pushClipShape(const Fans_t& shape);
    void popClipShape();
    Color getCurrentColor() const;

    // Drawing of the current settings.
    void drawImage();
    // drawImage for each quad of the list in turn as the context's quad (a
    // text's glyphs): the same vertices, with the transform, which only
    // the quad does not change, made once for them all. The context's quad
    // is the list's last one after.
    void drawImageQuads(const KeshVector<std::shared_ptr<Quad>>& quads);
    void fillRect(const RectangleF& r);
    void drawLine(float x0, float y0, float x1, float y1);
    void buildWorkQuad(bool trim);
    void emitQuad(Quad& q, const ImageFrame* frame, bool alphaBlend);
    void emitFans(const ClipResult& result, const ImageFrame* frame, bool alphaBlend);

    // Reserves vertexCount vertices and indexCount indices in the shared
    // buffers and returns the batch record that draws them; a record with
    // no buffers when they do not fit (the caller then draws nothing).
    RenderBatch* allocateBatch(int vertexCount, int indexCount);
    // Merges consecutive compatible batches and draws them.
    void flushBatches();

    bool isDrawing() const { return drawing; }
    int getBatchCount() const { return batchCount; }
    const RenderBatch& getBatch(int i) const { return batches[i]; }
    const RectangleF& getDrawArea() const { return drawArea; }
    const RectangleF& getScreenArea() const { return screenArea; }
    Renderer* getRenderer() const { return renderer; }
    const std::shared_ptr<RenderTarget>& getTarget() const { return target; }
    const KeshVector<Matrix3x3>& getMatrixStack() const { return matrixStack; }
    const KeshVector<Color>& getColorStack() const { return colorStack; }
    const KeshVector<std::shared_ptr<Fans_t>>& getClipStack() const { return clipStack; }
    Quad& getWorkQuad() { return workQuad; }

    // The contexts between beginDraw and endDraw, innermost last.
    static KeshVector<Graphics*>& activeContexts();

private:
    // The clip step of the image, colour and rectangle styles: q (the work
    // quad, or a quad drawn as it is) in the packed colour argb.
    void clipAndEmit(Quad& q, const ImageFrame* frame, bool alphaBlend, int mask, uint32_t argb);
    // emitQuad for a quad known not to be empty, in the packed colour argb.
    void writeQuad(const Quad& q, const ImageFrame* frame, bool alphaBlend, uint32_t argb);
    // Whether the clip leaves q whole: the context ignores it, or only the
    // screen shape is active and holds q.
    bool holdsWhole(Quad& q);
    // Whether applyTransform would change anything: an inherited
    // transform, the node's own or its anchor.
    bool transformApplies();
    // A record of lines (0 a list, 1 a strip) of vertexCount vertices, and
    // its vertices; null when they do not fit.
    Platform::Vertex* lineBatch(int vertexCount, int primitive);
    void setTriangleBatch(RenderBatch& b, const ImageFrame* frame, bool alphaBlend);
    void setBatchTexture(RenderBatch& b, const ImageFrame* frame);
    // The last record, grown by one quad (4 vertices, 6 indices), when the
    // quad could be drawn with it; null otherwise.
    RenderBatch* extendLastBatch(VertexBuffer* vb, IndexBuffer* ib, const ImageData* texture, bool alphaBlend);

    std::shared_ptr<RenderTarget> target;
    Renderer* renderer;
    KeshVector<std::shared_ptr<Fans_t>> clipStack;
    KeshVector<Matrix3x3> matrixStack;
    KeshVector<Color> colorStack;
    RectangleF drawArea;
    RectangleF screenArea;
    // The screen shape's rectangle, and whether an image's screen and clip
    // tests can be made at once (set by beginDraw).
    RectangleF screenClip;
    bool screenTestsMerge = false;
    // The screen area's size, the screen shape's corner and its size, each
    // twice, as the merged tests read them.
    alignas(16) float screenTests[3][4] = {};
    Quad workQuad;
    // The transform of the quads drawImageQuads draws, made once: whether
    // it changes anything and its matrix (active only while it draws).
    struct HeldTransform {
        bool active = false;
        bool applies = false;
        Matrix3x3 m;
    } held;
    ClipResult clipResult;
    KeshVector<RenderBatch> batches;
    int batchCount = 0;
    // The record writeQuad last started while it is the last record (null
    // once another one is allocated, and between frames).
    RenderBatch* quadBatch = nullptr;
    bool drawing = false;
    float x = 0, y = 0;
    // Half a texel of the last texture size seen (textures are mostly of a
    // few sizes, and drawn many quads in a row), for each corner as added
    // to its (x, y, u, v).
    void setInset(int width, int height);
    int insetWidth = 0, insetHeight = 0;
    alignas(16) float inset[4][4] = {};
};

}  // namespace Kesh
