/*
 * Turns a PyroFileData into the bytes of a particle file, and supplies helpers for building
 * effects. ByteWriter appends little-endian integers, floats, length-prefixed text, blobs and
 * curves to its bytes vector. writePyroFile writes the magic and version, then counted sections of
 * bitmaps, materials, mesh objects, nodes, shapes and emitters, then the tail. writeEmitter and
 * writeLayer call each other because a layer can hold sub-emitters, and the field order they
 * follow is fixed. constant, ramp and softDot build curves and a dot shape, and softDot stores its
 * image through encodePng.
 */
#include "pyro/pyro_writer.h"

#include <png.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace PyroTools {

using namespace PyroParticles;

// Low byte first: 0x1234 is written as 34 12.
void ByteWriter::u16(uint16_t v) {
    u8(uint8_t(v));
    u8(uint8_t(v >> 8));
}

void ByteWriter::u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) u8(uint8_t(v >> (8 * i)));
}

// memcpy takes the float's bits without breaking aliasing rules; 1.0f has bits 0x3F800000 and goes
// out as 00 00 80 3F.
void ByteWriter::f32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    u32(bits);
}

// A 300-byte string gets 255, then 2C 01, then its bytes, while 254 bytes still fit one length
// byte; no terminator follows the text.
void ByteWriter::text(const std::string& s) {
    const size_t n = s.size();
    if (n < 255) {
        u8(uint8_t(n));
    } else if (n < 0xFFFE) {
        u8(255);
        u16(uint16_t(n));
    } else {
        u8(255);
        u16(0xFFFF);
        u32(uint32_t(n));
    }
    bytes.insert(bytes.end(), s.begin(), s.end());
}

