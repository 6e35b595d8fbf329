// Reading KARC archives: every entry of a generated archive of a few MiB,
// per method, through the file system, against reading the same stored
// bytes from the same archive file with pread and calling the decoders
// directly (a stored entry is read straight into the output). And decoding
// a PNG image: through the engine's image loader from an archive, against
// libpng decoding the same bytes from memory.

#include <benchmark/benchmark.h>
#include <brotli/decode.h>
#include <png.h>
#include <lzma.h>
#include <unistd.h>
#include <fcntl.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "files/archive.h"
#include "files/karc_format.h"
#include "files/karc_writer.h"
#include "resources/image_loader.h"
#include "script/application.h"

using namespace Kesh;

namespace {

constexpr int kEntries = 48;
constexpr size_t kEntrySize = 96 * 1024;  // 4.5 MiB per archive

// Both sides read into buffers that begin on a page, so that the kernel
// copies the stored bytes to the same alignment on both.
template <typename T>
struct PageAligned {
    using value_type = T;
    PageAligned() = default;
    template <typename U>
    PageAligned(const PageAligned<U>&) {}
    T* allocate(size_t n) {
        const size_t bytes = (n * sizeof(T) + 4095) / 4096 * 4096;
        void* p = std::aligned_alloc(4096, bytes);
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) { std::free(p); }
    template <typename U>
    bool operator==(const PageAligned<U>&) const { return true; }
};
template <typename T>
using Buffer = std::vector<T, PageAligned<T>>;

// Script-like text with some repetition, so that each method has work.
std::string entryData(int index) {
    static const char* const kWords[] = {"local ", "function ", "end\n", "return ", "self.", "patient", "station",
                                         " = ", "{ x = 10, y = 20 }", "if ", " then\n", "nil", "true", "\"text\""};
    std::mt19937 rng(static_cast<unsigned>(index) * 7919u + 1u);
    std::string s;
    s.reserve(kEntrySize);
    while (s.size() < kEntrySize) {
        s += kWords[rng() % 14];
        if (rng() % 5 == 0) s += std::to_string(rng() % 100000);
    }
    s.resize(kEntrySize);
    return s;
}

struct Fixture {
    std::string folder;
    std::map<int, std::string> archives;                     // method -> archive path
    std::map<int, std::vector<std::vector<uint8_t>>> packed;  // method -> stored bytes per entry
    std::vector<std::string> plain;

