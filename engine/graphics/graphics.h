#pragma once
// Kesh::Graphics: the drawing context of one render target. Between
// beginDraw and endDraw it hands out ranges of the renderer's shared vertex
// and index buffers together with batch records; endDraw merges
// consecutive compatible batches and draws them into the target.
// Contexts nest: an inner context (an image being drawn into) keeps the
// shared buffers locked for the outer one.

#include <memory>

#include "core/kesh_vector.h"
#include "core/object_model.h"
#include "geometry/rectangle.h"
#include "graphics/render_batch.h"

namespace Kesh {

class Renderer;
class RenderTarget;

class Graphics : public BaseObject {
public:
    Graphics(Renderer* renderer, std::shared_ptr<RenderTarget> target);
    ~Graphics() override;

    // Prepares a frame; false when nothing may be drawn (the buffers could
    // not be locked: the device is lost).
    bool beginDraw();
    // Draws the collected batches into the target; true when the frame
    // ended well or there was nothing to draw.
    bool endDraw();
    // Reserves vertexCount vertices and indexCount indices in the shared
    // buffers and returns the batch record that draws them; a record with
    // no buffers when they do not fit (the caller then draws nothing).
    RenderBatch* allocateBatch(int vertexCount, int indexCount);
    // Merges consecutive compatible batches and draws them.
    void flushBatches();

    bool isDrawing() const { return drawing; }
    int getBatchCount() const { return batchCount; }
    const RectangleF& getDrawArea() const { return drawArea; }
    const RectangleF& getScreenArea() const { return screenArea; }
    Renderer* getRenderer() const { return renderer; }
    const std::shared_ptr<RenderTarget>& getTarget() const { return target; }

    // The contexts between beginDraw and endDraw, innermost last.
    static KeshVector<Graphics*>& activeContexts();

private:
    std::shared_ptr<RenderTarget> target;
    Renderer* renderer;
    RectangleF drawArea;
    RectangleF screenArea;
    KeshVector<RenderBatch> batches;
    int batchCount = 0;
    bool drawing = false;
};

}  // namespace Kesh
