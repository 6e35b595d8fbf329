/*
 * Moves a value one frame towards a target, braking or accelerating according to its stopping
 * distance.
 */
#include "geometry/approach.h"

#include <cmath>

namespace Kesh {

void approachTarget(int dt, float& position, float& velocity, float target, float maxSpeed,
                    float acceleration, float deceleration) {
    const float distance = std::fabs(target - position);
    // v²/(2·deceleration) is the distance needed to stop; with velocity 100 and deceleration 200
    // that is 25 units, so at 20 units away it brakes.
    if (velocity * velocity / (2 * deceleration) > distance) {
        // Braking now stops it at the target at the latest.
        const float change = static_cast<float>(dt) * deceleration / 1000;
        if (velocity > 0) {
            velocity -= change;
            // Braking stops at 0 and never reverses the direction.
            if (velocity < 0) velocity = 0;
        } else {
            velocity += change;
            if (velocity > 0) velocity = 0;
        }
    } else {
        const float change = static_cast<float>(dt) * acceleration / 1000;
        if (target > position) {
            velocity += change;
            if (velocity > maxSpeed) velocity = maxSpeed;
        } else {
            velocity -= change;
            if (velocity < -maxSpeed) velocity = -maxSpeed;
        }
    }
    const float old = position;
    // Dividing by 1000 turns milliseconds into seconds: velocity 50 over dt 16 moves 0.8 units.
    position += velocity * static_cast<float>(dt) / 1000;
    // The target changed sides, e.g. position 9.5 to 10.3 with target 10, so the step overshot.
    if ((target > old) != (target > position)) {
        position = target;
        velocity = 0;
    }
}

}  // namespace Kesh
