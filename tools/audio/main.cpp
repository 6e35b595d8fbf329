// kesh-tone: writes a sequence of sine notes as a sound file.
//   kesh-tone OUTPUT.{wav,ogg,mp3,m4a} [--rate HZ] [--channels N] [--amplitude A] NOTE...
// A note is FREQUENCY:MILLISECONDS (frequency 0 is a rest).

#include <cstdio>
#include <cstdlib>
#include <string>

#include "audio_encoder.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: kesh-tone OUTPUT [--rate HZ] [--channels N] [--amplitude A] FREQ:MS...\n");
        return 2;
    }
    int rate = 44100, channels = 1;
    double amplitude = 0.5;
    std::vector<Kesh::AudioEncoder::Note> notes;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--rate" || arg == "--channels" || arg == "--amplitude") && i + 1 < argc) {
            const char* value = argv[++i];
            if (arg == "--rate") rate = std::atoi(value);
            else if (arg == "--channels") channels = std::atoi(value);
            else amplitude = std::atof(value);
            continue;
        }
        const size_t colon = arg.find(':');
        if (colon == std::string::npos) {
            std::fprintf(stderr, "kesh-tone: bad note '%s' (FREQ:MS)\n", arg.c_str());
            return 2;
        }
        notes.push_back({std::atof(arg.substr(0, colon).c_str()), std::atoi(arg.substr(colon + 1).c_str())});
    }
    std::string error;
    if (!Kesh::AudioEncoder::writeFile(argv[1], Kesh::AudioEncoder::makeNotes(notes, rate, channels, amplitude), rate, channels, &error)) {
        std::fprintf(stderr, "kesh-tone: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
