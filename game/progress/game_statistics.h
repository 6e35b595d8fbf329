#pragma once
// GameStatistics: the counters a profile keeps over all its games: how far
// the heroine walked, the quick treatment bonuses, the entertained and
// healed patients, the minigames mastered, the hidden objects found, a few
// flags, and values the game only keeps (it loads and saves them and
// changes nothing of them). Lua class "GameStatistics" on "LuaObject",
// created by that name through the game's class registry; scripts reach a
// profile's record as its Lua property "gameStats" and change it through
// its methods "incComboCheckoutChain", "resetComboCheckoutChain",
// "hiddenObjectFound", "incNrProductsBurned" and "incPatientsHealed" (no
// getter: scripts never read the counters back).
//
// The record is saved in the profile's own table: the numbers
// "pixelsTraveled", "timesRegisterUsed", "starScoreChain",
// "numTimesQuickBonus", "levelsCleanBeforeEnd", "tablesCleaned",
// "patientsEntertained", "choicesUnlocked", the flag "hasSeenCredits", the
// numbers "m_AmountGoldenPatients", "m_PatientsHealed",
// "m_FirstAtWorkStation", "m_NumTimesQuickBonus" and
// "m_NrOfPatientsEntertained" (the quick bonuses and the entertained
// patients are stored twice; the "m_" key wins when both are read), the
// flag "m_HasFemaleIntuition", the number "tablesWithPatientWaitingCleaned",
// and the tables "choicesMade" and "hof" (lists of names without
// repetition), "pocs" and "pocas" (name to number) and "mgl" (a list of
// names, read as it is). Counters stop at the int range's end instead of
// wrapping; a walked distance that is not a finite number of at least 0 is
// not taken.

#include <map>

#include "core/object_model.h"
#include "game/progress/name_list.h"
#include "script/lua_object.h"
#include "script/object_factory.h"

class StoredTable;

class GameStatistics : public Kesh::LuaObject, public Kesh::BaseObject {
public:
    GameStatistics();

    int choicesUnlocked = 0;
    // The distance the heroine has walked, in level units.
    float pixelsTraveled = 0;
    int timesRegisterUsed = 0;
    int levelsCleanBeforeEnd = 0;
    int starScoreChain = 0;
    std::map<Kesh::utf8string, int> pocs;
    std::map<Kesh::utf8string, int> pocas;
    int numTimesQuickBonus = 0;
    // Not saved.
    int comboCheckoutChain = 0;
    int nrProductsBurned = 0;
    int tablesCleaned = 0;
    int patientsEntertained = 0;
    // Set once the player carried a product a patient at a work station
    // asked for on the heroine's tray.
    bool hasFemaleIntuition = false;
    bool hasSeenCredits = false;
    NameList masteredMinigames;
    NameList choicesMade;
    NameList hiddenObjectsFound;
    int tablesWithPatientWaitingCleaned = 0;
    int amountGoldenPatients = 0;
    int patientsHealed = 0;
    int firstAtWorkStation = 0;

    // The counters' changes, each by one and stopping at the int range's end.
    void incComboCheckoutChain() { increment(comboCheckoutChain); }
    void resetComboCheckoutChain() { comboCheckoutChain = 0; }
    void incNrProductsBurned() { increment(nrProductsBurned); }
    void incPatientsHealed() { increment(patientsHealed); }
    void incPatientsEntertained() { increment(patientsEntertained); }
    void incNumTimesQuickBonus() { increment(numTimesQuickBonus); }
    void incFirstAtWorkStation() { increment(firstAtWorkStation); }
    // Adds the name unless an equal one was found already.
    void hiddenObjectFound(const Kesh::utf8string& name) { hiddenObjectsFound.add(name); }
    // Adds the minigame's name unless it is there already.
    void addMasteredMinigame(const Kesh::utf8string& name) { masteredMinigames.add(name); }

    // pixelsTraveled in metres through the Lua global "pixelsPerMeter"
    // (read again while the one read last is at most 1); 0 while the global
    // is missing, not a number or not above 0, so that no distance counts
    // as walked without end.
    float getMetersTraveled();

    // Writes the keys into the table (the profile's own).
    void save(const Kesh::LuaVar& table) const;
    void save(lua_State* L, int table) const;
    // Reads the keys that hold values of the stored types; the others are
    // left as they are (and noted by the stored table).
    void load(const Kesh::LuaVar& table);
    void load(const StoredTable& table);
    void setup(const Kesh::LuaVar& table) override { load(table); }

    // The keys the record is saved under.
    static const char* const kStoredKeys[];
    static const int kStoredKeyCount;

    static void registerLuaClass(Kesh::LuaState* state);

private:
    static void increment(int& counter);

    float cachedPixelsPerMeter_ = 0;
};
