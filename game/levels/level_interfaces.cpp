// The out-of-line destructors of what the level asks of the libraries above.
#include "levels/level_grid.h"
#include "levels/level_object.h"
#include "levels/level_path_finding.h"
#include "levels/level_task.h"

LevelObjectGroup::~LevelObjectGroup() = default;

LevelObject* LevelObjectGroup::first() {
    std::vector<LevelObject*> members = getMembers();
    return members.empty() ? nullptr : members.front();
}

LevelTask::~LevelTask() = default;
LevelCellLock::~LevelCellLock() = default;
LevelPathFinding::~LevelPathFinding() = default;
