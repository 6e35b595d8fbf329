#pragma once
// The challenge kinds of the game's class registry: "Challenge" itself and
// the 48 kinds, each created by its own name (its Lua class on
// "Challenge"). A kind's rule is in its own files, grouped by family:
// patients/ (treatments and patients), score/ (score, stars and the
// checkout), products/ (the tray and products), timed/, hero/ (the heroine's
// walking) and events/ (level events and mice).

namespace Kesh {
class ObjectFactory;
}

void registerChallengeKinds(Kesh::ObjectFactory& registry);
