#pragma once
// The user's settings and the settings file "registry.lua" in the saved-data
// folder. In memory the settings are a Lua table (the engine table's field
// "settings"); the file's content is the engine table's field "registry"
// ("Kesh.registry"), which also keeps keys written by others (the device id).

#include "script/lua_var.h"
#include "core/messages.h"

namespace Kesh {

class LuaState;

class GameSettings : public iMessageListener {
public:
    explicit GameSettings(LuaState* state);

    // Reads the file and applies the crash check: a run that follows one
    // that did not end normally runs windowed.
    void init();
    // Runs "registry.lua" (as data) into the engine table's "registry".
    void load();
    // Writes every settings key, merged into what the file holds now;
    // false when the file could not be written (named once, see
    // writeRegistry). Without syncFolder the new file may be undone by a
    // power cut (LuaState::serializeTable), never left torn.
    bool save(bool syncFolder = true);

    void setBool(const char* key, bool value);
    bool getBool(const char* key) const;  // true, a non-zero number or "true"
    void setNumber(const char* key, double value);
    bool wasShutdownCorrect() const { return getBool("shutdowncorrect"); }
    float soundVolume() const;
    float musicVolume() const;
    void setSoundVolume(float volume) { setNumber("soundvolume", volume); }
    void setMusicVolume(float volume) { setNumber("musicvolume", volume); }
    void setFullscreen(bool value) { setBool("fullscreen", value); }
    bool isFullscreen() const { return getBool("fullscreen"); }
    // The mode this run starts in: the stored one, or after an abnormal exit
    // windowed; on a first start (no stored mode) the game's own choice,
    // which the settings then keep.
    bool startFullscreen(bool gameChoice);

    const LuaVar& getTable() const { return settings_; }

    // The window's switch to or from full screen is stored and saved.
    void onMessage(const Message& message) override;

private:
    // Values of the file the settings cannot use (a volume that is no
    // finite number, a flag that is a table) give way to the defaults,
    // each named once with the file.
    void replaceUnusableValues();

    LuaState* state_;
    LuaVar settings_;
    bool modeDecided_ = false;  // the file held a mode, or the crash check chose one
};

// The registry: the engine table's "registry", made a table when missing;
// loadRegistry runs "registry.lua" into it, writeRegistry writes it back
// (false when it could not: named on stderr with the reason, once until a
// write there works again).
LuaVar ensureRegistry(LuaState* state);
void loadRegistry(LuaState* state);
bool writeRegistry(LuaState* state, bool syncFolder = true);
// The installation's id, the registry's "uniqueDeviceId": when the registry
// has none (or an empty one) a new id is drawn and stored in the registry
// table, not yet written; drawn tells whether that happened.
utf8string ensureDeviceId(LuaState* state, bool& drawn);
utf8string registryFilePath();

}  // namespace Kesh
