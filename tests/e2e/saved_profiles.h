#pragma once
// The saved profiles that tests start from, late in the game: each made
// from a short description of one player's progress (the days won with
// their scores and stars, the money and diamonds, the trophies, the hints
// and introductions seen, the statistics) and written through the
// engine's own writer of Lua text, as the game writes its "players.dtt"
// (docs/saves.md), unscrambled. No test framework is needed: the
// benchmarks play from them too.

#include <string>
#include <utility>
#include <vector>

namespace KeshProfiles {

// The store ("playerManager = { ... }") of the player Brisenne, who plays
// day `day` of episode `episode` next: one of the starts described
// (`starts()`). Empty for a start that is not described.
std::string savedProfileText(int episode, int day);

// The starts described, as (episode, day), in the order of the game.
std::vector<std::pair<int, int>> starts();

// The profile at an episode's start (day 1), moved on to a later day of it:
// that day open and selected, the records as they were.
std::string episodeProfileAt(int episode, int day);

}  // namespace KeshProfiles
