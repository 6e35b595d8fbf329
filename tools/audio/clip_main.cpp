// kesh-clip: writes a short Theora video with a tone or music as Ogg.
//   kesh-clip OUTPUT.ogg [--size W H] [--fps N] [--quality Q] [--sound MS]
//             [Y,CB,CR | PICTURE.ppm | HZ:MS]...
// Each Y,CB,CR is one flat picture of that colour, each PICTURE.ppm a
// drawn one (binary PPM of the clip's size), shown after the flat ones;
// HZ:MS notes (HZ 0 a rest) make the sound music instead of a tone.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "clip_encoder.h"

namespace {

// A binary PPM (P6, 8 bits) of exactly width x height; the reason on failure.
bool readPpm(const std::string& path, int width, int height, Kesh::ClipEncoder::RgbPicture& rgb, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return why = "cannot be opened", false;
    std::string magic;
    int w = 0, h = 0, depth = 0;
    in >> magic >> w >> h >> depth;
    if (magic != "P6" || depth != 255 || !in) return why = "not a binary PPM of 8 bits", false;
    if (w != width || h != height) return why = "not of the clip's size", false;
    in.get();
    rgb.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 3, 0);
    if (!in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()))) return why = "too short", false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: kesh-clip OUTPUT.ogg [--size W H] [--fps N] [--quality Q] [--sound MS] [Y,CB,CR | PICTURE.ppm | HZ:MS]...\n");
        return 2;
    }
    Kesh::ClipEncoder::ClipSpec desc;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--size" && i + 2 < argc) {
            desc.width = std::atoi(argv[++i]);
            desc.height = std::atoi(argv[++i]);
        } else if (arg == "--fps" && i + 1 < argc) {
            desc.fps = std::atoi(argv[++i]);
        } else if (arg == "--quality" && i + 1 < argc) {
            desc.quality = std::atoi(argv[++i]);
        } else if (arg.size() > 4 && arg.compare(arg.size() - 4, 4, ".ppm") == 0) {
            std::string why;
            desc.pictures.emplace_back();
            if (!readPpm(arg, desc.width, desc.height, desc.pictures.back(), why)) {
                std::fprintf(stderr, "kesh-clip: %s: %s\n", arg.c_str(), why.c_str());
                return 1;
            }
        } else if (arg.find(':') != std::string::npos) {
            double hz = 0;
            int ms = 0;
            if (std::sscanf(arg.c_str(), "%lf:%d", &hz, &ms) != 2 || hz < 0 || ms <= 0) {
                std::fprintf(stderr, "kesh-clip: bad note '%s' (HZ:MS)\n", arg.c_str());
                return 2;
            }
            desc.notes.push_back({hz, ms});
            desc.audioChannels = 2;
            desc.audioRate = 44100;
        } else if (arg == "--sound" && i + 1 < argc) {
            desc.audioChannels = 2;
            desc.audioRate = 44100;
            desc.audioMs = std::atoi(argv[++i]);
        } else {
            int y = 0, cb = 0, cr = 0;
            if (std::sscanf(arg.c_str(), "%d,%d,%d", &y, &cb, &cr) != 3) {
                std::fprintf(stderr, "kesh-clip: bad picture '%s' (Y,CB,CR)\n", arg.c_str());
                return 2;
            }
            desc.frames.push_back({static_cast<unsigned char>(y), static_cast<unsigned char>(cb), static_cast<unsigned char>(cr)});
        }
    }
    if (desc.width <= 0 || desc.height <= 0 || desc.fps <= 0 || desc.quality < 0 || desc.quality > 63 || !Kesh::ClipEncoder::writeClip(argv[1], desc)) {
        std::fprintf(stderr, "kesh-clip: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
