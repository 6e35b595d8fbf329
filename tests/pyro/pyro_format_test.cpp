// The ".pyro" reader: field order, references, encodings, and damaged files.

#include <gtest/gtest.h>

#include "pyro/pyro_kit.h"
#include "pyro/pyro_fixtures.h"

using namespace PyroParticles;
using namespace PyroTest;
using PyroTools::constant;

namespace {

// A file that uses every section: two bitmaps of one id, materials with
// and without map (the first with its second map flag set), a mesh object
// with a texture channel, nodes, shapes with and without several frames,
// and an emitter whose layer holds a sub-emitter of two layers.
PyroFileData fullFile() {
    PyroFileData f;
    // A one-pixel PNG used as the image of both bitmaps.
    std::vector<uint8_t> png = PyroTools::encodePng({0xFF0000FFu}, 1, 1);
    // Two bitmaps share id 7; the material's reference to 7 must resolve to the first, index 0.
    f.bitmaps.push_back(Bitmap{7, "first", png});
    f.bitmaps.push_back(Bitmap{7, "second", png});
    Material m1;
    m1.values[0] = 3;
    m1.hasMap = true;
    m1.map.bitmapId = 7;
    m1.secondMapFlag = true;
    Material m2;
    m2.values[0] = 4;
    f.materials = {m1, m2};
    MeshObject object;
    object.id = 11;
    object.name = "mesh";
    object.mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    object.mesh.faces = {{0, 1, 2}};
    TextureChannel channel;
    channel.coordinates = {{0, 0}, {1, 0}, {0, 1}};
    // The texture face lists the mesh face backwards, so reading 2 at [0][0] shows that channel
    // faces are kept on their own and not copied from the mesh faces.
    channel.faces = {{2, 1, 0}};
    object.mesh.channels = {channel};
    // 4 is the first value of m2, the second material, and the object reads back with
    // materialIndex 1.
    object.materialId = 4;
    f.objects = {object};
    // Node 21 names object 11, which resolves to index 0; node 22 names 99, which no object has,
    // and resolves to -1.
    f.nodes = {MeshNode{21, 11, -1, {}}, MeshNode{22, 99, -1, {}}};
    f.shapes.push_back(PyroTools::softDot(5, 4));
    Shape two = PyroTools::softDot(6, 2);
    two.frames.push_back(two.frames[0]);
    // The copied frame gets width 3, so the two frames can be told apart after reading.
    two.frames[1].width = 3;
    f.shapes.push_back(two);

    EmitterRecord sub = simpleEmitter("inner", 1, {simpleLayer(1), simpleLayer(2)});
    sub.layers[1].hasShape = false;
    LayerRecord outer = simpleLayer(5);
    // Shape 6 is the second shape written, so the layer reads back with shapeIndex 1.
    outer.shapeId = 6;
    outer.subEmitters = {sub};
    outer.values[3] = 0xA4;  // L4 follows the sub-emitter
    outer.values[6] = 0xA7;
    // Node 22 is the second node, index 1; no node has id 50, so that weight resolves to -1.
    outer.nodeWeights = {NodeWeight{22, 2, 3, true, -1}, NodeWeight{50, 1, 1, false, -1}};
    outer.colour.keys = {GradientKey{0, {1, 0, 0, 1}}, GradientKey{1, {0, 0, 1, 0}}};
    outer.colour.repeat = 2;
    outer.additive = true;
    outer.sourceAlpha = false;
    EmitterRecord e = simpleEmitter("fire", 2, {outer});
    e.values = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    e.flags = {true, false, true, false};
    e.curves[18] = constant(19);
    // Two emitters named "fire" are both kept, in their order.
    f.emitters = {e, simpleEmitter("fire", 3, {})};
    f.tailValue = 77;
    f.tail[11] = 12;
    return f;
}

TEST(PyroFormat, RoundTripKeepsEveryFieldAndResolvesReferences) {
    // Writes every section and parses it again through the memory stream; on reading, ids become
    // indexes into the file's tables.
    const PyroFileData f = readBytes(PyroTools::writePyroFile(fullFile()));
    ASSERT_EQ(f.bitmaps.size(), 2u);
    EXPECT_EQ(f.bitmaps[1].name, "second");
    ASSERT_EQ(f.materials.size(), 2u);
    EXPECT_TRUE(f.materials[0].hasMap);
    EXPECT_EQ(f.materials[0].map.bitmapIndex, 0);  // the first bitmap with id 7
    EXPECT_TRUE(f.materials[0].secondMapFlag);      // and the next material follows directly
    EXPECT_EQ(f.materials[1].values[0], 4u);
    ASSERT_EQ(f.objects.size(), 1u);
    EXPECT_EQ(f.objects[0].materialIndex, 1);
    EXPECT_EQ(f.objects[0].mesh.channels[0].faces[0][0], 2u);
    EXPECT_EQ(f.nodes[0].objectIndex, 0);
    EXPECT_EQ(f.nodes[1].objectIndex, -1);
    ASSERT_EQ(f.shapes.size(), 2u);
    EXPECT_EQ(f.shapes[1].frames.size(), 2u);
    EXPECT_EQ(f.shapes[1].frames[1].width, 3.0f);

    ASSERT_EQ(f.emitters.size(), 2u);
    const EmitterRecord& e = f.emitters[0];
    EXPECT_EQ(e.name, "fire");
    EXPECT_EQ(e.values[9], 10u);
    EXPECT_TRUE(e.flags[2]);
    // A curve written as the constant 19 evaluates to 19 at any time.
    EXPECT_EQ(e.curves[18].evaluate(0, 0), 19.0f);
    const LayerRecord& layer = e.layers.at(0);
    EXPECT_EQ(layer.shapeIndex, 1);
    EXPECT_TRUE(layer.additive);
    EXPECT_FALSE(layer.sourceAlpha);
    EXPECT_EQ(layer.values[3], 0xA4u);
    EXPECT_EQ(layer.values[6], 0xA7u);
    EXPECT_EQ(layer.colour.repeat, 2u);
    ASSERT_EQ(layer.subEmitters.size(), 1u);
    EXPECT_EQ(layer.subEmitters[0].name, "inner");
    ASSERT_EQ(layer.subEmitters[0].layers.size(), 2u);
    EXPECT_FALSE(layer.subEmitters[0].layers[1].hasShape);
    EXPECT_EQ(layer.subEmitters[0].layers[1].shapeIndex, -1);
    ASSERT_EQ(layer.nodeWeights.size(), 2u);
    EXPECT_EQ(layer.nodeWeights[0].nodeIndex, 1);
    EXPECT_EQ(layer.nodeWeights[1].nodeIndex, -1);
    EXPECT_EQ(f.tailValue, 77u);
    EXPECT_EQ(f.tail[11], 12u);
}

TEST(PyroFormat, SmallestEncodings) {
    // A curve without keys is its count and its flag; a layer without shape
    // has no shape id field.
    PyroTools::ByteWriter curve;
    curve.curve(Curve{});
    EXPECT_EQ(curve.bytes.size(), 8u);

    LayerRecord with = simpleLayer(1);
    LayerRecord without = with;
    without.hasShape = false;
    PyroTools::ByteWriter a, b;
    PyroTools::writeEmitter(a, simpleEmitter("x", 1, {with}));
    PyroTools::writeEmitter(b, simpleEmitter("x", 1, {without}));
    EXPECT_EQ(a.bytes.size(), b.bytes.size() + 4);
    EXPECT_EQ(readBytes(fileWith({simpleEmitter("x", 1, {without})})).emitters[0].layers[0].hasShape, false);
}

TEST(PyroFormat, TextLengths) {
    struct Case {
        size_t length;
        std::vector<uint8_t> prefix;
    };
    // Lengths below 255 take one byte; from 255 to 0xFFFD, the byte 255 and then a 16-bit
    // little-endian length; from 0xFFFE up, 255, then 0xFFFF, then a 32-bit length. For example
    // 70000 is 0x00011170, written 70 11 01 00.
    const Case cases[] = {
        {0, {0}},
        {254, {254}},
        {255, {255, 255, 0}},
        {0xFFFD, {255, 0xFD, 0xFF}},
        {0xFFFE, {255, 0xFF, 0xFF, 0xFE, 0xFF, 0, 0}},
        {70000, {255, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string name(c.length, 'n');
        PyroTools::ByteWriter w;
        w.text(name);
        // The prefix is followed by exactly the text's bytes, with no terminator.
        ASSERT_EQ(w.bytes.size(), c.prefix.size() + c.length);
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), w.bytes.begin()));
        // Carrying the text as an emitter name takes each length through a whole file and back.
        EXPECT_EQ(readBytes(fileWith({simpleEmitter(name, 1, {})})).emitters[0].name, name);
    }
    // A text ends at its first zero byte.
    EXPECT_EQ(readBytes(fileWith({simpleEmitter(std::string("ab\0cd", 5), 1, {})})).emitters[0].name, "ab");
}

