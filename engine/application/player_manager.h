#pragma once
// Player profiles: the engine's profile base and the store that keeps every
// profile in memory, knows the current one (the Lua global "player") and
// reads and writes them all as "players.dtt" in the saved-data folder.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "core/kesh_vector.h"
#include "script/lua_object.h"
#include "script/object_factory.h"
#include "core/observed_file.h"
#include "nodes/task.h"

namespace Kesh {

class LuaState;

// The profile of one player. The game's profile class derives from it.
class AbstractPlayer : public BaseObject, public LuaObject {
public:
    explicit AbstractPlayer(const utf8string& name = utf8string());

    // Takes "_name" and "_rev" after the generic setup has copied the
    // record's fields (its "properties" among them).
    void setup(const LuaVar& record) override;
    // Writes "_name", "_rev" and the profile's own "properties" table.
    virtual void saveTo(LuaVar& record);
    // Keeps the larger revision; the script function "mergeProperties", when
    // the profile has one, merges the properties.
    virtual void mergeFrom(AbstractPlayer& other);
    virtual void setActive(bool active) { (void)active; }

    const utf8string& getName() const { return name; }
    int getRevision() const { return revision; }
    void setRevision(int value) { revision = value; }
    // Set by a profile whose load skipped stored values it could not take:
    // the store keeps the file as it was read before its next save writes
    // the profile without them.
    void setSkippedStoredValues(bool value) { skippedStoredValues_ = value; }
    bool hasSkippedStoredValues() const { return skippedStoredValues_; }

    static void registerLuaClass(LuaState* state);

protected:
    utf8string name;
    int revision = 1;

private:
    bool skippedStoredValues_ = false;
};

// "players.dtt" as an observed file: changes reported from outside are
// collected under a lock and drained by the store's frame task.
class ObservedPlayerFile : public ObservedFile {
public:
    using ObservedFile::ObservedFile;
    bool reportChange(const char* fileName, int length, int value) override;
    bool reportChangeEx(int value, const char* fileName, int length, int further) override;
    KeshVector<utf8string> takeChanges();

private:
    std::mutex lock_;
    KeshVector<utf8string> changed_;
};

class PlayerManager : public iTask {
public:
    explicit PlayerManager(LuaState* state);

    // Reads "players.dtt" ("players.dat" when that is absent); false when
    // neither file gives a store.
    bool load();
    // Writes every profile to "players.dtt"; false when the file could not
    // be written (the file then stays as it was). The first failure for a
    // path is named on the debug output with its reason, and so is the
    // first after a save there went well again; the game goes on. Without
    // syncFolder the new file is whole on the disk, but a power cut may undo
    // its replacing the old one (see LuaState::serializeTable).
    bool save(bool syncFolder = true);
    // Tells the player on the screen that the profiles could not be saved;
    // answers whether it could (a scene to show it in). From the first
    // failed save on it is asked at each frame until it answers true, once
    // a run.
    void setSaveFailureNotice(std::function<bool()> notice) { saveFailureNotice_ = std::move(notice); }

    bool hasPlayer(const utf8string& name) const;
    // The profile of that name (compared as safe file names); an empty name
    // means the current profile.
    std::shared_ptr<AbstractPlayer> findPlayer(const utf8string& name) const;
    void selectPlayer(const utf8string& name);
    void setCurrentPlayer(const std::shared_ptr<AbstractPlayer>& player);
    void removePlayer(const utf8string& name);
    int getRevision(const utf8string& name) const;
    void publishCurrentPlayer();
    utf8string getPlayersFilePath() const;
    utf8string getUniqueDeviceId();

    void update(int dt) override;

    // Read and changed directly by game code.
    KeshVector<std::shared_ptr<AbstractPlayer>> players;
    std::shared_ptr<AbstractPlayer> current;

    const std::map<utf8string, int>& getRevisions() const { return revisions_; }

private:
    // Keeps a copy of a profile file that could not be read before the
    // first save replaces it.
    void preserveDamagedFile();
    // Names the profile file that does not load, and what is read instead
    // (empty: nothing).
    void reportDamagedFile(const utf8string& fallback, const utf8string& reason = "damaged or cut short");
    // Names the old "players.dat" (read when "players.dtt" is missing or
    // does not load) that does not load, and why.
    void reportDamagedOldFile(const utf8string& path, const utf8string& reason);

    LuaState* state_;
    std::map<utf8string, int> revisions_;
    utf8string deviceId_;
    bool scrambleOnSave_ = true;
    utf8string damagedFile_;
    // What it is, said as it is kept ("which did not load (too large:
    // ...)").
    utf8string damagedWhy_;
    // The file last read, and the paths whose last save failed (said once).
    utf8string loadedFile_;
    std::set<utf8string> failedSaves_;
    std::function<bool()> saveFailureNotice_;
    bool noticeDue_ = false;
    bool noticeGiven_ = false;
    // The records of the file read that made no profile, kept to be
    // written back unchanged.
    KeshVector<LuaVar> unloadedRecords_;
    ObservedPlayerFile observed_;
};

}  // namespace Kesh
