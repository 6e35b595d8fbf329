#pragma once
// Disease: the ordered treatment steps of a patient and the index of the
// current one (Lua class "Disease" on "LuaObject", created by that name
// through the game's class registry). So far the steps are counted only:
// every step is done once the index is not below their number.

#include "core/object_model.h"
#include "script/lua_object.h"
#include "script/object_factory.h"

class Disease : public Kesh::LuaObject, public Kesh::BaseObject {
public:
    Disease();
    static void registerLuaClass(Kesh::LuaState* state);

    int getStepCount() const { return stepCount_; }
    void setStepCount(int count) { stepCount_ = count; }
    int getCurrentStepIndex() const { return currentStep_; }
    void setCurrentStepIndex(int index) { currentStep_ = index; }
    // No treatment step left.
    bool allStepsDone() const { return currentStep_ >= stepCount_; }

private:
    int stepCount_ = 0;
    int currentStep_ = 0;
};