TEST(PyroFormat, RejectsWrongMagicAndVersion) {
    // Each of these versions is refused, while a default PyroFileData, written below, reads
    // without error.
    for (uint32_t version : {0x23FFFu, 0x24001u, 0u}) {
        PyroFileData f;
        f.version = version;
        EXPECT_THROW(readBytes(PyroTools::writePyroFile(f)), CPyroException) << std::hex << version;
    }
    std::vector<uint8_t> bytes = PyroTools::writePyroFile(PyroFileData{});
    EXPECT_NO_THROW(readBytes(bytes));
    // Changing the first byte breaks the magic.
    bytes[0] = 'Q';
    EXPECT_THROW(readBytes(bytes), CPyroException);
}

TEST(PyroFormat, EveryTruncationFailsWithTheSerializationErrorAndExtraBytesFailTheEndCheck) {
    const std::vector<uint8_t> bytes = PyroTools::writePyroFile(fullFile());
    // Each prefix of the file, the empty one included, must throw. From 8 bytes on, past the magic
    // and the version, the error must be the failed read, not a format check.
    for (size_t n = 0; n < bytes.size(); ++n) {
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + n);
        try {
            readBytes(cut);
            ADD_FAILURE() << "a file cut to " << n << " bytes was read";
        } catch (const CPyroException& e) {
            if (n >= 8) {
                ASSERT_NE(std::string(e.what()).find("Archive serialization error: Cannot read"), std::string::npos)
                    << n << ": " << e.what();
            }
        }
    }
    std::vector<uint8_t> longer = bytes;
    // A single trailing zero byte is refused as well, so the reader checks that it has reached the
    // end.
    longer.push_back(0);
    EXPECT_THROW(readBytes(longer), CPyroException);
}

