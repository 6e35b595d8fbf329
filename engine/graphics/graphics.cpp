#include "graphics/graphics.h"

#include <algorithm>
#include <cmath>

#include "script/application.h"
#include "window/game_window.h"
#include "graphics/device_objects.h"
#include "graphics/image.h"
#include "graphics/renderer.h"
#include "platform/render_device.h"

namespace Kesh {

KeshVector<Graphics*>& Graphics::activeContexts() {
    static KeshVector<Graphics*> contexts;
    return contexts;
}

Graphics::Graphics(Renderer* r, std::shared_ptr<RenderTarget> t) : target(std::move(t)), renderer(r) {
    clipStack.pushBack(std::make_shared<Fans_t>());
    batches.resize(20);
}

void Graphics::copySettings(const GraphicsSettings& other) {
    GraphicsSettings::copySettings(other);
    x = other.getOriginX();
    y = other.getOriginY();
    // The node's cached transform is the one this copy would build (the
    // same settings and origin), so it is built once for the node and kept
    // from frame to frame. The aspect correction follows the renderer, not
    // the node: such transforms are built afresh.
    if (other.aspectRatioCorrected) return;
    other.updateTransform();
    const bool had = hasLocalTransform;
    hasLocalTransform = other.hasLocalTransform;
    if (hasLocalTransform) {
        localMatrix = other.localMatrix;
        inverseMatrix = other.inverseMatrix;
    } else if (had) {
        localMatrix = Matrix3x3();
        inverseMatrix = Matrix3x3();
    }
    transformDirty = false;
}

void Graphics::resetSettings() {
    GraphicsSettings::resetSettings();
    x = y = 0;
}

bool Graphics::applyTransform(Matrix3x3& m) {
    bool inherited = false;
    if (!matrixStack.empty() && !hasFlag(IgnoreParentsTransform)) {
        m = matrixStack.back();
        inherited = true;
    }
    const bool changed = GraphicsSettings::applyTransform(m);
    if (hasFlag(RoundPos)) {
        m.m[2] = std::ceil(m.m[2] - 0.5f);
        m.m[5] = std::ceil(m.m[5] - 0.5f);
    }
    return changed || inherited;
}

void Graphics::pushTransform(const Matrix3x3& m) {
    if (matrixStack.empty()) {
        matrixStack.pushBack(m);
        return;
    }
    Matrix3x3 product;
    product.fromProduct(matrixStack.back(), m);
    matrixStack.pushBack(product);
}

void Graphics::pushTranslation(float tx, float ty) {
    Matrix3x3 t;
    t.m[2] = tx;
    t.m[5] = ty;
    pushTransform(t);
}

void Graphics::popTransform() {
    if (!matrixStack.empty()) matrixStack.popBack();
}

void Graphics::pushColor(const Color& c) {
    if (colorStack.empty()) {
        colorStack.pushBack(c);
        return;
    }
    const Color& t = colorStack.back();
    colorStack.pushBack(Color(t.a * c.a, t.r * c.r, t.g * c.g, t.b * c.b));
}

void Graphics::pushColorRGB(float r, float g, float b) {
    if (colorStack.empty()) {
        colorStack.pushBack(Color(1, r, g, b));
        return;
    }
    const Color& t = colorStack.back();
    colorStack.pushBack(Color(t.a, t.r * r, t.g * g, t.b * b));
}

void Graphics::pushAlpha(float a) {
    if (colorStack.empty()) {
        colorStack.pushBack(Color(a, 1, 1, 1));
        return;
    }
    Color t = colorStack.back();
    t.a *= a;
    colorStack.pushBack(t);
}

void Graphics::popColor() {
    if (!colorStack.empty()) colorStack.popBack();
}

Color Graphics::getCurrentColor() const {
    if (colorStack.empty()) return color;
    const Color& t = colorStack.back();
    Color c;
    c.a = hasFlag(IgnoreParentsAlpha) ? color.a : t.a * color.a;
    if (hasFlag(IgnoreParentsColor)) {
        c.r = color.r, c.g = color.g, c.b = color.b;
    } else {
        c.r = t.r * color.r, c.g = t.g * color.g, c.b = t.b * color.b;
    }
    return c;
}

void Graphics::pushClipShape(const Fans_t& shape) {
    auto copy = std::make_shared<Fans_t>(shape);
    if (!matrixStack.empty()) copy->transform(matrixStack.back());
    if (clipStack.size() > 1)
        clipStack.pushBack(intersectClipShapes(*copy, *clipStack.back()));
    else
        clipStack.pushBack(std::move(copy));
}

void Graphics::popClipShape() {
    // The screen shape at the bottom stays.
    if (clipStack.size() > 1) clipStack.popBack();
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
    // The screen shape: the draw area with a margin of 1024 on every side.
    const float mx = w < 0 ? -1024.0f : 1024.0f, my = h < 0 ? -1024.0f : 1024.0f;
    clipStack[0]->setRect(RectangleF(-mx, -my, w + 2 * mx, h + 2 * my));
    return true;
}

bool Graphics::endDraw() {
    drawing = false;
    if (!renderer) return true;
    unlockBuffer(renderer, renderer->getVertexBuffer().get());
    if (renderer->getIndexBuffer()) unlockBuffer(renderer, renderer->getIndexBuffer().get());
    bool ok = true;
    // The window's frame runs also when nothing is drawn, so that it shows
    // an empty picture rather than the last one.
    const bool window = target && target == renderer->getBackBufferTarget();
    if ((batchCount > 0 || window) && target && target->isValid()) {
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
                          (n < 1 || !ib || ib->getUsed() + n <= ib->getCapacity());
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
        // Only records that follow on in the buffers: an inner context's
        // vertices and indices may lie between two of this context's.
        while (j < batchCount && merged.canMerge(batches[j]) &&
               merged.firstVertex + merged.vertexCount == batches[j].firstVertex &&
               merged.firstIndex + merged.indexCount == batches[j].firstIndex) {
            merged.vertexCount += batches[j].vertexCount;
            merged.indexCount += batches[j].indexCount;
            ++j;
        }
        renderer->drawBatch(merged);
        i = j;
    }
}

// --- drawing ----------------------------------------------------------------------------

namespace {

bool intersects(const RectangleF& a, const RectangleF& b) {
    return a.width > 0 && a.height > 0 && b.width >= 0 && b.height >= 0 && b.x - a.x + b.width > 0 &&
           b.y - a.y + b.height > 0 && a.width > b.x - a.x && a.height > b.y - a.y;
}

bool isTrimmedOrScaled(const ImageFrame& f) {
    return f.untrimmedSize.x != f.rect.width || f.untrimmedSize.y != f.rect.height || f.untrimmedSize.x != f.size.x ||
           f.untrimmedSize.y != f.size.y;
}

}  // namespace

void Graphics::buildWorkQuad(bool trim) {
    if (!quad) {
        workQuad = Quad();
        return;
    }
    workQuad = *quad;
    const ImageFrame* f = imageFrame.get();
    if (trim && f && isTrimmedOrScaled(*f) && f->untrimmedSize.x != 0 && f->untrimmedSize.y != 0) {
        const RectangleF b = workQuad.getBounds();
        const float ox = float((flip & 1u) ? f->untrimmedSize.x - f->offset.x - f->size.x : f->offset.x);
        const float oy = float((flip & 2u) ? f->untrimmedSize.y - f->offset.y - f->size.y : f->offset.y);
        const float fx = float(f->size.x) / float(f->untrimmedSize.x);
        const float fy = float(f->size.y) / float(f->untrimmedSize.y);
        if (workQuad.isRect()) {
            const float left = b.x + ox, top = b.y + oy;
            const float right = left + b.width * fx, bottom = top + b.height * fy;
            workQuad.q0.x = left, workQuad.q0.y = top;
            workQuad.q1.x = right, workQuad.q1.y = top;
            workQuad.q2.x = right, workQuad.q2.y = bottom;
            workQuad.q3.x = left, workQuad.q3.y = bottom;
            workQuad.boundsDirty = true;
        } else {
            for (int i = 0; i < 4; ++i) {
                QuadVertex& v = workQuad.vertex(i);
                v.x = (v.x - b.x) * fx + b.x + ox;
                v.y = (v.y - b.y) * fy + b.y + oy;
            }
            workQuad.markDirty();
        }
    }
    Matrix3x3 m;
    if (applyTransform(m)) {
        if (m.m[0] == 1 && m.m[4] == 1 && m.m[1] == 0 && m.m[3] == 0) {
            for (int i = 0; i < 4; ++i) {
                workQuad.vertex(i).x += m.m[2];
                workQuad.vertex(i).y += m.m[5];
            }
            if (!workQuad.boundsDirty) {
                workQuad.bounds.x += m.m[2];
                workQuad.bounds.y += m.m[5];
            }
        } else {
            workQuad.transform(m);
        }
    }
}

void Graphics::clipAndEmit(const ImageFrame* frame, bool alphaBlend, int mask) {
    if (hasFlag(IgnoreClip)) {
        emitQuad(workQuad, frame, alphaBlend);
        return;
    }
    const Fans_t& clip = *clipStack.back();
    // Only the screen shape: a rectangle that holds nearly every quad whole.
    if (clipStack.size() == 1 && clip.rect && boundsInside(*clip.rect, workQuad.getBounds())) {
        emitQuad(workQuad, frame, alphaBlend);
        return;
    }
    const int where = classifyQuad(workQuad, clip);
    if (where == ClipOutside) return;
    if (where == ClipInside) {
        emitQuad(workQuad, frame, alphaBlend);
        return;
    }
    clipQuad(clipResult, workQuad, clip, mask);
    if (clipResult.quad)
        emitQuad(*clipResult.quad, frame, alphaBlend);
    else if (!clipResult.polygons.empty())
        emitFans(clipResult, frame, alphaBlend);
}

void Graphics::drawImage() {
    if (drawStyle == DrawNothing) return;
    if (drawStyle == DrawColor) {
        if (!quad || quad->isEmpty()) return;
        buildWorkQuad(false);
        clipAndEmit(nullptr, true, 0);
        return;
    }
    if (drawStyle == DrawLines) {
        if (!quad || quad->isEmpty()) return;
        buildWorkQuad(false);
        workQuad.adjustOutline();
        RenderBatch* b = allocateBatch(5, 0);
        if (!b->vertexBuffer) return;
        setLineBatch(*b);
        b->primitive = 1;
        auto* v = reinterpret_cast<Platform::Vertex*>(b->vertexBuffer->getData()) + b->firstVertex;
        const uint32_t c = getCurrentColor().toARGB();
        for (int i = 0; i < 5; ++i) {
            const QuadVertex& q = workQuad.vertex(i % 4);
            v[i].x = q.x;
            v[i].y = q.y;
            v[i].color = c;
        }
        return;
    }
    const ImageFrame* f = imageFrame.get();
    if (!f || !quad || quad->isEmpty()) return;
    const Color c = getCurrentColor();
    if (c.a == 0) return;
    buildWorkQuad(true);
    if (!intersects(workQuad.getBounds(), screenArea)) return;
    // Texture coordinates onto the frame's part of the texture.
    const bool wholeAcross = std::fabs(f->u) <= 0.001f && std::fabs(f->du - 1) <= 0.001f;
    const bool wholeDown = std::fabs(f->v) <= 0.001f && std::fabs(f->dv - 1) <= 0.001f;
    const bool whole = wholeAcross && wholeDown;
    const bool flipX = (flip & 1u) != 0, flipY = (flip & 2u) != 0;
    if (tileRect == RectangleF(0, 0, 1, 1)) {
        if (!whole || flipX || flipY) workQuad.mapTexture(RectangleF(f->u, f->v, f->du, f->dv), flipX, flipY);
    } else if (whole) {
        workQuad.mapTexture(tileRect, flipX, flipY);
    } else {
        workQuad.mapTexture(RectangleF(f->u + tileRect.x * f->du, f->v + tileRect.y * f->dv, tileRect.width * f->du,
                                       tileRect.height * f->dv),
                            flipX, flipY);
    }
    bool alphaBlend;
    if (c.a < 1)
        alphaBlend = true;
    else if (blendMode == BlendNormal || blendMode == BlendReplace)
        alphaBlend = f->texture && f->texture->getHasAlpha();
    else if (blendMode == BlendReplace2)
        alphaBlend = false;
    else
        alphaBlend = hasFlag(UseAlpha);
    clipAndEmit(f, alphaBlend, ClipInterpolateUV);
}

void Graphics::fillRect(const RectangleF& r) {
    workQuad = Quad(r);
    Matrix3x3 m;
    if (applyTransform(m)) workQuad.transform(m);
    if (workQuad.isEmpty()) return;
    clipAndEmit(nullptr, true, 0);
}

void Graphics::setLineBatch(RenderBatch& b) {
    // Every field is set: a reused record keeps nothing of its last use.
    b.type = RenderBatch::Lines;
    b.texture.reset();
    b.blendMode = blendMode;
    b.alphaBlend = true;
    b.addressU = b.addressV = AddressModeClamp;
}

void Graphics::drawLine(float x0, float y0, float x1, float y1) {
    Matrix3x3 m;
    PointF a(x0, y0), b(x1, y1);
    if (applyTransform(m)) {
        a = m.map(a);
        b = m.map(b);
    }
    VertexBuffer* vb = renderer ? renderer->getVertexBuffer().get() : nullptr;
    if (!vb || !vb->isLocked() || vb->getUsed() + 2 > vb->getCapacity()) return;
    RenderBatch* batch = allocateBatch(2, 0);
    if (!batch->vertexBuffer) return;
    setLineBatch(*batch);
    batch->primitive = 0;
    auto* v = reinterpret_cast<Platform::Vertex*>(batch->vertexBuffer->getData()) + batch->firstVertex;
    const uint32_t c = getCurrentColor().toARGB();
    v[0] = {a.x, a.y, c, 0, 0};
    v[1] = {b.x, b.y, c, 0, 0};
}

void Graphics::setBatchTexture(RenderBatch& b, const ImageFrame* frame) {
    // Records are reused frame after frame, mostly for the same texture:
    // no reference counting when it stays.
    if (!frame) {
        if (b.texture) b.texture.reset();
    } else if (b.texture != frame->texture) {
        b.texture = frame->texture;
    }
}

// A batch of textured (or plain) triangles in the current settings' blend
// and wrap modes.
void Graphics::setTriangleBatch(RenderBatch& b, const ImageFrame* frame, bool alphaBlend) {
    setBatchTexture(b, frame);
    b.blendMode = blendMode;
    b.addressU = textureWrapU;
    b.addressV = textureWrapV;
    b.alphaBlend = alphaBlend;
    b.type = RenderBatch::Triangles;
    b.primitive = 0;
}

RenderBatch* Graphics::extendLastBatch(VertexBuffer* vb, IndexBuffer* ib, const ImageFrame* frame, bool alphaBlend) {
    if (batchCount == 0) return nullptr;
    RenderBatch& b = batches[batchCount - 1];
    // The record a new one would merge with when drawn, ending where the
    // buffers' free space starts (an inner context may have written since).
    const ImageData* texture = frame ? frame->texture.get() : nullptr;
    if (b.type != RenderBatch::Triangles || b.primitive != 0 || b.vertexBuffer != vb || b.indexBuffer != ib ||
        b.texture.get() != texture || b.blendMode != blendMode || b.addressU != textureWrapU ||
        b.addressV != textureWrapV || b.alphaBlend != alphaBlend)
        return nullptr;
    if (!vb->isLocked() || !ib->isLocked() || b.firstVertex + b.vertexCount != vb->getUsed() ||
        b.firstIndex + b.indexCount != ib->getUsed() || vb->getUsed() + 4 > vb->getCapacity() ||
        ib->getUsed() + 6 >= ib->getCapacity())
        return nullptr;
    vb->setUsed(vb->getUsed() + 4);
    ib->setUsed(ib->getUsed() + 6);
    b.vertexCount += 4;
    b.indexCount += 6;
    return &b;
}

void Graphics::emitQuad(Quad& q, const ImageFrame* frame, bool alphaBlend) {
    if (q.isEmpty()) return;
    VertexBuffer* vb = renderer ? renderer->getVertexBuffer().get() : nullptr;
    IndexBuffer* ib = renderer ? renderer->getIndexBuffer().get() : nullptr;
    if (!vb || !ib) return;
    RenderBatch* b = extendLastBatch(vb, ib, frame, alphaBlend);
    int first = 0, firstIndex = 0;
    if (b) {
        first = b->firstVertex + b->vertexCount - 4;
        firstIndex = b->firstIndex + b->indexCount - 6;
    } else {
        b = allocateBatch(4, 6);
        if (!b->vertexBuffer || !b->indexBuffer) return;
        setTriangleBatch(*b, frame, alphaBlend);
        first = b->firstVertex;
        firstIndex = b->firstIndex;
    }
    auto* v = reinterpret_cast<Platform::Vertex*>(vb->getData()) + first;
    const uint32_t c = getCurrentColor().toARGB();
    if (frame) {
        // Half a texel inwards on every side.
        float hu = 0, hv = 0;
        const ImageData* t = frame->texture.get();
        if (t && t->getTextureWidth() > 0 && t->getTextureHeight() > 0) {
            hu = 0.5f / float(t->getTextureWidth());
            hv = 0.5f / float(t->getTextureHeight());
        }
        v[0] = {q.q0.x, q.q0.y, c, q.q0.u + hu, q.q0.v + hv};
        v[1] = {q.q1.x, q.q1.y, c, q.q1.u - hu, q.q1.v + hv};
        v[2] = {q.q2.x, q.q2.y, c, q.q2.u - hu, q.q2.v - hv};
        v[3] = {q.q3.x, q.q3.y, c, q.q3.u + hu, q.q3.v - hv};
    } else {
        // Untextured: the texture coordinates are not read.
        for (int i = 0; i < 4; ++i) {
            v[i].x = q.vertex(i).x;
            v[i].y = q.vertex(i).y;
            v[i].color = c;
        }
    }
    renderer->batchAdded(b);
    if (!renderer->isDeviceLost()) {
        uint16_t* idx = reinterpret_cast<uint16_t*>(ib->getData()) + firstIndex;
        const uint16_t f = uint16_t(first);
        idx[0] = f, idx[1] = uint16_t(f + 1), idx[2] = uint16_t(f + 2);
        idx[3] = f, idx[4] = uint16_t(f + 2), idx[5] = uint16_t(f + 3);
    }
}

void Graphics::emitFans(const ClipResult& result, const ImageFrame* frame, bool alphaBlend) {
    int n = 0;
    for (const Polygon_t& p : result.polygons)
        if (p.size() >= 3) n += int(p.size()) - 2;
    if (n == 0) return;
    RenderBatch* b = allocateBatch(n + 2 * int(result.polygons.size()), 3 * n);
    if (!b->vertexBuffer || !b->indexBuffer) return;
    setTriangleBatch(*b, frame, alphaBlend);
    if (renderer->isDeviceLost()) return;
    const uint32_t c = getCurrentColor().toARGB();
    auto* v = reinterpret_cast<Platform::Vertex*>(b->vertexBuffer->getData()) + b->firstVertex;
    uint16_t* idx = b->indexData();
    int first = b->firstVertex;
    for (const Polygon_t& p : result.polygons) {
        if (p.size() < 3) continue;
        for (const QuadVertex& q : p) *v++ = {q.x, q.y, c, q.u, q.v};
        for (size_t i = 0; i + 2 < p.size(); ++i) {
            *idx++ = uint16_t(first);
            *idx++ = uint16_t(first + int(i) + 1);
            *idx++ = uint16_t(first + int(i) + 2);
        }
        first += int(p.size());
    }
    renderer->batchAdded(b);
}

}  // namespace Kesh
