#pragma once
// What the walking kinds ask about the heroine: the current level's hero,
// whether she walks now (a walk among her tasks), and walked pixels in whole
// metres by the Lua global "pixelsPerMeter", read at each use (no metres
// while it is missing, not a number or not above 0).

#include "core/object_model.h"

class Object;

namespace Heroine {

// Null without a level or a hero.
Object* get();
bool isWalking(Object* hero);
int metres(double pixels);

}  // namespace Heroine