// Offsets in a file of no resources and one shape: magic, version, four
// zero counts, then the shape count at 24 and the frame count at 28.
TEST(PyroFormat, DamagedCountsAndIndexesFailWithoutHugeAllocations) {
    PyroFileData shapes;
    shapes.shapes.push_back(PyroTools::softDot(1, 2));
    std::vector<uint8_t> bytes = PyroTools::writePyroFile(shapes);
    // Writes the value little-endian into a copy of b, leaving the original bytes for the next
    // patch.
    auto patch = [](std::vector<uint8_t> b, size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(value >> (8 * i));
        return b;
    };
    const uint32_t huge[] = {0xFFFFFFFFu, 0x10000000u};
    for (uint32_t value : huge) {
        // The four resource counts at 8 to 20, the shape count and the frame count are each set
        // far beyond what the file holds, and each must fail as a serialization error.
        for (size_t at : {8u, 12u, 16u, 20u, 24u, 28u}) {
            try {
                readBytes(patch(bytes, at, value));
                ADD_FAILURE() << "count at " << at << " accepted";
            } catch (const CPyroException& e) {
                EXPECT_NE(std::string(e.what()).find("serialization"), std::string::npos) << at;
            }
        }
    }
    // The frame's byte count (after the frame count, the name and the id).
    EXPECT_THROW(readBytes(patch(bytes, 28 + 4 + 4 + 4, 0x7FFFFFFF)), CPyroException);

    // A face naming a vertex past the table, a texture face a coordinate.
    for (int which = 0; which < 2; ++which) {
        // Index 3 is one past the end of either three-entry table, the vertices and the texture
        // coordinates.
        PyroFileData f = fullFile();
        if (which == 0)
            f.objects[0].mesh.faces[0][2] = 3;
        else
            f.objects[0].mesh.channels[0].faces[0][0] = 3;
        EXPECT_THROW(readBytes(PyroTools::writePyroFile(f)), CPyroException) << which;
    }
    PyroFileData other = fullFile();
    // A type other than the one fullFile leaves is refused.
    other.objects[0].type = 2;
    EXPECT_THROW(readBytes(PyroTools::writePyroFile(other)), CPyroException);
}

