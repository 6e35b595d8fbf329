#pragma once
// View: the camera of a level. It draws nothing itself; it gives the layers
// it lists one offset and one uniform scale, so that an area fills the
// screen with its centre point in the middle. It jumps to an area at once
// or pans there with an eased ModifierAreaView that runs under the current
// level's animation root; when the window changes shape it shows its area
// again. The layers are held weakly: a layer that is gone is passed over.
// To scripts it is a plain "GameNode".

#include <memory>

#include "core/kesh_vector.h"
#include "core/object_model.h"
#include "geometry/point.h"
#include "modifiers/easing.h"
#include "nodes/game_node.h"

class Area;
class BaseLevel;
class ModifierAreaView;

class View : public Kesh::GameNode {
public:
    View();
    ~View() override;

    // Jumps (duration <= 0, or no area shown yet) or pans to the area; the
    // view's area is the new one at once. A running pan stops where it is.
    // An empty area changes nothing.
    void showArea(const std::shared_ptr<Area>& area, int duration, Kesh::EaseCurve easing);
    // Every listed layer that still lives gets the offset as its position
    // and the scale on both axes; then the level hears of it.
    void setTransform(const Kesh::PointF& offset, float scale);
    void setNodesVisible(bool visible);
    // Shows the area again for the new screen shape, unless a pan runs.
    void layout() override;

    // The offset and scale that put the area's centre in the middle of the
    // screen at its zoom, for the game window's current unit size.
    static void jumpTransform(const Area& area, Kesh::PointF& offset, float& scale);

    void setLevel(BaseLevel* level);
    BaseLevel* getLevel() const;
    void addNode(Kesh::GameNode* node);
    void clearNodes() { nodes_.clear(); }
    int nodeCount() const { return nodes_.size(); }
    // The listed node at index while it lives, else null.
    Kesh::GameNode* getNode(int index) const;
    const std::shared_ptr<Area>& getArea() const { return area_; }
    const std::shared_ptr<ModifierAreaView>& getPan() const { return pan_; }

private:
    Kesh::WeakRef<BaseLevel> level_;
    std::shared_ptr<Area> area_;
    std::shared_ptr<ModifierAreaView> pan_;
    Kesh::KeshVector<Kesh::WeakRef<Kesh::GameNode>> nodes_;
};
