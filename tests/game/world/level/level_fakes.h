#pragma once
// A registered stand-in for the level's task system that counts its skips
// and records the animations asked of it.

#include <string>

#include "game/world/tasks/task_system.h"

namespace LevelFakes {

class FakeTasks : public TaskSystem {
public:
    void skipAllAnimations() override { ++skips; }
    // Made only when the name is not "none"; each name asked for is noted.
    bool createAnimation(const Kesh::utf8string& name) override {
        animations += name.bytes() + ";";
        return name != "none";
    }
    int skips = 0;
    std::string animations;
};

}  // namespace LevelFakes