    Fixture() {
        folder = (std::filesystem::temp_directory_path() / ("kesh-bench-archive-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(folder);
        for (int i = 0; i < kEntries; ++i) plain.push_back(entryData(i));
        for (int method : {Karc::MethodStored, Karc::MethodBrotli, Karc::MethodLzma, Karc::MethodZlib}) {
            Karc::Writer writer;
            auto& blobs = packed[method];
            for (int i = 0; i < kEntries; ++i) {
                writer.add("data/entry" + std::to_string(i) + ".lua", plain[i], method);
                std::vector<uint8_t> blob;
                if (method == Karc::MethodStored)
                    blob.assign(plain[i].begin(), plain[i].end());
                else
                    Karc::encode(method, reinterpret_cast<const uint8_t*>(plain[i].data()), plain[i].size(), blob);
                blobs.push_back(std::move(blob));
            }
            const std::string path = folder + "/" + Karc::methodName(method) + ".dat";
            writer.writeFile(path);
            archives[method] = path;
        }
    }
    ~Fixture() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void setCounters(benchmark::State& state, int method) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kEntries * int64_t(kEntrySize));
    size_t stored = 0;
    for (const auto& b : fixture().packed[method]) stored += b.size();
    state.counters["ratio"] = double(stored) / double(kEntries * kEntrySize);
}

// One pass over every entry through the file system: open, read whole.
// Its own function, so that callgrind can count it alone
// (--toggle-collect='*readThroughArchive*').
[[gnu::noinline]] bool readThroughArchive(ArchiveManager& fs, const std::vector<utf8string>& names,
                                          Buffer<char>& buffer) {
    bool ok = true;
    for (const utf8string& name : names) {
        auto f = fs.openFile(name);
        const int n = f ? f->read(buffer.data(), static_cast<int>(buffer.size())) : 0;
        ok = ok && n == static_cast<int>(kEntrySize);
        benchmark::DoNotOptimize(buffer.data());
    }
    return ok;
}

void BM_ArchiveRead(benchmark::State& state) {
    const int method = static_cast<int>(state.range(0));
    ArchiveManager fs;
    if (!fs.mount("bench", utf8string(fixture().archives[method]))) {
        state.SkipWithError("archive not mounted");
        return;
    }
    std::vector<utf8string> names;
    for (int i = 0; i < kEntries; ++i) names.emplace_back(("data/entry" + std::to_string(i) + ".lua").c_str());
    Buffer<char> buffer(kEntrySize);
    for (auto _ : state)
        if (!readThroughArchive(fs, names, buffer)) state.SkipWithError("short read");
    setCounters(state, method);
}

// Where each entry's stored bytes lie in the archive file, in entry order.
std::vector<std::pair<uint32_t, uint32_t>> entrySlices(int method) {
    auto root = std::make_shared<Archive>("bench", utf8string(fixture().archives[method]), Archive::KindArchive);
    std::map<std::string, std::pair<uint32_t, uint32_t>> byName;
    root->forEachEntry([&](const std::string& path, const ArchiveEntry& e) { byName[path] = {e.offset, e.storedSize}; });
    std::vector<std::pair<uint32_t, uint32_t>> slices;
    for (int i = 0; i < kEntries; ++i) slices.push_back(byName["data/entry" + std::to_string(i) + ".lua"]);
    return slices;
}

// The baseline's pass: the same stored bytes read from the same file with
// pread (a stored entry straight into the output) and handed to each
// library (--toggle-collect='*readAndDecode*').
[[gnu::noinline]] bool readAndDecode(int fd, int method, const std::vector<std::pair<uint32_t, uint32_t>>& slices,
                                     Buffer<uint8_t>& packed, Buffer<uint8_t>& out) {
    for (const auto& [offset, size] : slices) {
        uint8_t* const stored = method == Karc::MethodStored ? out.data() : packed.data();
        if (size > packed.size() || ::pread(fd, stored, size, offset) != static_cast<ssize_t>(size)) return false;
        bool ok = false;
        switch (method) {
            case Karc::MethodStored:
                ok = size == out.size();
                break;
            case Karc::MethodZlib: {
                uLongf n = static_cast<uLongf>(out.size());
                ok = uncompress(out.data(), &n, stored, static_cast<uLong>(size)) == Z_OK && n == out.size();
                break;
            }
            case Karc::MethodBrotli: {
                size_t n = out.size();
                ok = BrotliDecoderDecompress(size, stored, &n, out.data()) == BROTLI_DECODER_RESULT_SUCCESS &&
                     n == out.size();
                break;
            }
            case Karc::MethodLzma: {
                // The format's own properties, with the dictionary no
                // larger than the entry, as the best plain decoder of
                // these streams would take it (and the engine does).
                lzma_options_lzma options{};
                options.dict_size = std::clamp<uint32_t>(static_cast<uint32_t>(out.size()), LZMA_DICT_SIZE_MIN,
                                                         Karc::kLzmaDictionarySize);
                options.lc = Karc::kLzmaLc;
                options.lp = Karc::kLzmaLp;
                options.pb = Karc::kLzmaPb;
                options.ext_size_low = static_cast<uint32_t>(out.size());
                options.ext_size_high = 0;
                const lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
                size_t inPos = 0, outPos = 0;
                ok = lzma_raw_buffer_decode(filters, nullptr, stored, &inPos, size, out.data(), &outPos, out.size()) ==
                         LZMA_OK &&
                     outPos == out.size();
                break;
            }
        }
        if (!ok) return false;
        benchmark::DoNotOptimize(out.data());
    }
    return true;
}

void BM_DirectDecode(benchmark::State& state) {
    const int method = static_cast<int>(state.range(0));
    const auto slices = entrySlices(method);
    const int fd = ::open(fixture().archives[method].c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        state.SkipWithError("archive not opened");
        return;
    }
    Buffer<uint8_t> out(kEntrySize);
    Buffer<uint8_t> packed(kEntrySize * 2);
    for (auto _ : state)
        if (!readAndDecode(fd, method, slices, packed, out)) state.SkipWithError("read or decode failed");
    ::close(fd);
    setCounters(state, method);
}

// --- PNG decoding -------------------------------------------------------------

constexpr int kPngSize = 512;

// A 512 x 512 RGBA image with smooth gradients and some noise, so that the
// decoder has real work; or a palette image of four colours at two bits a
// pixel (panels crossing, a pixel in sixteen drawn at random), like the
// splash's pictures.
std::string makeBenchPng(bool palette) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), n);
        },
        nullptr);
    png_set_IHDR(png, info, kPngSize, kPngSize, palette ? 2 : 8, palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[4] = {{40, 70, 160}, {245, 245, 235}, {250, 160, 40}, {20, 130, 140}};
    if (palette) png_set_PLTE(png, info, colours, 4);
    png_write_info(png, info);
    std::mt19937 rng(7);
    if (palette) {
        std::vector<uint8_t> indices(kPngSize / 4);
        for (int y = 0; y < kPngSize; ++y) {
            std::fill(indices.begin(), indices.end(), 0);
            for (int x = 0; x < kPngSize; ++x) {
                const uint32_t index = rng() % 16 == 0 ? rng() % 4 : ((x / 37) ^ (y / 23)) & 3;
                indices[x / 4] |= static_cast<uint8_t>(index << (6 - 2 * (x % 4)));
            }
            png_write_row(png, indices.data());
        }
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        return out;
    }
    std::vector<uint8_t> row(kPngSize * 4);
    for (int y = 0; y < kPngSize; ++y) {
        for (int x = 0; x < kPngSize; ++x) {
            row[x * 4 + 0] = static_cast<uint8_t>(x / 2 + rng() % 8);
            row[x * 4 + 1] = static_cast<uint8_t>(y / 2);
            row[x * 4 + 2] = static_cast<uint8_t>((x + y) / 4);
            row[x * 4 + 3] = static_cast<uint8_t>(255 - (x ^ y) % 64);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The services the image loader reaches: only the file system.
class BenchApplication : public Application {
public:
    BenchApplication() { fileSystem = std::make_shared<ArchiveManager>(); }
    utf8string getSavedDataDir() override { return utf8string(); }
    void openLink(const utf8string&, const utf8string&, const utf8string&) override {}
    ArchiveManager& files() { return *fileSystem; }
};

// The RGBA image is "images/bench.png" (argument 0), the palette one
// "images/bench_palette.png" (argument 1).
const char* const kPngNames[] = {"images/bench.png", "images/bench_palette.png"};

struct PngFixture {
    std::string png[2] = {makeBenchPng(false), makeBenchPng(true)};
    std::string archive;
    PngFixture() {
        Karc::Writer writer;
        // PNG data is compressed already; archives store it as it is.
        for (int i = 0; i < 2; ++i) writer.add(kPngNames[i], png[i], Karc::MethodStored);
        archive = fixture().folder + "/png.dat";
        writer.writeFile(archive);
    }
};

PngFixture& pngFixture() {
    static PngFixture f;
    return f;
}

void setPngCounters(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPngSize * kPngSize * 4);
}

// libpng's own reader of the bytes in memory, into the same layout.
bool decodeWithLibpng(const std::string& png, std::vector<uint32_t>& pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    bool ok = png_image_begin_read_from_memory(&image, png.data(), png.size()) != 0;
    if (ok) {
        image.format = PNG_FORMAT_BGRA;
        ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    }
    png_image_free(&image);
    return ok;
}

// Opens the image in the archive through the file system and decodes it
// into ARGB words, as the image resource does. The words are first checked
// against libpng's.
void BM_PngThroughArchive(benchmark::State& state) {
    BenchApplication app;
    if (!app.files().mount("bench", utf8string(pngFixture().archive))) {
        state.SkipWithError("archive not mounted");
        return;
    }
    std::vector<uint32_t> pixels(kPngSize * kPngSize), plain(kPngSize * kPngSize);
    auto decode = [&] {
        ImageLoader loader(&app, kPngNames[state.range(0)]);
        int width = -1, height = -1;
        return loader.getSize(width, height) && loader.readHeader() &&
               loader.decodeArgb(reinterpret_cast<uint8_t*>(pixels.data()), width * 4, width, height);
    };
    if (!decode() || !decodeWithLibpng(pngFixture().png[state.range(0)], plain) || pixels != plain) {
        state.SkipWithError("the decode differs from libpng's");
        return;
    }
    for (auto _ : state) {
        if (!decode()) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(pixels.data());
    }
    setPngCounters(state);
}

// libpng's own reader on the same bytes in memory.
void BM_PngFromMemory(benchmark::State& state) {
    const std::string& png = pngFixture().png[state.range(0)];
    std::vector<uint32_t> pixels(kPngSize * kPngSize);
    for (auto _ : state) {
        if (!decodeWithLibpng(png, pixels)) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(pixels.data());
    }
    setPngCounters(state);
}

BENCHMARK(BM_PngThroughArchive)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngFromMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Registered by name: ArchiveRead/zlib, DirectDecode/zlib, ...
const bool kRegistered = [] {
    for (int method : {Karc::MethodStored, Karc::MethodBrotli, Karc::MethodLzma, Karc::MethodZlib}) {
        const std::string name = Karc::methodName(method);
        benchmark::RegisterBenchmark(("ArchiveRead/" + name).c_str(), BM_ArchiveRead)
            ->Arg(method)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("DirectDecode/" + name).c_str(), BM_DirectDecode)
            ->Arg(method)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
