#pragma once
// ResetTreatmentChainTask: the heroine's one-shot task that ends a chain of
// treatments in a row (its work comes with the checkout desk). A pending
// one does not count as other work waiting for her
// (TaskSystem::hasFlowBreakingPendingTaskFor).

#include "game/world/tasks/task.h"

class ResetTreatmentChainTask : public Task {};
