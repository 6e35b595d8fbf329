#pragma once
// The media keys of node animation descriptions: "play" (else "sound")
// plays a sound, "particle" starts a particle effect. The application
// installs them once.

#include "modifiers/modifier.h"

namespace Kesh {

// Hands the two steps to the node animation builder.
void installMediaAnimationSteps();

// The steps themselves: the modifier a description asks for, or empty.
ModifierPtr soundStepFromLua(const LuaVar& description);
ModifierPtr particleStepFromLua(GameNode* target, const LuaVar& description);

}  // namespace Kesh