TEST(PyroFormat, SubEmittersNestedBeyondTheLimitAreRefused) {
    // Each pass makes the emitter built so far the sub-emitter of a new layer in a new emitter, so
    // depth 0 is a single emitter and depth n nests n levels.
    auto nested = [](int depth) {
        EmitterRecord e = simpleEmitter("deep", 1, {});
        for (int i = 0; i < depth; ++i) {
            LayerRecord layer = simpleLayer(0);
            layer.subEmitters = {e};
            e = simpleEmitter("deep", 1, {layer});
        }
        return fileWith({e});
    };
    // Exactly the limit loads; one level more throws.
    EXPECT_NO_THROW(readBytes(nested(kMaxEmitterNesting)));
    EXPECT_THROW(readBytes(nested(kMaxEmitterNesting + 1)), CPyroException);
}

TEST(PyroFormat, CurvesAndGradients) {
    Curve linear;
    // Keys at times 1, 3 and 4. Values are interpolated between keys and held at the end values
    // outside them: t 0 gives 10, t 3.5 gives halfway from 30 to 0, which is 15, and t 9 gives 0.
    linear.keys = {CurveKey{1, 10, {}}, CurveKey{3, 30, {}}, CurveKey{4, 0, {}}};
    Curve smooth = linear;
    // Smooth curves ease with 3u² − 2u³ between keys. At t 1.5, u is 0.25 and the weight is
    // 0.15625, so 10 + 20 × 0.15625 = 13.125; at t 3.75, u is 0.75 and the weight is 0.84375.
    smooth.smooth = true;
    struct Case {
        const Curve* curve;
        float t, expected;
    };
    const Case cases[] = {
        {&linear, 0, 10},   {&linear, 1, 10},   {&linear, 2, 20},  {&linear, 3, 30},  {&linear, 3.5f, 15},
        {&linear, 9, 0},    {&smooth, 1.5f, 13.125f},              {&smooth, 2, 20}, {&smooth, 3.75f, 30 * (1 - 0.84375f)},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(c.curve->evaluate(c.t, -1), c.expected) << c.t;
    Curve one;
    one.keys = {CurveKey{5, 7, {}}};
    // A single key holds its value before and after its time.
    EXPECT_EQ(one.evaluate(0, -1), 7);
    EXPECT_EQ(one.evaluate(9, -1), 7);
    EXPECT_EQ(Curve{}.evaluate(3, -1), -1);  // no key: the slot's default

    ColorGradient g;
    // Each channel is interpolated on its own: at 0.5, green goes halfway from 0 to 0.5, giving
    // 0.25.
    g.keys = {GradientKey{0, {0, 0, 0, 0}}, GradientKey{1, {1, 0.5f, 0, 1}}};
    EXPECT_FLOAT_EQ(g.evaluate(0.5f)[0], 0.5f);
    EXPECT_FLOAT_EQ(g.evaluate(0.5f)[1], 0.25f);
    g.repeat = 2;  // time becomes (2 t) mod 1
    // 0.75 maps to 1.5 mod 1 = 0.5, and 0.25 also maps to 0.5, the midpoint in both cases.
    EXPECT_FLOAT_EQ(g.evaluate(0.75f)[0], 0.5f);
    EXPECT_FLOAT_EQ(g.evaluate(0.25f)[0], 0.5f);
    // A gradient without keys gives opaque white.
    EXPECT_EQ(ColorGradient{}.evaluate(0.5f), (std::array<float, 4>{1, 1, 1, 1}));
}

TEST(PyroFormat, PngDecodesToPixelsWithRedInTheLowestByte) {
    int w = 0, h = 0;
    // Two pixels go through the encoder and back unchanged, so the decoder's channel layout
    // matches the encoder's.
    const std::vector<uint32_t> pixels = decodePng(PyroTools::encodePng({0x80112233u, 0xFF0000FFu}, 2, 1), w, h);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0x80112233u, 0xFF0000FFu}));
    std::vector<uint8_t> broken = PyroTools::encodePng({0xFF0000FFu}, 1, 1);
    // Cutting 20 bytes off the end leaves a PNG that must be refused; a GIF signature and empty
    // input are refused too.
    broken.resize(broken.size() - 20);
    EXPECT_THROW(decodePng(broken, w, h), CPyroException);
    EXPECT_THROW(decodePng({'G', 'I', 'F', '8'}, w, h), CPyroException);
    EXPECT_THROW(decodePng({}, w, h), CPyroException);
}

}  // namespace
