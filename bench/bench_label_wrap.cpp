// Word wrap of a label's text: one paragraph of random words (8 KB to
// 100 KB) broken into lines of at most 400 units in a bitmap font, through
// the label's line breaking, against a plain greedy wrap over the same
// glyph advances that makes the same lines.
//
// The font has no padding, bearings or kerning, and every glyph's image is
// as wide as its advance, so a run of characters is as wide as the sum of
// their advances; the text has only letters and single spaces, so the
// label's rules come down to "break at the last space that fits, else cut
// the word".

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/kesh_vector.h"
#include "graphics/bitmap_font.h"
#include "sprites/label_lines.h"
#include "script/lua_state.h"

using namespace Kesh;

namespace {

constexpr float kWidth = 400;

struct WrapData {
    LuaState lua{nullptr};
    std::unique_ptr<BitmapFont> font;
    float advance[128] = {};
    std::string text;

    explicit WrapData(size_t bytes) {
        std::mt19937 rng(2024);
        std::string description = "return { spacewidth = 4, chars = {";
        for (int c = 'a'; c <= 'z'; ++c) {
            const int width = 5 + static_cast<int>(rng() % 8);
            description += "{ c = " + std::to_string(c) + ", width = " + std::to_string(width) +
                           ", sw = " + std::to_string(width) + " },";
        }
        description += "} }";
        font = std::make_unique<BitmapFont>(lua.runString(utf8string(description)), nullptr);
        for (int c = 0; c < 128; ++c)
            if (const Glyph* g = font->findGlyph(c)) advance[c] = g->width;
        while (text.size() < bytes) {
            if (!text.empty()) text += ' ';
            const int letters = 2 + static_cast<int>(rng() % 9);
            for (int i = 0; i < letters; ++i) text += static_cast<char>('a' + rng() % 26);
        }
    }
};

WrapData& data(size_t bytes) {
    static std::map<size_t, std::unique_ptr<WrapData>> cache;
    auto& entry = cache[bytes];
    if (!entry) entry = std::make_unique<WrapData>(bytes);
    return *entry;
}

// Greedy: the line grows until a character passes the width, then breaks
// at the last space (the space itself included as a place to break), or
// cuts the word before that character (keeping at least one).
std::vector<std::string> plainWrap(const WrapData& d) {
    std::vector<std::string> lines;
    const std::string& t = d.text;
    const size_t size = t.size();
    size_t start = 0;
    while (start < size) {
        float pen = 0;
        size_t space = 0;  // 0: none yet (a line never begins with a space)
        size_t i = start;
        for (; i < size; ++i) {
            const unsigned char c = static_cast<unsigned char>(t[i]);
            if (c == ' ' && i > start) space = i;
            pen += d.advance[c];
            if (pen > kWidth) break;
        }
        if (i == size) {
            lines.emplace_back(t, start, size - start);
            break;
        }
        size_t end = space ? space : std::max(i, start + 1);
        lines.emplace_back(t, start, end - start);
        start = end;
        while (start < size && t[start] == ' ') ++start;
    }
    return lines;
}

void BM_LabelWordWrap(benchmark::State& state) {
    WrapData& d = data(static_cast<size_t>(state.range(0)));
    const utf8string text(d.text);
    size_t lines = 0;
    for (auto _ : state) {
        KeshVector<utf8string> out = LabelLines::breakLines(text, TextWrapWord, d.font.get(), 0, kWidth);
        lines = static_cast<size_t>(out.size());
        benchmark::DoNotOptimize(out);
    }
    // The same lines as the plain wrap, or the comparison means nothing.
    const KeshVector<utf8string> out = LabelLines::breakLines(text, TextWrapWord, d.font.get(), 0, kWidth);
    const std::vector<std::string> plain = plainWrap(d);
    bool same = static_cast<size_t>(out.size()) == plain.size();
    for (size_t i = 0; same && i < plain.size(); ++i) same = out[static_cast<int>(i)].bytes() == plain[i];
    if (!same) state.SkipWithError("the label's lines differ from the plain wrap's");
    state.counters["lines"] = static_cast<double>(lines);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(d.text.size()));
}

void BM_PlainGreedyWrap(benchmark::State& state) {
    WrapData& d = data(static_cast<size_t>(state.range(0)));
    size_t lines = 0;
    for (auto _ : state) {
        std::vector<std::string> out = plainWrap(d);
        lines = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(d.text.size()));
}

}  // namespace

BENCHMARK(BM_LabelWordWrap)->Arg(8 << 10)->Arg(32 << 10)->Arg(100 << 10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainGreedyWrap)->Arg(8 << 10)->Arg(32 << 10)->Arg(100 << 10)->Unit(benchmark::kMicrosecond);
