/*
 * Looks the heroine up through the current level, finds a walk among her tasks, and converts
 * pixels to whole metres.
 */
#include "game/world/challenges/hero/heroine.h"

#include "game/world/level/base_level.h"
#include "game/world/level/pixels_per_meter.h"
#include "game/world/level/whole_numbers.h"
#include "game/world/objects/object.h"
#include "game/world/tasks/walk_to_task.h"
#include "script/application.h"

using namespace Kesh;

namespace Heroine {

Object* get() {
    BaseLevel* level = BaseLevel::getCurrent();
    return level ? level->getHero() : nullptr;
}

bool isWalking(Object* hero) {
    // Tasks are held weakly; expired entries are skipped, and any live WalkToTask counts as
    // walking.
    if (hero)
        for (const std::weak_ptr<Task>& entry : hero->getTasks())
            if (const std::shared_ptr<Task> task = entry.lock(); task && dynamic_cast<WalkToTask*>(task.get()))
                return true;
    return false;
}

int metres(double pixels) {
    const double perMetre = pixelsPerMeter();
    // For example, 250 pixels at 50 pixels per metre give 5 metres.
    return perMetre > 0.0 ? WholeNumbers::fromNumber(pixels / perMetre) : 0;
}

}  // namespace Heroine
