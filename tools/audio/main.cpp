// kesh-tone: writes a sequence of sine notes as a sound file.
//   kesh-tone OUTPUT.{wav,ogg,mp3,m4a} [--rate HZ] [--channels N] [--quality Q] [--amplitude A] NOTE...
//             [--voice [--amplitude A] NOTE...]...
//   kesh-tone --jobs FILE
// A note is FREQUENCY:MILLISECONDS (frequency 0 is a rest). Each --voice
// starts another sequence played together with those before it (a tune's
// melody, its bass, ...), at the amplitude given after it (the first
// voice's when none is). --quality is the Ogg Vorbis quality (-1 to 10,
// 4 when not given). With --jobs, FILE holds the arguments of one sound
// after another (OUTPUT and what follows it), an argument a line (a path
// may hold spaces) and a blank line after each sound's, all written by this
// one process: a generator making many short sounds starts the encoder once.
// An MP3 gets two frames of silence after its notes (see writeTone).

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "audio_encoder.h"

namespace {

constexpr int kMp3FrameSamples = 1152;

struct Voice {
    double amplitude;
    std::vector<Kesh::AudioEncoder::Note> notes;
};

// Writes one sound from its arguments (OUTPUT first); where names the call
// in messages ("kesh-tone" or the jobs file and line).
int writeTone(const std::vector<std::string>& args, const std::string& where) {
    if (args.size() < 2) {
        std::fprintf(stderr, "%s: an output and at least one note are needed\n", where.c_str());
        return 2;
    }
    int rate = 44100, channels = 1;
    double quality = 4;
    std::vector<Voice> voices = {{0.5, {}}};
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--voice") {
            voices.push_back({voices.front().amplitude, {}});
            continue;
        }
        if ((arg == "--rate" || arg == "--channels" || arg == "--amplitude" || arg == "--quality") &&
            i + 1 < args.size()) {
            const char* value = args[++i].c_str();
            if (arg == "--rate") rate = std::atoi(value);
            else if (arg == "--channels") channels = std::atoi(value);
            else if (arg == "--quality") quality = std::atof(value);
            else voices.back().amplitude = std::atof(value);
            continue;
        }
        const size_t colon = arg.find(':');
        if (colon == std::string::npos) {
            std::fprintf(stderr, "%s: bad note '%s' (FREQ:MS)\n", where.c_str(), arg.c_str());
            return 2;
        }
        voices.back().notes.push_back(
            {std::atof(arg.substr(0, colon).c_str()), std::atoi(arg.substr(colon + 1).c_str())});
    }
    if (quality < -1 || quality > 10) {
        std::fprintf(stderr, "%s: the quality %g is not between -1 and 10\n", where.c_str(), quality);
        return 2;
    }
    std::vector<std::vector<int16_t>> sounds;
    for (const Voice& voice : voices)
        sounds.push_back(Kesh::AudioEncoder::makeNotes(voice.notes, rate, channels, voice.amplitude));
    std::vector<int16_t> pcm = Kesh::AudioEncoder::mix(sounds);
    // Some MP3 decoders (libmad's users, sox among them) lose a file's last
    // frame of 1152 samples, where the encoder's delay pushes the end of a
    // short sound: two frames of silence after it keep all of it heard.
    const std::string& output = args[0];
    if (output.size() > 4 && output.compare(output.size() - 4, 4, ".mp3") == 0)
        pcm.resize(pcm.size() + size_t(kMp3FrameSamples) * 2 * size_t(channels), 0);
    std::string error;
    if (!Kesh::AudioEncoder::writeFile(output, pcm, rate, channels, &error, quality)) {
        std::fprintf(stderr, "%s: %s\n", where.c_str(), error.c_str());
        return 1;
    }
    return 0;
}

// Writes the sound of each group of lines of a jobs file; stops at the
// first that fails, named by the line its arguments start on.
int writeJobs(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr, "kesh-tone: cannot read the jobs file %s\n", path.c_str());
        return 1;
    }
    std::vector<std::string> args;
    int start = 1, number = 0;
    for (std::string line; ; ) {
        const bool more = static_cast<bool>(std::getline(file, line));
        ++number;
        if (more && !line.empty()) {
            if (args.empty())
                start = number;
            args.push_back(line);
            continue;
        }
        if (!args.empty()) {
            if (const int status = writeTone(args, "kesh-tone: " + path + ":" + std::to_string(start)))
                return status;
            args.clear();
        }
        if (!more)
            return 0;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--jobs")
        return writeJobs(argv[2]);
    if (argc < 3) {
        std::fprintf(stderr, "usage: kesh-tone OUTPUT [--rate HZ] [--channels N] [--quality Q] [--amplitude A] "
                             "FREQ:MS... [--voice [--amplitude A] FREQ:MS...]...\n"
                             "       kesh-tone --jobs FILE (those arguments, one a line, a blank line after each sound's)\n");
        return 2;
    }
    return writeTone(std::vector<std::string>(argv + 1, argv + argc), "kesh-tone");
}
