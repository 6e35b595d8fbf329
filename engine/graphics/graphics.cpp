#include "graphics/graphics.h"

#include <algorithm>

#include "script/application.h"
#include "window/game_window.h"
#include "graphics/device_objects.h"
#include "graphics/renderer.h"

namespace Kesh {

KeshVector<Graphics*>& Graphics::activeContexts() {
    static KeshVector<Graphics*> contexts;
    return contexts;
}

Graphics::Graphics(Renderer* r, std::shared_ptr<RenderTarget> t) : target(std::move(t)), renderer(r) {
    batches.resize(20);
}

Graphics::~Graphics() {
    // A context destroyed while drawing leaves the list of active ones.
    KeshVector<Graphics*>& active = activeContexts();
    for (int i = active.size() - 1; i >= 0; --i)
        if (active[i] == this) active.erase(i);
}

namespace {

bool lockBuffer(Renderer* renderer, GpuBuffer* buffer, int flags) {
    if (buffer && buffer->lock(flags)) return true;
    renderer->setDeviceLost(true);
    return false;
}

void unlockBuffer(Renderer* renderer, GpuBuffer* buffer) {
    if (!buffer || !buffer->unlock()) renderer->setDeviceLost(true);
}

}  // namespace

bool Graphics::beginDraw() {
    drawing = true;
    if (!renderer) return false;
    KeshVector<Graphics*>& active = activeContexts();
    if (active.empty()) {
        constexpr int kWriteDiscard = Lockable::kWrite | ImageData::kDiscard;
        if (!lockBuffer(renderer, renderer->getVertexBuffer().get(), kWriteDiscard)) return false;
        if (IndexBuffer* ib = renderer->getIndexBuffer().get()) {
            if (!ib->lock(kWriteDiscard)) {
                renderer->setDeviceLost(true);
                unlockBuffer(renderer, renderer->getVertexBuffer().get());
                return false;
            }
        }
    }
    batchCount = 0;
    active.pushBack(this);
    const auto& window = renderer->getApplication() ? renderer->getApplication()->getWindow() : nullptr;
    float w = target ? float(target->getWidth()) : 0.0f, h = target ? float(target->getHeight()) : 0.0f;
    float scale = 1.0f;
    if (window) {
        w = std::max(w, window->getUnitWidth());
        h = std::max(h, window->getUnitHeight());
        scale = window->getUnitScale();
    }
    drawArea = RectangleF(0, 0, w, h);
    screenArea = RectangleF(0, 0, w * scale, h * scale);
    return true;
}

bool Graphics::endDraw() {
    drawing = false;
    if (!renderer) return true;
    unlockBuffer(renderer, renderer->getVertexBuffer().get());
    if (renderer->getIndexBuffer()) unlockBuffer(renderer, renderer->getIndexBuffer().get());
    bool ok = true;
    if (batchCount > 0 && target && target->isValid()) {
        renderer->setRenderTarget(target);
        renderer->beginFrame();
        target->beginDraw();
        flushBatches();
        ok = renderer->endFrame();
        if (ok) target->endDraw();
    }
    batchCount = 0;
    KeshVector<Graphics*>& active = activeContexts();
    if (!active.empty()) active.popBack();
    if (!active.empty()) {
        const int flags = ok ? Lockable::kWrite : Lockable::kWrite | ImageData::kDiscard;
        lockBuffer(renderer, renderer->getVertexBuffer().get(), flags);
        if (renderer->getIndexBuffer()) lockBuffer(renderer, renderer->getIndexBuffer().get(), flags);
    } else if (renderer->getBackBufferTarget()) {
        renderer->setRenderTarget(renderer->getBackBufferTarget());
    }
    return ok;
}

RenderBatch* Graphics::allocateBatch(int v, int n) {
    if (batchCount >= batches.size()) batches.resize(batchCount + 100);
    RenderBatch& b = batches[batchCount];
    VertexBuffer* vb = renderer ? renderer->getVertexBuffer().get() : nullptr;
    IndexBuffer* ib = renderer ? renderer->getIndexBuffer().get() : nullptr;
    const bool accepted = (v < 1 || (vb && vb->isLocked())) && (n < 1 || (ib && ib->isLocked())) &&
                          (!vb || vb->getUsed() + v <= vb->getCapacity()) &&
                          (n < 1 || !ib || ib->getUsed() + n < ib->getCapacity());
    if (!accepted) {
        b.vertexCount = b.firstVertex = b.indexCount = b.firstIndex = 0;
        b.vertexBuffer = nullptr;
        b.indexBuffer = nullptr;
        return &b;
    }
    b.vertexCount = v;
    b.firstVertex = vb ? vb->getUsed() : 0;
    b.vertexBuffer = vb;
    if (vb) vb->setUsed(vb->getUsed() + v);
    if (n < 1) {
        b.indexCount = b.firstIndex = 0;
        b.indexBuffer = nullptr;
    } else {
        b.indexCount = n;
        b.firstIndex = ib ? ib->getUsed() : 0;
        b.indexBuffer = ib;
        if (ib) ib->setUsed(ib->getUsed() + n);
    }
    ++batchCount;
    return &b;
}

void Graphics::flushBatches() {
    int i = 0;
    while (i < batchCount) {
        RenderBatch merged = batches[i];
        int j = i + 1;
        while (j < batchCount && merged.canMerge(batches[j])) {
            merged.vertexCount += batches[j].vertexCount;
            merged.indexCount += batches[j].indexCount;
            ++j;
        }
        renderer->drawBatch(merged);
        i = j;
    }
}

}  // namespace Kesh
