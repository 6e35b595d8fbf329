/*
 * Finds the current profile through the application's player manager, and changes a wallet counter
 * by reading it, summing and writing it back.
 */
#include "game/world/level/level_profile.h"

#include "application/player_manager.h"
#include "game/world/level/whole_numbers.h"
#include "script/application.h"

LevelProfile* LevelProfile::current() {
    Kesh::Application* app = Kesh::Application::instance;
    if (!app || !app->getPlayerManager()) return nullptr;
    return dynamic_cast<LevelProfile*>(app->getPlayerManager()->current.get());
}

void LevelProfile::addToCount(const Kesh::utf8string& currency, int64_t amount) {
    // Summing in int64_t keeps something like INT_MAX + 1 from overflowing before the result is
    // limited.
    setCount(currency, WholeNumbers::saturated(int64_t(getCount(currency)) + amount));
}
