#include "graphics/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    if (&other == this) return;
    copyDrawSettings(other);
    x = other.getOriginX();
    y = other.getOriginY();
    // The node's cached transform is the one this copy would build (the
    // same settings and origin), so it is built once for the node and kept
    // from frame to frame. The aspect correction follows the renderer, not
    // the node: such transforms are built afresh.
    if (other.aspectRatioCorrected) {
        transformDirty = true;
        return;
    }
    if (other.transformDirty) other.updateTransform();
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
    quadBatch = nullptr;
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
    screenClip = *clipStack[0]->rect;
    screenTestsMerge = screenArea.width >= 0 && screenArea.height >= 0 && screenClip.width > 0 && screenClip.height > 0;
    const float tests[3][4] = {{screenArea.width, screenArea.height, screenArea.width, screenArea.height},
                               {screenClip.x, screenClip.y, screenClip.x, screenClip.y},
                               {screenClip.width, screenClip.height, screenClip.width, screenClip.height}};
    std::memcpy(screenTests, tests, sizeof tests);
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
    quadBatch = nullptr;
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
    // Any record allocated after the quads' one ends their run (and a
    // resize moves the records).
    quadBatch = nullptr;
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

// Two adjacent 32-bit fields as one word: equal words hold equal ints, and
// floats that compare equal (the float tests below are repeated exactly
// where the words differ).
uint64_t pairBits(const void* p) {
    uint64_t bits;
    std::memcpy(&bits, p, sizeof bits);
    return bits;
}
constexpr uint64_t kZeroPair = 0, kOnePair = 0x3F8000003F800000ull;  // (0.0f, 0.0f), (1.0f, 1.0f)

bool isTrimmedOrScaled(const ImageFrame& f) {
    const uint64_t untrimmed = pairBits(&f.untrimmedSize.x);
    return untrimmed != pairBits(&f.rect.width) || untrimmed != pairBits(&f.size.x);
}

}  // namespace

inline bool Graphics::transformApplies() {
    if (!matrixStack.empty() && !hasFlag(IgnoreParentsTransform)) return true;
    if (transformDirty) updateTransform();
    if (hasLocalTransform) return true;
    return pairBits(&anchor.point.x) != kZeroPair &&
           (std::fabs(anchor.point.x) > 0.001f || std::fabs(anchor.point.y) > 0.001f);
}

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
    Matrix3x3 made;
    if (held.active ? !held.applies : !transformApplies() || !applyTransform(made)) return;
    const Matrix3x3& m = held.active ? held.m : made;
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

[[gnu::always_inline]] inline RenderBatch* Graphics::extendLastBatch(VertexBuffer* vb, IndexBuffer* ib,
                                                                   const ImageData* texture, bool alphaBlend) {
    // Only a record of quads written here (the last one: any other record
    // allocated since comes after it), ending where the buffers' free
    // space starts (an inner context may have written since).
    if (!quadBatch) return nullptr;
    RenderBatch& b = *quadBatch;
    const int used = vb->getUsed(), usedIndices = ib->getUsed();
    // The blend mode and the wrap across as one word (both ints, in the
    // same order in both).
    if (b.texture.get() != texture || pairBits(&b.blendMode) != pairBits(&blendMode) || b.alphaBlend != alphaBlend ||
        b.addressV != textureWrapV || b.vertexBuffer != vb || b.indexBuffer != ib ||
        b.firstVertex + b.vertexCount != used || b.firstIndex + b.indexCount != usedIndices ||
        used + 4 > vb->getCapacity() || usedIndices + 6 >= ib->getCapacity() || !vb->isLocked() || !ib->isLocked())
        return nullptr;
    vb->setUsed(used + 4);
    ib->setUsed(usedIndices + 6);
    b.vertexCount += 4;
    b.indexCount += 6;
    return &b;
}

