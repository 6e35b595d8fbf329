#pragma once
// ResetTreatmentChainTask: the heroine's one-shot task that ends the
// shift's chain of treatments in a row when she reaches it in her task
// list (the checkout desk and the work stations queue it). It does its
// work in its start and then refuses to run, so the task system drops it at
// once; a pending one does not count as other work waiting for her
// (TaskSystem::hasFlowBreakingPendingTaskFor). No Lua class of its own.

#include "game/world/tasks/task.h"

class ResetTreatmentChainTask : public Task {
public:
    // The current shift's treatments in a row become 0; false.
    bool onStart() override;
};
