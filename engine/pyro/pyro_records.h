#pragma once
// The records of a ".pyro" file as the kit holds them after reading, and as
// the writer (tools/pyro) serializes them.
//
// Layout of a file, every value little-endian, no gaps:
//   magic "PYRO" (uint32 0x4F525950), version 0x24000,
//   resources (bitmaps, materials, mesh objects, nodes),
//   shapes, emitter templates, a tail uint32 and 12 tail uint32s.
// Numbered slots (emitter curves E1..E19, values V1..V10, flags F1..F4;
// layer curves C1..C38, values L1..L10, flags G1..G3) keep their file
// order in 0-based arrays: E1 is emitterCurves[0]. What the simulation
// makes of them is written down in pyro_model.h.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace PyroParticles {

constexpr uint32_t kPyroMagic = 0x4F525950;  // "PYRO"
constexpr uint32_t kPyroVersion = 0x24000;
constexpr uint32_t kMaxTextureChannels = 128;
// Sub-emitters may nest; deeper files are refused as damaged.
constexpr int kMaxEmitterNesting = 32;

struct CurveKey {
    float time = 0;
    float value = 0;
    std::array<uint32_t, 5> extra{};  // kept with the key, unused
};

// An animated parameter: linear or smoothstep between keys, constant
// before the first key and after the last one.
struct Curve {
    std::vector<CurveKey> keys;
    bool smooth = false;

    // The value at time t; fallback when the curve has no key.
    float evaluate(float t, float fallback) const;
};

struct GradientKey {
    float time = 0;
    std::array<float, 4> components{};  // red, green, blue, alpha in 0..1
};

struct ColorGradient {
    std::vector<GradientKey> keys;
    uint32_t repeat = 0;
    bool flag = false;

    // Red, green, blue, alpha at time t, interpolated linearly component by
    // component; opaque white without keys.
    std::array<float, 4> evaluate(float t) const;
};

struct NodeWeight {
    uint32_t nodeId = 0;
    uint32_t weight = 0;
    uint32_t value = 0;
    bool flag = false;
    int nodeIndex = -1;  // the first node with that id, -1 for none
};

struct EmitterRecord;

struct LayerRecord {
    bool hasShape = false;
    uint32_t shapeId = 0;
    int shapeIndex = -1;  // the first shape with shapeId, -1 for none
    std::string name;
    bool additive = false;     // destination factor one, else inverse source alpha
    bool sourceAlpha = true;   // source factor source alpha, else one
    std::array<uint32_t, 10> values{};  // L1..L10
    std::array<bool, 3> flags{};        // G1..G3
    uint32_t bits = 0;
    ColorGradient colour;
    std::array<Curve, 38> curves;  // C1..C38
    std::vector<EmitterRecord> subEmitters;
    std::vector<NodeWeight> nodeWeights;
};

struct EmitterRecord {
    std::array<Curve, 19> curves{};     // E1..E19
    std::array<uint32_t, 10> values{};  // V1..V10
    std::array<bool, 4> flags{};        // F1..F4
    std::vector<LayerRecord> layers;
    std::string name;
};

struct ShapeFrame {
    std::vector<uint8_t> image;  // a PNG file
    float width = 64;
    float height = 64;
};

struct Shape {
    std::string name;
    uint32_t id = 0;
    std::vector<ShapeFrame> frames;
    std::array<uint32_t, 2> values{};
    std::array<bool, 2> flags{};
};

struct Bitmap {
    uint32_t id = 0;
    std::string name;
    std::vector<uint8_t> image;  // a PNG file
};

struct MaterialMap {
    std::array<uint32_t, 5> values{};
    uint32_t bitmapId = 0;
    int bitmapIndex = -1;
};

struct Material {
    std::array<uint32_t, 14> values{};  // values[0] is the material id
    bool hasMap = false;
    MaterialMap map;
    bool secondMapFlag = false;
};

struct TextureChannel {
    std::vector<std::array<float, 2>> coordinates;
    std::vector<std::array<uint32_t, 3>> faces;  // indexes into coordinates
};

struct Mesh {
    std::vector<std::array<float, 3>> vertices;
    std::vector<std::array<uint32_t, 3>> faces;  // indexes into vertices
    std::vector<TextureChannel> channels;
};

struct MeshObject {
    uint32_t type = 1;
    uint32_t id = 0;
    std::string name;
    std::array<uint32_t, 12> values{};
    Mesh mesh;
    uint32_t materialId = 0;
    int materialIndex = -1;
};

struct MeshNode {
    uint32_t id = 0;
    uint32_t objectId = 0;
    int objectIndex = -1;
    std::array<uint32_t, 3> values{};
};

struct PyroFileData {
    uint32_t version = kPyroVersion;
    std::vector<Bitmap> bitmaps;
    std::vector<Material> materials;
    std::vector<MeshObject> objects;
    std::vector<MeshNode> nodes;
    std::vector<Shape> shapes;
    std::vector<EmitterRecord> emitters;
    uint32_t tailValue = 0;
    std::array<uint32_t, 12> tail{};
};

class IPyroFileIO;

// Reads a whole file from the stream's current position. Throws
// CPyroException ("Archive serialization error: Cannot read %d bytes, %d
// read" for a short read, a count larger than the bytes left or an index
// outside its table) and when bytes are left after the tail.
PyroFileData readPyroFile(IPyroFileIO& stream);

// Decodes a PNG into 32-bit pixels, red in the lowest byte. Throws
// CPyroException when the data is not a PNG or does not decode.
std::vector<uint32_t> decodePng(const std::vector<uint8_t>& data, int& width, int& height);

}  // namespace PyroParticles