void ByteWriter::blob(const std::vector<uint8_t>& data) {
    u32(uint32_t(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
}

// Key count, then each key's time, value and every extra word, and only after all keys the smooth
// flag.
void ByteWriter::curve(const Curve& curve) {
    u32(uint32_t(curve.keys.size()));
    for (const CurveKey& key : curve.keys) {
        f32(key.time);
        f32(key.value);
        for (uint32_t v : key.extra) u32(v);
    }
    flag32(curve.smooth);
}

namespace {

// The shape id is present only when hasShape is set, so a reader has to branch on that flag. The
// curves go out in four runs (0 to 22, 23 to 25, 26 to 34, 35 to 37) between the numbered values
// and flags.
void writeLayer(ByteWriter& out, const LayerRecord& layer) {
    out.flag32(layer.hasShape);
    if (layer.hasShape) out.u32(layer.shapeId);
    out.text(layer.name);
    out.flag32(layer.additive);
    out.u32(layer.values[0]);
    out.u32(layer.values[1]);
    out.flag32(layer.flags[0]);
    out.flag32(layer.flags[1]);
    out.u32(layer.bits);
    out.u32(uint32_t(layer.colour.keys.size()));
    for (const GradientKey& key : layer.colour.keys) {
        out.f32(key.time);
        for (float c : key.components) out.f32(c);
    }
    out.u32(layer.colour.repeat);
    out.flag32(layer.colour.flag);
    for (int i = 0; i < 23; ++i) out.curve(layer.curves[i]);
    out.u32(layer.values[2]);
    out.flag32(layer.flags[2]);
    for (int i = 23; i < 26; ++i) out.curve(layer.curves[i]);
    out.u32(uint32_t(layer.subEmitters.size()));
    // Each sub-emitter is written in full by writeEmitter, which reaches writeLayer again for its
    // own layers.
    for (const EmitterRecord& sub : layer.subEmitters) writeEmitter(out, sub);
    for (int i = 3; i < 7; ++i) out.u32(layer.values[i]);
    for (int i = 26; i < 35; ++i) out.curve(layer.curves[i]);
    out.u32(uint32_t(layer.nodeWeights.size()));
    for (const NodeWeight& w : layer.nodeWeights) {
        out.u32(w.nodeId);
        out.u32(w.weight);
        out.u32(w.value);
        out.flag32(w.flag);
    }
    out.flag32(layer.sourceAlpha);
    out.u32(layer.values[7]);
    for (int i = 35; i < 38; ++i) out.curve(layer.curves[i]);
    out.u32(layer.values[8]);
    out.u32(layer.values[9]);
}

}  // namespace

// Curves 0 to 14, values 0 and 1, and curve 15 come before the layers; the name, the remaining
// values and flags, and curves 16 to 18 follow them.
void writeEmitter(ByteWriter& out, const EmitterRecord& e) {
    for (int i = 0; i < 15; ++i) out.curve(e.curves[i]);
    out.u32(e.values[0]);
    out.u32(e.values[1]);
    out.curve(e.curves[15]);
    out.u32(uint32_t(e.layers.size()));
    for (const LayerRecord& layer : e.layers) writeLayer(out, layer);
    out.text(e.name);
    for (int i = 2; i < 6; ++i) out.u32(e.values[i]);
    out.flag32(e.flags[0]);
    out.u32(e.values[6]);
    out.flag32(e.flags[1]);
    out.flag32(e.flags[2]);
    out.u32(e.values[7]);
    out.flag32(e.flags[3]);
    for (int i = 16; i < 19; ++i) out.curve(e.curves[i]);
    out.u32(e.values[8]);
    out.u32(e.values[9]);
}

std::vector<uint8_t> writePyroFile(const PyroFileData& file) {
    ByteWriter out;
    out.u32(kPyroMagic);
    out.u32(file.version);
    out.u32(uint32_t(file.bitmaps.size()));
    for (const Bitmap& b : file.bitmaps) {
        out.u32(b.id);
        out.text(b.name);
        out.blob(b.image);
    }
    out.u32(uint32_t(file.materials.size()));
    for (const Material& m : file.materials) {
        for (uint32_t v : m.values) out.u32(v);
        out.flag32(m.hasMap);
        // The map's values and bitmap id are written only when hasMap is set.
        if (m.hasMap) {
            for (uint32_t v : m.map.values) out.u32(v);
            out.u32(m.map.bitmapId);
        }
        out.flag32(m.secondMapFlag);
    }
    out.u32(uint32_t(file.objects.size()));
    for (const MeshObject& o : file.objects) {
        out.u32(o.type);
        out.u32(o.id);
        out.text(o.name);
        for (uint32_t v : o.values) out.u32(v);
        out.u32(uint32_t(o.mesh.vertices.size()));
        for (const auto& v : o.mesh.vertices)
            for (float c : v) out.f32(c);
        out.u32(uint32_t(o.mesh.faces.size()));
        for (const auto& f : o.mesh.faces)
            for (uint32_t i : f) out.u32(i);
        out.u32(uint32_t(o.mesh.channels.size()));
        for (const TextureChannel& ch : o.mesh.channels) {
            out.u32(uint32_t(ch.coordinates.size()));
            for (const auto& uv : ch.coordinates)
                for (float c : uv) out.f32(c);
            out.u32(uint32_t(ch.faces.size()));
            for (const auto& f : ch.faces)
                for (uint32_t i : f) out.u32(i);
        }
        out.u32(o.materialId);
    }
    out.u32(uint32_t(file.nodes.size()));
    for (const MeshNode& n : file.nodes) {
        out.u32(n.id);
        out.u32(n.objectId);
        for (uint32_t v : n.values) out.u32(v);
    }
    out.u32(uint32_t(file.shapes.size()));
    for (const Shape& s : file.shapes) {
        // The frame count comes before the name and id, while the frames themselves follow the id.
        out.u32(uint32_t(s.frames.size()));
        out.text(s.name);
        out.u32(s.id);
        for (const ShapeFrame& f : s.frames) {
            out.blob(f.image);
            out.f32(f.width);
            out.f32(f.height);
        }
        for (uint32_t v : s.values) out.u32(v);
        // Shape flags take one byte each, unlike the four-byte flags used elsewhere.
        for (bool f : s.flags) out.flag8(f);
    }
    out.u32(uint32_t(file.emitters.size()));
    for (const EmitterRecord& e : file.emitters) writeEmitter(out, e);
    out.u32(file.tailValue);
    for (uint32_t v : file.tail) out.u32(v);
    return std::move(out.bytes);
}

std::vector<uint8_t> encodePng(const std::vector<uint32_t>& pixels, int width, int height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(width);
    image.height = uint32_t(height);
    image.format = PNG_FORMAT_RGBA;
    // Pixels with red in the lowest byte are R, G, B, A bytes in memory on
    // a little-endian machine.
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    // Pixels missing from the input leave zero bytes, which is transparent black, and pixels
    // beyond width times height are ignored; 0xFF102030 becomes the bytes 30 20 10 FF.
    for (size_t i = 0; i < pixels.size() && i * 4 < rgba.size(); ++i)
        for (int k = 0; k < 4; ++k) rgba[i * 4 + k] = uint8_t(pixels[i] >> (8 * k));
    png_alloc_size_t size = 0;
    // The first call passes no buffer and only sets size to the bytes needed; the second call
    // fills a buffer of that size.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr))
        throw std::runtime_error("PNG encoding failed");
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr))
        throw std::runtime_error("PNG encoding failed");
    out.resize(size);
    return out;
}

Curve constant(float value) {
    Curve c;
    c.keys.push_back(CurveKey{0, value, {}});
    return c;
}

Curve ramp(float from, float to, bool smooth) {
    Curve c;
    c.keys.push_back(CurveKey{0, from, {}});
    c.keys.push_back(CurveKey{1, to, {}});
    c.smooth = smooth;
    return c;
}

// Alpha is (1 − d)², where d is the distance of a pixel's centre from the disc's centre in radii.
// With size 32, r is 16; pixel (16, 16) has dx = dy = 0.03125 and d ≈ 0.0442, so alpha is 255 ×
// 0.9136 + 0.5, which gives 233. Corner pixels have d ≥ 1 and get alpha 0.
Shape softDot(uint32_t id, int size) {
    std::vector<uint32_t> pixels(size_t(size) * size);
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (x + 0.5f - r) / r, dy = (y + 0.5f - r) / r;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float a = d >= 1 ? 0 : (1 - d) * (1 - d);
            // Alpha goes in the top byte, and red, green and blue are all 0xFF, so every pixel is
            // white.
            pixels[size_t(y) * size + x] = uint32_t(a * 255 + 0.5f) << 24 | 0x00FFFFFFu;
        }
    Shape shape;
    shape.id = id;
    shape.name = "dot";
    shape.frames.push_back(ShapeFrame{encodePng(pixels, size, size), float(size), float(size)});
    return shape;
}

}  // namespace PyroTools
