// What the profile queues for the scene that plays the selected shift: its
// room, its level scripts and the level type, found through the episode's
// animation list. An animation list script sets the global table
// "animationsDesc"; each entry is a table with an "id" and, optionally,
// "room", "area", "arrow", "level" (strings) and "isGameplay" (a boolean).

#include <algorithm>

#include "files/archive.h"
#include "game/progress/player.h"
#include "game/progress/shift_calendar.h"
#include "script/application.h"
#include "script/lua_state.h"
#include "script/script_globals.h"

using Kesh::utf8string;

namespace {

// The application's Lua state; null without one.
Kesh::LuaState* luaState() {
    Kesh::Application* app = Kesh::Application::instance;
    Kesh::LuaState* lua = app ? app->getLuaState().get() : nullptr;
    return lua && lua->getInterpreter() ? lua : nullptr;
}

bool dataFileExists(const utf8string& path) {
    Kesh::Application* app = Kesh::Application::instance;
    return app && app->getFileSystem() && app->getFileSystem()->fileExists(path);
}

// The first table of the global "animationsList" whose "id" is the id; nil
// when there is none.
Kesh::LuaVar findAnimation(const utf8string& id) {
    const Kesh::LuaVar list = Kesh::scriptGlobal("animationsList");
    if (!list.isTable()) return Kesh::LuaVar();
    for (auto it = list.begin(); !it.atEnd(); ++it) {
        const Kesh::LuaVar& entry = it.value;
        if (!entry.isTable()) continue;
        const Kesh::LuaVar entryId = entry.rawGetField("id");
        if (entryId.isString() && entryId.toString() == id) return entry;
    }
    return Kesh::LuaVar();
}

}  // namespace

void Player::queueLevel(bool isGame, const utf8string& room, const utf8string& area, const utf8string& arrow,
                        const utf8string& level) {
    shiftQueue_.queuedLevelType = isGame ? "game" : "roam";
    if (level.empty()) {
        shiftQueue_.levelScript = utf8string();
        shiftQueue_.difficultyScript = utf8string();
    } else {
        // The difficulty scripts are numbered 1 to 3: easy, medium, hard.
        shiftQueue_.levelScript = "script/levels/" + level + ".lua";
        shiftQueue_.difficultyScript = utf8string::format("script/levels/%s_%d.lua", level.c_str(), difficulty_ + 1);
    }
    shiftQueue_.room = room;
    shiftQueue_.area = area;
    shiftQueue_.arrow = arrow;
}

void Player::queueRoamingPosition(const utf8string& room, const utf8string& area) {
    queueLevel(false, room, area, utf8string(), utf8string());
}

void Player::roamingStart() {
    loadAnimationScript(animationScriptPath(utf8string()));
    animationId_ = utf8string();
    shiftQueue_.levelScript = utf8string();
    shiftQueue_.difficultyScript = utf8string();
}

void Player::setEpisodeAndShiftId(int episode, int shift, bool queue) {
    if (episode < 1) {
        episode = 1;
        shift = 1;
    } else if (episode > kRecordEpisodes) {
        episode = kRecordEpisodes;
        shift = kRecordShifts;
    } else if (shift != -1) {
        // A shift outside the calendar has no level to queue (-1, the next
        // one to play, stays).
        shift = std::clamp(shift, 1, kRecordShifts);
    }
    shiftQueue_.episodeId = episode;
    shiftQueue_.shiftId = shift;
    unlockShift(episode, shiftQueue_.resolvedShift(shift));
    if (queue) queueCurrentShift();
}

void runScriptFile(const utf8string& path, bool onlyIfExists) {
    Kesh::LuaState* lua = luaState();
    if (path.empty() || !lua || (onlyIfExists && !dataFileExists(path))) return;
    // A file that must be there and is not is named by the run.
    lua->runFile(path, !onlyIfExists, -1.0f);
}

utf8string Player::roomName(int episode) {
    const Kesh::LuaVar names = Kesh::scriptGlobal("roomNames");
    if (!names.isTable()) return utf8string();
    const Kesh::LuaVar room = names.rawGet(Kesh::LuaVar::fromNumber(names.getState(), episode));
    return room.isString() || room.isNumber() ? room.toString() : utf8string();
}

