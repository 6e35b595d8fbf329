// Reading a ".pyro" file field by field, strictly in file order.
//
// Every read must deliver all its bytes. A damaged file must not make the
// reader allocate or index beyond what the file can hold: a count whose
// elements cannot fit in the bytes left, and an index outside its table,
// fail like a short read, with the serialization error.

#include <cmath>
#include <cstdio>
#include <cstring>

#include "pyro/pyro_kit.h"
#include "pyro/pyro_records.h"

namespace PyroParticles {

float Curve::evaluate(float t, float fallback) const {
    if (keys.empty()) return fallback;
    if (keys.size() == 1 || t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Keys are in rising time; find the pair around t.
    size_t k = 0;
    while (k + 2 < keys.size() && t >= keys[k + 1].time) ++k;
    const CurveKey& a = keys[k];
    const CurveKey& b = keys[k + 1];
    const float span = b.time - a.time;
    // A span that is zero, negative or NaN fails this test, and the later key's value is taken
    // instead of dividing by it.
    if (!(span > 0)) return b.value;
    float f = (t - a.time) / span;
    if (smooth) f = f * f * (3 - 2 * f);
    return a.value + (b.value - a.value) * f;
}

// With repeat above 1 and at least two keys, t is multiplied by repeat and wrapped into the keys'
// time range before the lookup. Example: keys at 0 and 1, repeat 3, t = 0.4 gives fmod(1.2, 1) =
// 0.2, so the colour at 0.2 is used. Interpolation here is always linear.
std::array<float, 4> ColorGradient::evaluate(float t) const {
    if (keys.empty()) return {1, 1, 1, 1};
    if (repeat > 1 && keys.size() >= 2) {
        const float first = keys.front().time;
        const float range = keys.back().time - first;
        if (range > 0) {
            float m = std::fmod(static_cast<float>(repeat) * t, range);
            // fmod keeps the sign of its first argument, so a negative t leaves m below zero;
            // adding range brings it back inside the keys' range.
            if (m < 0) m += range;
            t = first + m;
        }
    }
    if (keys.size() == 1 || t <= keys.front().time) return keys.front().components;
    if (t >= keys.back().time) return keys.back().components;
    size_t k = 0;
    while (k + 2 < keys.size() && t >= keys[k + 1].time) ++k;
    const GradientKey& a = keys[k];
    const GradientKey& b = keys[k + 1];
    const float span = b.time - a.time;
    if (!(span > 0)) return b.components;
    const float f = (t - a.time) / span;
    std::array<float, 4> out;
    for (int i = 0; i < 4; ++i) out[i] = a.components[i] + (b.components[i] - a.components[i]) * f;
    return out;
}

namespace {

// Every read failure of the file ends here with the bytes asked for and those available or read,
// so a damaged count and a short file give the same exception text.
[[noreturn]] void serializationError(uint64_t asked, uint64_t got) {
    char text[128];
    std::snprintf(text, sizeof text, "Archive serialization error: Cannot read %lld bytes, %lld read",
                  static_cast<long long>(asked), static_cast<long long>(got));
    throw CPyroException(text);
}

class Reader {
public:
    // Finds the end by seeking to it and keeping the position seek returns, then goes back to
    // where the stream was, so reading starts at the caller's position and left() measures from
    // there.
    explicit Reader(IPyroFileIO& stream) : stream_(stream) {
        const uint32_t start = stream_.tell();
        end_ = stream_.seek(0, 2);
        stream_.seek(start, 0);
        position_ = stream_.tell();
    }

    // Clamped at zero rather than wrapping when position_ is past end_.
    uint64_t left() const { return end_ > position_ ? end_ - position_ : 0; }

    // A size of zero skips the stream call; position_ grows by what was actually read before the
    // check, and a short read throws with both numbers.
    void bytes(void* out, uint32_t size) {
        const uint32_t got = size ? stream_.read(out, size) : 0;
        position_ += got;
        if (got != size) serializationError(size, got);
    }
    uint32_t u32() {
        uint8_t b[4];
        bytes(b, 4);
        // Bytes are assembled least significant first, so the value is the same on any host: bytes
        // 01 02 00 00 give 513.
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    uint16_t u16() {
        uint8_t b[2];
        bytes(b, 2);
        return uint16_t(b[0] | b[1] << 8);
    }
    uint8_t u8() {
        uint8_t b;
        bytes(&b, 1);
        return b;
    }
    float f32() {
        const uint32_t bits = u32();
        float value;
        // The four bytes are taken as the float's bit pattern; infinities and NaN pass through
        // unchecked.
        std::memcpy(&value, &bits, 4);
        return value;
    }
    // Any nonzero value counts as true, not only 1.
    bool flag32() { return u32() != 0; }
    bool flag8() { return u8() != 0; }

    // A count of elements of at least minBytes each; fails when they cannot
    // all be in the rest of the file.
    uint32_t count(uint32_t minBytes) {
        const uint32_t n = u32();
        // The product is taken in 64 bits so a huge count cannot wrap: 0xFFFFFFFF elements of 28
        // bytes need about 120 GB and fail here before any vector is resized.
        const uint64_t need = uint64_t(n) * minBytes;
        if (need > left()) serializationError(need, left());
        return n;
    }

    std::string text() {
        // A length byte of 255 means a 16-bit length follows, and 16-bit lengths 0xFFFE and 0xFFFF
        // mean a 32-bit one follows; bytes FF 2C 01 give 300.
        uint32_t length = u8();
        if (length == 255) {
            length = u16();
            if (length == 0xFFFE || length == 0xFFFF) length = u32();
        }
        if (length > left()) serializationError(length, left());
        std::string s(length, '\0');
        bytes(s.data(), length);
        const size_t zero = s.find('\0');
        // Only the part before the first zero byte is kept, though all the length's bytes are
        // consumed.
        if (zero != std::string::npos) s.resize(zero);
        return s;
    }

    std::vector<uint8_t> blob() {
        const uint32_t size = u32();
        // The size is checked against left() before the vector is allocated.
        if (size > left()) serializationError(size, left());
        std::vector<uint8_t> data(size);
        bytes(data.data(), size);
        return data;
    }

    // The end check: the position reached must be the end of the stream.
    void expectEnd() {
        // Unlike left(), this asks the stream itself for its position and end, and restores the
        // position afterwards.
        const uint32_t here = stream_.tell();
        const uint32_t end = stream_.seek(0, 2);
        stream_.seek(here, 0);
        if (here != end) throw CPyroException("Bytes left after the end of the particle file");
    }

private:
    IPyroFileIO& stream_;
    // Absolute stream position, advanced by bytes() rather than asked from the stream.
    uint64_t position_ = 0;
    uint32_t end_ = 0;
};

// Smallest encodings, for the count checks.
constexpr uint32_t kMinCurve = 8;
// An empty text takes one length byte; a curve takes at least its key count and smooth flag, 8
// bytes.
constexpr uint32_t kMinText = 1;

void index(uint32_t value, size_t size) {
    // Fails like a short read: value 5 in a table of 5 reports asking 6 with 5 available.
    if (value >= size) serializationError(uint64_t(value) + 1, size);
}

// Linear search for the first element with the id, so with duplicate ids the earlier one wins; -1
// when none matches, which callers store without failing.
template <typename T, typename Id>
int findFirst(const std::vector<T>& table, uint32_t id, Id idOf) {
    for (size_t i = 0; i < table.size(); ++i)
        if (idOf(table[i]) == id) return static_cast<int>(i);
    return -1;
}

class FileReader {
public:
    explicit FileReader(IPyroFileIO& stream) : in_(stream) {}

    // Sections come strictly in file order: magic, version, resources, shapes, emitters, a tail
    // value and fixed tail words, then the end check, so bytes after the tail fail the whole read.
    // data_ is moved out, so a FileReader reads once.
    PyroFileData read() {
        if (in_.u32() != kPyroMagic) throw CPyroException("Not a particle file");
        data_.version = in_.u32();
        if (data_.version != kPyroVersion) throw CPyroException("Unsupported particle file version");
        readResources();
        // The count is checked against the smallest shape, 19 bytes, before the resize.
        const uint32_t shapeCount = in_.count(4 + kMinText + 4 + 8 + 2);
        data_.shapes.resize(shapeCount);
        for (Shape& shape : data_.shapes) readShape(shape);
        const uint32_t emitterCount = in_.count(kMinEmitter);
        data_.emitters.resize(emitterCount);
        // Top-level emitters start at depth 0 for the nesting limit.
        for (EmitterRecord& emitter : data_.emitters) readEmitter(emitter, 0);
        data_.tailValue = in_.u32();
        for (uint32_t& v : data_.tail) v = in_.u32();
        in_.expectEnd();
        return std::move(data_);
    }

private:
    // Lower bounds for the count checks: 19 curves, ten words, four flags, the layer count and a
    // one-byte name make 213 bytes per emitter; the layer bound sums to 389. A bound below the
    // true smallest size only leaves a short file to the later reads.
    static constexpr uint32_t kMinEmitter = 19 * kMinCurve + 10 * 4 + 4 * 4 + 4 + kMinText;
    static constexpr uint32_t kMinLayer = 4 + kMinText + 4 + 8 + 8 + 4 + 12 + 38 * kMinCurve + 4 + 4 + 4 * 4 + 4 + 4 + 4 + 8;

    // Tables are read as bitmaps, materials, mesh objects, nodes, so each id lookup searches a
    // table already filled.
    void readResources() {
        data_.bitmaps.resize(in_.count(4 + kMinText + 4));
        for (Bitmap& bitmap : data_.bitmaps) {
            bitmap.id = in_.u32();
            bitmap.name = in_.text();
            bitmap.image = in_.blob();
        }
        data_.materials.resize(in_.count(14 * 4 + 4 + 4));
        for (Material& material : data_.materials) {
            for (uint32_t& v : material.values) v = in_.u32();
            material.hasMap = in_.flag32();
            if (material.hasMap) {
                for (uint32_t& v : material.map.values) v = in_.u32();
                material.map.bitmapId = in_.u32();
                // An unknown bitmap id gives index -1 rather than an error.
                material.map.bitmapIndex =
                    findFirst(data_.bitmaps, material.map.bitmapId, [](const Bitmap& b) { return b.id; });
            }
            material.secondMapFlag = in_.flag32();
        }
        data_.objects.resize(in_.count(4 + 4 + kMinText + 48 + 12 + 4));
        for (MeshObject& object : data_.objects) readMeshObject(object);
        data_.nodes.resize(in_.count(4 + 4 + 12));
        for (MeshNode& node : data_.nodes) {
            node.id = in_.u32();
            node.objectId = in_.u32();
            node.objectIndex = findFirst(data_.objects, node.objectId, [](const MeshObject& o) { return o.id; });
            for (uint32_t& v : node.values) v = in_.u32();
        }
    }

    void readMeshObject(MeshObject& object) {
        object.type = in_.u32();
        if (object.type != 1) throw CPyroException("Unknown mesh object type");
        object.id = in_.u32();
        object.name = in_.text();
        for (uint32_t& v : object.values) v = in_.u32();
        Mesh& mesh = object.mesh;
        mesh.vertices.resize(in_.count(12));
        for (auto& vertex : mesh.vertices)
            for (float& c : vertex) c = in_.f32();
        mesh.faces.resize(in_.count(12));
        for (auto& face : mesh.faces)
            for (uint32_t& i : face) {
                i = in_.u32();
                // Each face corner is checked here, so any stored corner is below the vertex
                // count.
                index(i, mesh.vertices.size());
            }
        const uint32_t channels = in_.count(8);
        // The byte check comes first; the channel limit then rejects counts the file could hold.
        if (channels > kMaxTextureChannels) throw CPyroException("Too many texture channels");
        mesh.channels.resize(channels);
        for (TextureChannel& channel : mesh.channels) {
            channel.coordinates.resize(in_.count(8));
            for (auto& uv : channel.coordinates)
                for (float& c : uv) c = in_.f32();
            channel.faces.resize(in_.count(12));
            for (auto& face : channel.faces)
                for (uint32_t& i : face) {
                    i = in_.u32();
                    // Texture faces index the channel's own coordinates, not the vertices.
                    index(i, channel.coordinates.size());
                }
        }
        object.materialId = in_.u32();
        // Materials are matched by their first value as id.
        object.materialIndex =
            findFirst(data_.materials, object.materialId, [](const Material& m) { return m.values[0]; });
    }

    void readShape(Shape& shape) {
        // The frame count comes before the name and id, but the frames follow them; each frame
        // needs at least a blob size and two floats, 12 bytes.
        const uint32_t frameCount = in_.count(4 + 8);
        shape.name = in_.text();
        shape.id = in_.u32();
        shape.frames.resize(frameCount);
        for (ShapeFrame& frame : shape.frames) {
            frame.image = in_.blob();
            frame.width = in_.f32();
            frame.height = in_.f32();
        }
        for (uint32_t& v : shape.values) v = in_.u32();
        for (bool& f : shape.flags) f = in_.flag8();
    }

    void readCurve(Curve& curve) {
        // Each key takes at least 28 bytes, checked before resizing.
        curve.keys.resize(in_.count(28));
        for (CurveKey& key : curve.keys) {
            key.time = in_.f32();
            key.value = in_.f32();
            for (uint32_t& v : key.extra) v = in_.u32();
        }
        curve.smooth = in_.flag32();
    }

    void readEmitter(EmitterRecord& emitter, int depth) {
        // Sub-emitters recurse through readLayer with depth + 1, so nesting past
        // kMaxEmitterNesting levels throws instead of recursing further.
        if (depth > kMaxEmitterNesting) throw CPyroException("Sub-emitters nested too deeply");
        auto& e = emitter.curves;
        auto& v = emitter.values;
        auto& f = emitter.flags;
        // Curves and words are interleaved in the file: curves 0 to 14, two words, curve 15, the
        // layers, the name, then words and flags, then curves 16 to 18; the index each is stored
        // at is fixed by this order.
        for (int i = 0; i < 15; ++i) readCurve(e[i]);
        v[0] = in_.u32();
        v[1] = in_.u32();
        readCurve(e[15]);
        emitter.layers.resize(in_.count(kMinLayer));
        for (LayerRecord& layer : emitter.layers) readLayer(layer, depth);
        emitter.name = in_.text();
        for (int i = 2; i < 6; ++i) v[i] = in_.u32();
        f[0] = in_.flag32();
        v[6] = in_.u32();
        f[1] = in_.flag32();
        f[2] = in_.flag32();
        v[7] = in_.u32();
        f[3] = in_.flag32();
        for (int i = 16; i < 19; ++i) readCurve(e[i]);
        v[8] = in_.u32();
        v[9] = in_.u32();
    }

    void readLayer(LayerRecord& layer, int depth) {
        auto& c = layer.curves;
        auto& l = layer.values;
        layer.hasShape = in_.flag32();
        // Without a shape, shapeId and shapeIndex keep the values the record was built with.
        if (layer.hasShape) {
            layer.shapeId = in_.u32();
            layer.shapeIndex = findFirst(data_.shapes, layer.shapeId, [](const Shape& s) { return s.id; });
        }
        layer.name = in_.text();
        layer.additive = in_.flag32();
        l[0] = in_.u32();
        l[1] = in_.u32();
        layer.flags[0] = in_.flag32();
        layer.flags[1] = in_.flag32();
        layer.bits = in_.u32();
        // Each gradient key is a time and four components, 20 bytes.
        layer.colour.keys.resize(in_.count(20));
        for (GradientKey& key : layer.colour.keys) {
            key.time = in_.f32();
            for (float& component : key.components) component = in_.f32();
        }
        layer.colour.repeat = in_.u32();
        layer.colour.flag = in_.flag32();
        // Layer curves are split the same way, 0 to 22, 23 to 25, 26 to 34 and 35 to 37, with
        // words, flags, sub-emitters and node weights between them.
        for (int i = 0; i < 23; ++i) readCurve(c[i]);
        l[2] = in_.u32();
        layer.flags[2] = in_.flag32();
        for (int i = 23; i < 26; ++i) readCurve(c[i]);
        layer.subEmitters.resize(in_.count(kMinEmitter));
        // Sub-emitters are read in full in the middle of the layer, before its remaining fields.
        for (EmitterRecord& sub : layer.subEmitters) readEmitter(sub, depth + 1);
        for (int i = 3; i < 7; ++i) l[i] = in_.u32();
        for (int i = 26; i < 35; ++i) readCurve(c[i]);
        // Each weight is four 32-bit words, 16 bytes; its node is looked up in the table read with
        // the resources.
        layer.nodeWeights.resize(in_.count(16));
        for (NodeWeight& weight : layer.nodeWeights) {
            weight.nodeId = in_.u32();
            weight.weight = in_.u32();
            weight.value = in_.u32();
            weight.flag = in_.flag32();
            weight.nodeIndex = findFirst(data_.nodes, weight.nodeId, [](const MeshNode& n) { return n.id; });
        }
        layer.sourceAlpha = in_.flag32();
        l[7] = in_.u32();
        for (int i = 35; i < 38; ++i) readCurve(c[i]);
        l[8] = in_.u32();
        l[9] = in_.u32();
    }

    Reader in_;
    PyroFileData data_;
};

}  // namespace

// Any failure throws CPyroException, so the caller never receives partly read data.
PyroFileData readPyroFile(IPyroFileIO& stream) { return FileReader(stream).read(); }

}  // namespace PyroParticles
