#pragma once
// The effects of the game's scenes in the particle library of data/: the
// map's badges, stars, fireworks and pin dust, and the bursts of the
// diamond room's purchases.

#include <vector>

#include "pyro/pyro_records.h"

namespace PyroTools {

// The emitters, each drawing the soft dot of the given shape id.
std::vector<PyroParticles::EmitterRecord> sceneEffects(uint32_t dotShapeId);

}  // namespace PyroTools
