#pragma once
// Node animation from a script description: each group of keys of one Lua
// table (a straight move, a path, removal, visibility, a new child, a call,
// a command, a delay, a jump, a wave) becomes one modifier on the node, or
// on the node the description names, added at the animation tree's
// insertion point. GameNode::animate comes here once an animation tree
// exists.

#include <cstdint>

#include "modifiers/modifier.h"

namespace Kesh {

class AnimTree;

// The modifier of the last step that ran; empty when the description held
// none of the keys (nothing is added then).
ModifierPtr animateNode(GameNode* self, AnimTree* tree, const LuaVar& description, int duration);

// The steps of a description that need the media layer, which installs
// them: the sound step ("play" or "sound") and the particle step
// ("particle"). Each answers its modifier, or empty when the description
// does not ask for it; without them those keys are passed over.
struct MediaAnimationSteps {
    ModifierPtr (*sound)(const LuaVar& description) = nullptr;
    // target: the node the description names, else the animated node.
    ModifierPtr (*particles)(GameNode* target, const LuaVar& description) = nullptr;
};
void setMediaAnimationSteps(const MediaAnimationSteps& steps);

// A duration built from script values, a step's time times its count of
// passes: computed in 64 bits and clamped to the int range of the
// modifiers' clocks.
int repeatedDuration(int64_t stepMs, int count);

// Points of a description: x = "x" else [1], y = "y" else [2]; false when
// either is missing.
bool pointFromLua(const LuaVar& value, float& x, float& y);

}  // namespace Kesh