[[gnu::always_inline]] inline void Graphics::writeQuad(const Quad& q, const ImageFrame* frame, bool alphaBlend,
                                                      uint32_t c) {
    if (!renderer) return;
    VertexBuffer* vb = renderer->getVertexBuffer().get();
    IndexBuffer* ib = renderer->getIndexBuffer().get();
    if (!vb || !ib) return;
    const ImageData* texture = frame ? frame->texture.get() : nullptr;
    RenderBatch* b = extendLastBatch(vb, ib, texture, alphaBlend);
    int first = 0, firstIndex = 0;
    if (b) {
        // The record's last quad, of the same texture, left the inset
        // for its size.
        first = b->firstVertex + b->vertexCount - 4;
        firstIndex = b->firstIndex + b->indexCount - 6;
    } else {
        b = allocateBatch(4, 6);
        if (!b->vertexBuffer || !b->indexBuffer) return;
        setTriangleBatch(*b, frame, alphaBlend);
        quadBatch = b;
        first = b->firstVertex;
        firstIndex = b->firstIndex;
        if (frame) {
            const int width = texture ? texture->getTextureWidth() : 0;
            const int height = texture ? texture->getTextureHeight() : 0;
            if (width != insetWidth || height != insetHeight) setInset(width, height);
        }
    }
    auto* v = reinterpret_cast<Platform::Vertex*>(vb->getData()) + first;
    if (frame) {
        // Half a texel inwards on every side (nothing without a texture).
#if defined(__SSE2__)
        // Each corner's (x, y, u, v) with its inset added to u and v; x
        // and y are stored as they were read.
        for (int i = 0; i < 4; ++i) {
            const __m128 corner = _mm_loadu_ps(&q.vertex(i).x);
            _mm_storel_pi(reinterpret_cast<__m64*>(&v[i].x), corner);
            v[i].color = c;
            _mm_storeh_pi(reinterpret_cast<__m64*>(&v[i].u), _mm_add_ps(corner, _mm_load_ps(inset[i])));
        }
#else
        for (int i = 0; i < 4; ++i) {
            const QuadVertex& corner = q.vertex(i);
            v[i] = {corner.x, corner.y, c, corner.u + inset[i][2], corner.v + inset[i][3]};
        }
#endif
    } else {
        // Untextured: the texture coordinates are not read.
        for (int i = 0; i < 4; ++i) {
            v[i].x = q.vertex(i).x;
            v[i].y = q.vertex(i).y;
            v[i].color = c;
        }
    }
    uint16_t* idx = reinterpret_cast<uint16_t*>(ib->getData()) + firstIndex;
    const uint16_t f = uint16_t(first);
    idx[0] = f, idx[1] = uint16_t(f + 1), idx[2] = uint16_t(f + 2);
    idx[3] = f, idx[4] = uint16_t(f + 2), idx[5] = uint16_t(f + 3);
}

void Graphics::emitQuad(Quad& q, const ImageFrame* frame, bool alphaBlend) {
    if (!q.isEmpty()) writeQuad(q, frame, alphaBlend, getCurrentColor().toARGB());
}

inline bool Graphics::holdsWhole(Quad& q) {
    if (hasFlag(IgnoreClip)) return true;
    // Only the screen shape: a rectangle that holds nearly every quad whole.
    const Fans_t& clip = *clipStack.back();
    return clipStack.size() == 1 && clip.rect && boundsInside(*clip.rect, q.getBounds());
}

void Graphics::clipAndEmit(Quad& q, const ImageFrame* frame, bool alphaBlend, int mask, uint32_t argb) {
    Quad* out = &q;
    if (!holdsWhole(q)) {
        if (&q != &workQuad) workQuad = q;
        const Fans_t& clip = *clipStack.back();
        const int where = classifyQuad(workQuad, clip);
        if (where == ClipOutside) return;
        out = &workQuad;
        if (where != ClipInside) {
            clipQuad(clipResult, workQuad, clip, mask);
            if (!clipResult.quad) {
                if (!clipResult.polygons.empty()) emitFans(clipResult, frame, alphaBlend);
                return;
            }
            out = clipResult.quad.get();
        }
    }
    if (!out->isEmpty()) writeQuad(*out, frame, alphaBlend, argb);
}

