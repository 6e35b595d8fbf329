// The episode map's challenge introduction and its endless minigame.

#include <memory>

#include "core/debug_output.h"
#include "game/minigames/minigame.h"
#include "game/progress/hints.h"
#include "game/progress/player.h"
#include "game/scenes/day_sprite.h"
#include "game/scenes/episode_sprite.h"
#include "game/scenes/map_scene.h"
#include "game/sprites/swipe_sprite.h"

namespace {

// The hint dialog of the introduction lets clicks through to its day only,
// closes on a click there, and carries its arrow in its top left corner:
// it stands below and right of the day, over the locked days, clear of the
// map's corner buttons above.
constexpr int kIntroductionFlags = HintDialogDescription::kBlockInput | HintDialogDescription::kPassToTargets |
                                   HintDialogDescription::kClickOnTargets |
                                   HintDialogDescription::kTickTargets;
constexpr int kIntroductionCorner = 0;

}  // namespace

void MapScene::showChallengeIntroduction() {
    Player* player = getCurrentPlayer();
    if (!player || !player->isShiftUnlocked(1, 3) || !player->canShowHint("CHALLENGE_MAP_START")) return;
    Kesh::Switch* day = daySwitch(1, 3);
    if (!day) {
        Kesh::debugPrintf("MapScene: the map has no day 3 of episode 1; the challenge introduction is left out.\n");
        return;
    }
    auto description = std::make_shared<HintDialogDescription>();
    description->name = "ChallengeIntroduction";
    description->targets.pushBack(Kesh::WeakRef<Kesh::GameNode>(day));
    description->anchorNode = day;
    description->referenceNode = day->getParent();
    description->flags = kIntroductionFlags;
    description->quadrant = kIntroductionCorner;
    Kesh::WeakRef<MapScene> self(this);
    description->onClosed = [self] {
        if (Kesh::SmartPtr<MapScene> map = self.lock()) map->setButtonsEnabled(true);
    };
    // Without its dialog the introduction is left out (Hints says why).
    if (!Hints::showHintDialog(description, "hint")) return;
    day->setChecked(true);
    if (carousel_) carousel_->setActiveItem(0, false);
    setButtonsEnabled(false);
}

void MapScene::openEndlessGame() {
    // Minigame::create says why when it makes none.
    if (Kesh::SmartPtr<Minigame> game = Minigame::create("RandomGame", Kesh::LuaVar()))
        addDialog(Kesh::SmartPtr<Kesh::Dialog>(game.get()));
}
