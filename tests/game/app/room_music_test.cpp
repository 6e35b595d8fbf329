// The rooms' music in data/: every shift of the calendar, loaded by the
// shift scene's own loader, plays in a room whose level names its music
// ("music" of "levelDesc"), the game's resource manager has that music's
// stream ("MUSIC_" + the name, in the section "music") and its file is in
// data/. Each department has a song of its own: the clinic, the ward, the
// physiotherapy department and the emergency department, four different
// files.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "audio/sound_kit.h"
#include "game/app/data_shifts_fixture.h"
#include "game/progress/shift_calendar.h"
#include "platform/platform.h"
#include "resources/resource_manager.h"
#include "resources/resource_object.h"
#include "resources/sound_resource.h"

namespace {

// The sound manager, which knows the lists' streams, mixing into memory.
class RoomMusic : public DataShiftsFixture {
protected:
    void SetUp() override {
        Kesh::Platform::CommandLine options;
        options.headless = true;
        Kesh::Platform::initialize(options);
        services_ = "{ name = 'SoundManager' }, ";
        DataShiftsFixture::SetUp();
    }
    void TearDown() override {
        DataShiftsFixture::TearDown();
        Kesh::SoundKit::instance().shutdown();
        Kesh::SoundKit::instance().setOutput(Kesh::SoundKit::Output::Device);
        Kesh::Platform::initialize(Kesh::Platform::CommandLine());
    }
};

TEST_F(RoomMusic, EveryEpisodesRoomNamesASongOfItsOwnWhoseStreamAndFileExist) {
    // The file of each room's song, by the room played.
    std::map<std::string, std::string> songs;
    for (int episode = 1; episode <= 6; ++episode)
        for (int shift = 1; shift <= ShiftCalendar::kShifts; ++shift) {
            const std::string room = loadCalendarShift(episode, shift);
            SCOPED_TRACE(room + ", episode " + std::to_string(episode) + " shift " + std::to_string(shift));
            const std::string music = runLua("return tostring(levelDesc.music or '')");
            ASSERT_FALSE(music.empty()) << "the room names no music";
            const auto stream = app().getResourceManager()->findResource(Kesh::utf8string("MUSIC_" + music + ":music"));
            ASSERT_TRUE(stream) << "no stream MUSIC_" << music << " in the section \"music\"";
            EXPECT_TRUE(std::dynamic_pointer_cast<Kesh::StreamingAudioResource>(stream)) << "MUSIC_" << music << " is a stream";
            const std::string file = stream->getFile().bytes();
            EXPECT_TRUE(std::filesystem::is_regular_file(KeshTest::sourceDir() + "/data/" + file)) << file;
            if (songs.count(room)) {
                EXPECT_EQ(songs[room], file) << "the room's song differs from shift to shift";
            }
            songs[room] = file;
        }
    for (const char* room : {"clinic", "ward", "physio", "physio2", "emergency", "emergency2"})
        EXPECT_TRUE(songs.count(room)) << room << " is an episode's room";
    // The episodes a department plays share its song; no two departments
    // share one.
    EXPECT_EQ(songs["physio"], songs["physio2"]);
    EXPECT_EQ(songs["emergency"], songs["emergency2"]);
    const std::set<std::string> departments = {songs["clinic"], songs["ward"], songs["physio"], songs["emergency"]};
    EXPECT_EQ(departments.size(), 4u);
}

}  // namespace
