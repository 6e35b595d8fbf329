#pragma once
// The game's short, fixed animations built from the engine's timed
// modifiers and run under the current scene's animations: the
// squash-and-stretch "pop" of any node, and the grow-and-fade-in and
// shrink-and-fade-out of balloons. They keep no state of their own; each
// answers the group it made (empty without a current scene), which the
// caller may chain further steps to or stop.

#include <memory>

#include "modifiers/modifier.h"
#include "nodes/game_node.h"

// The pop around the node's horizontal scale s at the moment of the call
// (1 when it is 0): after delayBefore ms (when above 0), shown first when
// popIn and then grown from nothing, five linear scale steps over 430 ms
// ending at s (at 0 when remove or popOut), then a wait of delayAfter ms
// (when above 0); with remove the node is hidden and marked obsolete, else
// with hide its alpha goes to 0 over 1 ms. Group "Pop " + the node's name.
Kesh::ModifierPtr createPopAnimation(Kesh::GameNode* node, int delayBefore, int delayAfter, bool remove, bool popIn,
                                     bool hide, bool popOut);
// Alpha 0 and scale 0.8 s at once, then alpha to 1 and scale to s over
// 180 ms (the scale eased out). Group "PopDialogIn " + the node's name.
Kesh::ModifierPtr createPopDialogInAnimation(Kesh::GameNode* node);
// After delay ms, alpha to 0 and scale to 0.8 s over 300 ms (the scale
// eased in), then the node hidden and marked obsolete. Group
// "PopDialogOut " + the node's name.
Kesh::ModifierPtr createPopDialogOutAnimation(Kesh::GameNode* node, int delay);
