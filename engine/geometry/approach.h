#pragma once
// Moving a value towards a target with acceleration and braking (the scroll
// panels' motion).

namespace Kesh {

// Advances position and velocity by one frame of dt milliseconds. Speeds are
// in units per second, accelerations in units per second squared. The value
// brakes by deceleration once it could not stop before the target otherwise,
// else it speeds up by acceleration towards the target, up to maxSpeed. A
// step that would pass the target stops exactly on it with velocity 0.
void approachTarget(int dt, float& position, float& velocity, float target, float maxSpeed,
                    float acceleration, float deceleration);

}  // namespace Kesh
