#include "progress/shift_statistics.h"

void ShiftStatistics::load(const Kesh::LuaVar& table) {
    if (!table.isTable()) return;
    table.getBool("fms", mouseFound);
    table.getBool("hcc", challengeCompleted);
    table.getInt("hhs", highScore);
    table.getInt("ntsf", timesPlayed);
    table.getInt("hssa", starsPresented);
    table.getBool("sua", unlockPresented);
}

void ShiftStatistics::save(Kesh::LuaVar& table) const {
    table["fms"] = mouseFound;
    table["hcc"] = challengeCompleted;
    table["hhs"].assignNumber(highScore);
    table["ntsf"].assignNumber(timesPlayed);
    table["hssa"].assignNumber(starsPresented);
    table["sua"] = unlockPresented;
}
