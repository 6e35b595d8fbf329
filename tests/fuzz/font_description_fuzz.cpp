// Font descriptions: the input runs as a Lua chunk whose result is the
// description; the font is built and lays out and measures a few texts,
// among them the input itself.

#include "fuzz/fuzz_support.h"
#include "graphics/bitmap_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KeshFuzz::FuzzApp& app = KeshFuzz::app();
    const Kesh::utf8string source(reinterpret_cast<const char*>(data), size);
    Kesh::LuaVar description = app.lua().runString(source);
    if (!description.isTable()) description = app.lua().newTable();
    Kesh::BitmapFont font(description, nullptr);
    auto layer = std::make_shared<Kesh::FontLayer>();
    layer->padding = 2;
    font.addLayer(layer);
    Kesh::FontQuadLists quads;
    Kesh::KeshVector<Kesh::TextLine> lines;
    lines.pushBack({source, 3, 4});
    lines.pushBack({"AV To", 0, 20});
    font.buildQuads(quads, lines, 0.5f);
    for (const Kesh::utf8string& text : {Kesh::utf8string("AV To \xE2\x80\x9Cq\xE2\x80\x9D #41;"), source}) {
        Kesh::LineLayout layout;
        font.layoutLine(text, layout, 1.5f, 0, -1);
        for (int which = 0; which < 3; ++which) font.getTextWidth(text, 0, which, 1, 3);
    }
    int next = 0;
    for (int i = 0; i < source.length() && i < 64; i = next) Kesh::BitmapFont::readCodePoint(source, i, next);
    app.lua().collectGarbage();
    return 0;
}
