// The film reader on arbitrary bytes, as the intro plays a film: opened
// (its pages checked, its picture and sound headers read), then decoded on
// a virtual clock for a few seconds of film with the sound kit draining its
// sound, paused and resumed on the way.

#include <cstdint>
#include <vector>

#include "audio/sound_kit.h"
#include "fuzz/fuzz_support.h"
#include "media/video/theora_data.h"
#include "platform/platform.h"
#include "platform/win32.h"
#include "resources/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = [] {
        Kesh::SoundKit& kit = Kesh::SoundKit::instance();
        kit.setOutput(Kesh::SoundKit::Output::Loopback);
        Kesh::soundAvailable = kit.init(44100, 32);
        Kesh::Platform::setVirtualClock(true, 10000);
        return true;
    }();
    (void)started;
    const std::string path = KeshFuzz::writeScratch("film.ogg", data, size);
    Kesh::TheoraData film;
    film.open(Kesh::utf8string(path));
    std::vector<int16_t> mixed(2 * 1764);
    // Five seconds at most, in steps of 40 ms: an input may claim hours.
    for (int step = 0; step < 125 && !(film.isVideoEnded() && film.isAudioEnded()); ++step) {
        if (step == 20) film.pause();
        if (step == 22) film.resume();
        film.update();
        Kesh::SoundKit::instance().render(mixed.data(), 1764);
        Kesh::Platform::setVirtualTime(Kesh::Platform::timeGetTime64() + 40);
    }
    return 0;
}