utf8string Player::levelName(int episode, int shift) {
    const int challenge = ShiftCalendar::challengeNumberByShift(episode, shift);
    if (challenge > 0) return roomName(episode) + "_c" + utf8string::fromInt(challenge);
    return roomName(episode) + "_" + utf8string::fromInt(ShiftCalendar::storyNumberByShift(episode, shift));
}

utf8string Player::levelKey(const utf8string& suffix) const {
    const int number = challenge();
    const utf8string place = number > 0 ? "ch" + utf8string::fromInt(number) : utf8string::fromInt(day());
    return "ep" + utf8string::fromInt(shiftQueue_.episodeId) + "_" + place + "_" + suffix;
}

void Player::loadAnimationScript(const utf8string& path) {
    Kesh::LuaState* lua = luaState();
    if (path.empty() || path == animationScript_ || !lua || !dataFileExists(path)) return;
    Kesh::LuaVar globals = lua->getGlobals();
    Kesh::LuaVar list = globals.newTable();
    globals["animationsList"] = list;
    globals["animationsDesc"] = globals.nilValue();
    // A script that fails is named on stderr by the run; what it set before
    // failing is gathered all the same.
    lua->runFile(path, false, -1.0f);
    const Kesh::LuaVar described = globals.rawGetField("animationsDesc");
    if (described.isTable())
        for (auto it = described.begin(); !it.atEnd(); ++it) list.append(it.value);
    animationScript_ = path;
}

namespace {

// What a queued animation or shift plays: the defaults, then what its entry
// in the animation list says.
struct QueuedLevel {
    bool gameplay;
    utf8string room, area, arrow, level;
};

// The entry's strings replace the room, area, arrow and level, its boolean
// "isGameplay" the gameplay flag; a story scene without a level of its own
// plays the animation itself.
void applyEntry(const Kesh::LuaVar& entry, const utf8string& id, QueuedLevel& queued) {
    if (!entry.isTable()) return;
    entry.getBool("isGameplay", queued.gameplay);
    entry.getString("room", queued.room);
    entry.getString("area", queued.area);
    entry.getString("arrow", queued.arrow);
    if (!entry.getString("level", queued.level) && !queued.gameplay) queued.level = id;
}

}  // namespace

void Player::queueCurrentShift() {
    const int episode = shiftQueue_.episodeId;
    QueuedLevel queued{true, roomName(episode), utf8string(), utf8string(), levelName(episode, shift())};
    loadAnimationScript(episodeAnimationScriptPath(episode));
    animationId_ = levelKey("start");
    const Kesh::LuaVar entry = findAnimation(animationId_);
    if (entry.isTable()) queued.gameplay = false;
    applyEntry(entry, animationId_, queued);
    queueLevel(queued.gameplay, queued.room, queued.area, queued.arrow, queued.level);
}

utf8string Player::roomOfSelectedShift() {
    const int episode = shiftQueue_.episodeId;
    if (utf8string room = getRoomNameException(episode, shift()); !room.empty()) return room;
    QueuedLevel queued{true, roomName(episode), utf8string(), utf8string(), utf8string()};
    loadAnimationScript(episodeAnimationScriptPath(episode));
    applyEntry(findAnimation(levelKey("start")), utf8string(), queued);
    return queued.room;
}

void Player::queueAnimation(const utf8string& listFile, const utf8string& id) {
    loadAnimationScript(listFile);
    QueuedLevel queued{false, shiftQueue_.room, shiftQueue_.area, utf8string(),
                       levelName(shiftQueue_.episodeId, shift())};
    animationId_ = id;
    applyEntry(findAnimation(id), id, queued);
    queueLevel(queued.gameplay, queued.room, queued.area, queued.arrow, queued.level);
}

void Player::queueCurrentShiftLevel() {
    const int episode = shiftQueue_.episodeId;
    loadAnimationScript(episodeAnimationScriptPath(episode));
    queueLevel(true, roomName(episode), utf8string(), utf8string(), levelName(episode, shift()));
}

utf8string episodeAnimationScriptPath(int episode) {
    return "script/animations/ep" + utf8string::fromInt(episode) + "_anim.lua";
}
