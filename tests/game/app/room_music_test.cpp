// The rooms' music in data/: every room an episode plays in (the global
// roomNames of script/map.lua) names its music in its script (or in the
// room's script it runs first), the resource list of sounds has that
// music's stream ("MUSIC_" + the name, in the section "music") and its file
// is in data/. Each department has a song of its own: the clinic, the
// ward, the physiotherapy department and the emergency department, four
// different files.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "support/test_support.h"

namespace {

std::string dataFile(const std::string& path) { return KeshTest::readFile(KeshTest::sourceDir() + "/data/" + path); }

// The first group of the pattern in the text; empty without a match.
std::string firstMatch(const std::string& text, const std::string& pattern) {
    std::smatch m;
    return std::regex_search(text, m, std::regex(pattern)) ? std::string(m[1]) : std::string();
}

// The rooms of the episodes, in the order of roomNames (its later lines
// give episodes 3 to 6 theirs).
std::set<std::string> episodeRooms() {
    const std::string map = dataFile("script/map.lua");
    std::set<std::string> rooms;
    const std::regex name("\"([a-z0-9_]+)\"");
    const std::string lines[] = {"roomNames = \\{([^}]*)\\}", "roomNames\\[\\d\\], roomNames\\[\\d\\] = ([^\n]*)"};
    for (const std::string& pattern : lines) {
        const std::regex line(pattern);
        for (auto it = std::sregex_iterator(map.begin(), map.end(), line); it != std::sregex_iterator(); ++it) {
            const std::string names = (*it)[1];
            for (auto n = std::sregex_iterator(names.begin(), names.end(), name); n != std::sregex_iterator(); ++n)
                rooms.insert((*n)[1]);
        }
    }
    return rooms;
}

// The music the room's script names, or the room's it runs first (a
// variant's base room).
std::string roomMusic(const std::string& room) {
    const std::string script = dataFile("script/rooms/" + room + ".lua");
    const std::string music = firstMatch(script, "\\bmusic = \"([^\"]+)\"");
    if (!music.empty()) return music;
    // A room the kit builds (script/room_kit.lua's patientRoom) plays the
    // music of its name.
    const std::string kitRoom = firstMatch(script, "patientRoom\\(?\\s*\\{\\s*name = \"([^\"]+)\"");
    if (!kitRoom.empty()) return kitRoom;
    // (or of the local variable that holds its name)
    const std::string nameVariable = firstMatch(script, "patientRoom\\(?\\s*\\{\\s*name = ([A-Za-z_]+)");
    if (!nameVariable.empty()) {
        const std::string named = firstMatch(script, "local " + nameVariable + " = \"([^\"]+)\"");
        if (!named.empty()) return named;
    }
    const std::string base = firstMatch(script, "(?:dofile|loadfile)\\(\"script/rooms/([a-z0-9_]+)\\.lua\"\\)");
    return base.empty() ? std::string() : roomMusic(base);
}

TEST(RoomMusic, EveryEpisodesRoomNamesASongOfItsOwnWhoseStreamAndFileExist) {
    const std::set<std::string> rooms = episodeRooms();
    for (const char* room : {"clinic", "ward", "physio", "physio2", "emergency", "emergency2"})
        EXPECT_TRUE(rooms.count(room)) << room << " is an episode's room";
    const std::string sounds = dataFile("resources/sounds.lua");
    // The file of each department's song, by the room it is first played in.
    std::map<std::string, std::string> songs;
    for (const std::string& room : rooms) {
        SCOPED_TRACE(room);
        const std::string music = roomMusic(room);
        ASSERT_FALSE(music.empty()) << "the room names no music";
        const std::string stream = firstMatch(
            sounds, "MUSIC_" + music + " = \\{ class = \"Stream\", id = \"MUSIC_" + music +
                        "\", file = \"([^\"]+)\", sections = \"music\" \\}");
        ASSERT_FALSE(stream.empty()) << "no stream MUSIC_" << music << " in the section \"music\"";
        EXPECT_TRUE(std::filesystem::is_regular_file(KeshTest::sourceDir() + "/data/" + stream)) << stream;
        songs[room] = stream;
    }
    // The episodes a department plays share its song; no two departments
    // share one.
    EXPECT_EQ(songs["physio"], songs["physio2"]);
    EXPECT_EQ(songs["emergency"], songs["emergency2"]);
    const std::set<std::string> departments = {songs["clinic"], songs["ward"], songs["physio"], songs["emergency"]};
    EXPECT_EQ(departments.size(), 4u);
}

}  // namespace
