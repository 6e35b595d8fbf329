#pragma once
// The switch to another scene that the area, animation and game tasks ask
// for: a scene made from the blueprint of that name becomes the scene
// manager's next one (the switch happens in the manager's next update).

#include "core/utf8string.h"

// Whether the switch was asked for. Without a scene manager nothing
// happens; a blueprint that makes no scene is named on stderr, and the
// current scene stays.
bool switchToSceneBlueprint(const Kesh::utf8string& blueprint);
