// kesh-tone: writes a sequence of sine notes as a sound file.
//   kesh-tone OUTPUT.{wav,ogg,mp3,m4a} [--rate HZ] [--channels N] [--quality Q] [--amplitude A] NOTE...
//             [--voice [--amplitude A] NOTE...]...
// A note is FREQUENCY:MILLISECONDS (frequency 0 is a rest). Each --voice
// starts another sequence played together with those before it (a tune's
// melody, its bass, ...), at the amplitude given after it (the first
// voice's when none is). --quality is the Ogg Vorbis quality (-1 to 10,
// 4 when not given).

#include <cstdio>
#include <cstdlib>
#include <string>

#include "audio_encoder.h"

namespace {

struct Voice {
    double amplitude;
    std::vector<Kesh::AudioEncoder::Note> notes;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: kesh-tone OUTPUT [--rate HZ] [--channels N] [--quality Q] [--amplitude A] "
                             "FREQ:MS... [--voice [--amplitude A] FREQ:MS...]...\n");
        return 2;
    }
    int rate = 44100, channels = 1;
    double quality = 4;
    std::vector<Voice> voices = {{0.5, {}}};
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--voice") {
            voices.push_back({voices.front().amplitude, {}});
            continue;
        }
        if ((arg == "--rate" || arg == "--channels" || arg == "--amplitude" || arg == "--quality") && i + 1 < argc) {
            const char* value = argv[++i];
            if (arg == "--rate") rate = std::atoi(value);
            else if (arg == "--channels") channels = std::atoi(value);
            else if (arg == "--quality") quality = std::atof(value);
            else voices.back().amplitude = std::atof(value);
            continue;
        }
        const size_t colon = arg.find(':');
        if (colon == std::string::npos) {
            std::fprintf(stderr, "kesh-tone: bad note '%s' (FREQ:MS)\n", arg.c_str());
            return 2;
        }
        voices.back().notes.push_back(
            {std::atof(arg.substr(0, colon).c_str()), std::atoi(arg.substr(colon + 1).c_str())});
    }
    if (quality < -1 || quality > 10) {
        std::fprintf(stderr, "kesh-tone: the quality %g is not between -1 and 10\n", quality);
        return 2;
    }
    std::vector<std::vector<int16_t>> sounds;
    for (const Voice& voice : voices)
        sounds.push_back(Kesh::AudioEncoder::makeNotes(voice.notes, rate, channels, voice.amplitude));
    std::string error;
    if (!Kesh::AudioEncoder::writeFile(argv[1], Kesh::AudioEncoder::mix(sounds), rate, channels, &error, quality)) {
        std::fprintf(stderr, "kesh-tone: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