void Graphics::drawImage() {
    if (drawStyle != DrawImage) {
        if (drawStyle == DrawNothing) return;
        if (drawStyle == DrawColor) {
            if (!quad || quad->isEmpty()) return;
            buildWorkQuad(false);
            clipAndEmit(workQuad, nullptr, true, 0, getCurrentColor().toARGB());
            return;
        }
        if (drawStyle == DrawLines) {
            if (!quad || quad->isEmpty()) return;
            buildWorkQuad(false);
            workQuad.adjustOutline();
            Platform::Vertex* v = lineBatch(5, 1);
            if (!v) return;
            const uint32_t c = getCurrentColor().toARGB();
            for (int i = 0; i < 5; ++i) {
                const QuadVertex& q = workQuad.vertex(i % 4);
                v[i].x = q.x;
                v[i].y = q.y;
                v[i].color = c;
            }
            return;
        }
    }
    const ImageFrame* f = imageFrame.get();
    // An empty quad as it is fails the screen test below; one to be built
    // is tested here, since a transform may give it bounds.
    if (!f || !quad) return;
    const Color c = getCurrentColor();
    if (c.a == 0) return;
    // A whole, untrimmed frame (texture coordinates exactly 0 to 1) that
    // nothing moves, flips or tiles draws the node's quad as it is; any
    // other quad is built and mapped.
    Quad* q = quad.get();
    if (pairBits(&f->u) != kZeroPair || pairBits(&f->du) != kOnePair || (flip & 3u) != 0 ||
        pairBits(&tileRect.x) != kZeroPair || pairBits(&tileRect.width) != kOnePair || isTrimmedOrScaled(*f) ||
        (held.active ? held.applies : transformApplies())) {
        if (quad->isEmpty()) return;
        const bool wholeAcross = std::fabs(f->u) <= 0.001f && std::fabs(f->du - 1) <= 0.001f;
        const bool wholeDown = std::fabs(f->v) <= 0.001f && std::fabs(f->dv - 1) <= 0.001f;
        const bool whole = wholeAcross && wholeDown;
        const bool flipX = (flip & 1u) != 0, flipY = (flip & 2u) != 0;
        const bool wholeTile = tileRect == RectangleF(0, 0, 1, 1);
        buildWorkQuad(true);
        q = &workQuad;
        // Texture coordinates onto the frame's part of the texture.
        if (wholeTile) {
            if (!whole || flipX || flipY) workQuad.mapTexture(RectangleF(f->u, f->v, f->du, f->dv), flipX, flipY);
        } else if (whole) {
            workQuad.mapTexture(tileRect, flipX, flipY);
        } else {
            workQuad.mapTexture(RectangleF(f->u + tileRect.x * f->du, f->v + tileRect.y * f->dv,
                                           tileRect.width * f->du, tileRect.height * f->dv),
                                flipX, flipY);
        }
    }
    // Whether the quad meets the screen, and whether the clip leaves it whole.
    const RectangleF& b = q->getBounds();
    bool whole;
    if (screenTestsMerge && clipStack.size() == 1) {
        // The same tests as below where only the screen shape is active,
        // made at once: the screen area starts at (0, 0), and the sizes of
        // both areas were tested by beginDraw.
#if defined(__SSE2__)
        // Four lanes at a time, the same operations on the same floats:
        // (w, h, W - x, H - y) > 0 and (w, h) > (-x, -y) for the screen,
        // (x - cx, y - cy, cw, ch) >= (0, 0, x - cx + w, y - cy + h) for
        // the clip.
        const __m128 r = _mm_loadu_ps(&b.x);
        const __m128 xy = _mm_movelh_ps(r, r), wh = _mm_movehl_ps(r, r);
        const __m128 zero = _mm_setzero_ps();
        const __m128 left = _mm_sub_ps(_mm_load_ps(screenTests[0]), xy);
        const __m128 negated = _mm_xor_ps(xy, _mm_set1_ps(-0.0f));
        const int meets = _mm_movemask_ps(_mm_cmpgt_ps(_mm_movelh_ps(wh, left), zero)) &
                          _mm_movemask_ps(_mm_cmpgt_ps(wh, negated));
        if (meets != 0xF) return;
        const __m128 d = _mm_sub_ps(xy, _mm_load_ps(screenTests[1]));
        const __m128 e = _mm_add_ps(d, wh);
        whole = hasFlag(IgnoreClip) ||
                _mm_movemask_ps(_mm_cmpge_ps(_mm_movelh_ps(d, _mm_load_ps(screenTests[2])), _mm_movelh_ps(zero, e))) == 0xF;
#else
        if (!(b.width > 0 && b.height > 0 && screenArea.width - b.x > 0 && screenArea.height - b.y > 0 &&
              b.width > -b.x && b.height > -b.y))
            return;
        whole = hasFlag(IgnoreClip) ||
                (b.x - screenClip.x >= 0 && b.y - screenClip.y >= 0 &&
                 screenClip.width >= (b.x - screenClip.x) + b.width &&
                 screenClip.height >= (b.y - screenClip.y) + b.height);
#endif
    } else {
        if (!intersects(b, screenArea)) return;
        whole = holdsWhole(*q);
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
    // The quad is not empty (it meets the screen).
    if (whole)
        writeQuad(*q, f, alphaBlend, c.toARGB());
    else
        clipAndEmit(*q, f, alphaBlend, ClipInterpolateUV, c.toARGB());
}

void Graphics::drawImageQuads(const KeshVector<std::shared_ptr<Quad>>& quads) {
    // What drawImage and buildWorkQuad would work out for each quad.
    held.m = Matrix3x3();
    held.applies = transformApplies() && applyTransform(held.m);
    held.active = true;
    for (const auto& q : quads) {
        if (!q) continue;
        quad = q;
        drawImage();
    }
    held.active = false;
}

void Graphics::fillRect(const RectangleF& r) {
    workQuad = Quad(r);
    Matrix3x3 m;
    if (applyTransform(m)) workQuad.transform(m);
    if (workQuad.isEmpty()) return;
    clipAndEmit(workQuad, nullptr, true, 0, getCurrentColor().toARGB());
}

Platform::Vertex* Graphics::lineBatch(int vertexCount, int primitive) {
    RenderBatch* b = allocateBatch(vertexCount, 0);
    if (!b->vertexBuffer) return nullptr;
    // Every field is set: a reused record keeps nothing of its last use.
    b->type = RenderBatch::Lines;
    b->primitive = primitive;
    b->texture.reset();
    b->blendMode = blendMode;
    b->alphaBlend = true;
    b->addressU = b->addressV = AddressModeClamp;
    return reinterpret_cast<Platform::Vertex*>(b->vertexBuffer->getData()) + b->firstVertex;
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
    Platform::Vertex* v = lineBatch(2, 0);
    if (!v) return;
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

void Graphics::setInset(int width, int height) {
    insetWidth = width;
    insetHeight = height;
    const bool sized = width > 0 && height > 0;
    const float hu = sized ? 0.5f / float(width) : 0.0f, hv = sized ? 0.5f / float(height) : 0.0f;
    // Inwards from the top left, top right, bottom right and bottom left
    // corners (adding -h subtracts h exactly).
    const float u[4] = {hu, -hu, -hu, hu}, v[4] = {hv, hv, -hv, -hv};
    for (int i = 0; i < 4; ++i) {
        inset[i][0] = inset[i][1] = 0;
        inset[i][2] = u[i];
        inset[i][3] = v[i];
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
}

}  // namespace Kesh
