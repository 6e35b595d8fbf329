#pragma once
// The game's short, fixed animations built from the engine's timed
// modifiers and run under the current scene's animations: the
// squash-and-stretch "pop" of any node, and the grow-and-fade-in and
// shrink-and-fade-out of balloons. They keep no state of their own; each
// answers the group it made (empty without a current scene), which the
// caller may chain further steps to or stop. The icon-text effect (an
// icon with a short text that spin in and out) hangs its steps on a
// modifier the caller gives.

#include <memory>

#include "core/utf8string.h"
#include "graphics/color.h"
#include "modifiers/modifier.h"
#include "nodes/game_node.h"

namespace Kesh {
class Image;
class Sprite;
}  // namespace Kesh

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
// Takes a node out of the level: every animation of the application's tree
// acting on it stops where it is; a node that does not show (scale 0 on an
// axis, alpha 0, or hidden) is marked obsolete at once, as is, hidden, a
// showing one without popOut; with popOut a showing one squashes,
// stretches and shrinks away (430 ms), then is hidden and marked obsolete.
void removeWithPop(const Kesh::SmartPtr<Kesh::GameNode>& node, bool popOut);
// An icon with a text beside it ("corbel:default", line height 25, its
// three font layers coloured), side by side and centred on a container at
// (x, y) that is added to parent (when given). The container is moved in
// so that the icon's screen left edge is 10 units inside the view (else
// the text's right edge 10 units inside its right edge) and the text's top
// 60 units below the view's top. On host (a new animation of the current
// scene when none is given), after delay ms the icon and every letter
// spin and grow in over 300 ms, stay 800 ms, spin and shrink out over
// 400 ms (fading in the first 150), and the container is marked obsolete
// delay + 3000 ms after the call.
Kesh::SmartPtr<Kesh::Sprite> createIconTextEffect(const std::shared_ptr<Kesh::Image>& icon,
                                                  const Kesh::utf8string& text, float x, float y,
                                                  Kesh::GameNode* parent, const Kesh::Color& color0,
                                                  const Kesh::Color& color1, const Kesh::Color& color2, int delay,
                                                  Kesh::ModifierPtr host);
// Moves an icon-text effect (as createIconTextEffect made it, scaled as it
// will show) up above the effects beside it under the same parent that
// still show (or wait to), until it covers none of them: two patients
// side by side, or one patient twice in a row, losing hearts show each
// loss apart. The boxes compared are the icon and the text at their full
// size, whatever their spin.
void stackIconTextEffect(Kesh::Sprite* effect);
