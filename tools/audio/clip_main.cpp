// kesh-clip: writes a short Theora video with a tone as Ogg.
//   kesh-clip OUTPUT.ogg [--size W H] [--fps N] [--sound MS] Y,CB,CR...
// Each Y,CB,CR is one flat picture of that colour.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "clip_encoder.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: kesh-clip OUTPUT.ogg [--size W H] [--fps N] [--sound MS] Y,CB,CR...\n");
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
    if (desc.width <= 0 || desc.height <= 0 || desc.fps <= 0 || !Kesh::ClipEncoder::writeClip(argv[1], desc)) {
        std::fprintf(stderr, "kesh-clip: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
