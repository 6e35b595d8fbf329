#pragma once
// ModifierAreaView: the pan of the level's view from one area to another, a
// fraction modifier whose duration and curve its creator sets. At every
// step, and once more when it finishes, it works out both areas' jump
// transforms for the current screen and sets the view to their mix by the
// eased fraction. It drives the current level's view; when that view
// leaves the scene it forgets it and ends.

#include <memory>

#include "core/object_model.h"
#include "modifiers/modifier_fraction.h"

class Area;
class View;

class ModifierAreaView : public Kesh::ModifierFraction {
public:
    ModifierAreaView(std::shared_ptr<Area> from, std::shared_ptr<Area> to);

    int update(int dt) override;
    void finish() override;
    void releaseNode(Kesh::GameNode* node) override;

    View* getView() const { return view_.lock().get(); }

private:
    void apply();

    std::shared_ptr<Area> from_;
    std::shared_ptr<Area> to_;
    Kesh::WeakRef<View> view_;
};
