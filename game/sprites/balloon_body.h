#pragma once
// BalloonBody: builds the background picture of a speech balloon from nine
// slice images (corners, edges and a middle tile, "balloon_topleft" ...
// "balloon_bottomright" with the caller's suffix, section "game") and a
// pointer tip hanging from its bottom edge. The body is a whole number of
// middle tiles wide and high, at least the size asked for and wide enough
// for the tip; the tip stays between the two bottom corners. The pixels are
// copied (not blended) into one new picture, or, when measuring, only the
// size is worked out.

#include <memory>

#include "core/kesh_vector.h"
#include "core/utf8string.h"
#include "geometry/point.h"

namespace Kesh {
class Image;
class ImageFrame;
class Sprite;
}  // namespace Kesh

class BalloonBody {
public:
    // Tip types and sides, as balloons name them ("none", "point",
    // "mediumPoint", "longPoint", "bubble", "custom"; "center", "left",
    // "right").
    enum TipType : int { TipNone = 0, TipPoint = 1, TipMediumPoint = 2, TipLongPoint = 3, TipBubble = 4, TipCustom = 5 };
    enum TipSide : int { TipCenter = 0, TipLeft = 1, TipRight = 2 };
    static constexpr int kSliceCount = 9;

    // The first frames of the nine slices, filled on first use (an empty
    // slot for a missing image) and never reloaded.
    using SliceCache = Kesh::KeshVector<std::shared_ptr<Kesh::ImageFrame>>;

    struct Request {
        int width = 0, height = 0;  // the size the content needs
        int tipType = TipPoint;
        int tipSide = TipCenter;
        int tipShift = 0;           // horizontal offset from the side's place
        bool measureOnly = false;
        Kesh::utf8string suffix;    // after every slice and tip name but the custom tip's
        Kesh::utf8string customTip; // the custom tip's image name (section "game"); empty for none
    };

    // Builds the picture and gives it, with its size, to parent (when
    // given), and answers it. When measuring, parent (required) loses its
    // image and takes the size; the answer is empty. totalHeight gets the
    // body's height without the tip's overhang, tip (when given) the tip's
    // end in parent's space. A tip type without a tip image (none too), a
    // missing slice or a slice of size 0 build nothing: the answer is empty
    // and neither parent nor the outputs change.
    static std::shared_ptr<Kesh::Image> create(Kesh::Sprite* parent, SliceCache& cache, const Request& request,
                                               int& totalHeight, Kesh::PointF* tip);
};
