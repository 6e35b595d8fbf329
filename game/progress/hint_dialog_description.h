#pragma once
// HintDialogDescription: what a hint dialog shows and how it behaves, built
// by whoever asks for the hint (the hint manager, the episode map) and held
// by the dialog once it opens (see Hints::showHintDialog).

#include <functional>
#include <memory>

#include "core/kesh_vector.h"
#include "core/object_model.h"
#include "core/utf8string.h"
#include "geometry/anchor.h"
#include "nodes/game_node.h"

struct HintDialogDescription {
    // Behaviour bits read by the hint dialog.
    enum Flags : int {
        kHintTip = 0x1,            // a tip with an OK button; else an instruction
        kBlockInput = 0x2,         // the hint takes the mouse events ...
        kPassToTargets = 0x4,      // ... except those over its targets (without a click node)
        kTargetsAreInside = 0x8,   // the targets count as the inside of the hint
        kSelfIsInside = 0x10,      // the hint's own rectangle counts as inside
        kClickOnTargets = 0x20,    // a click on the click node (else a target) closes the hint
        kClickAnywhere = 0x40,     // any click closes it
        kClickOnHint = 0x80,       // a click inside the hint closes it
        kTickTargets = 0x400,      // the targets' "onTick" runs while the hint is open
        kDarkenBackground = 0x800, // what lies beneath is darkened
        kNoPause = 0x1000,         // the level plays on beneath the hint
    };
    static constexpr int kDefaultFlags = 314;
    // The anchor mode that picks the anchor's corner by the quadrant.
    static constexpr int kAnchorByQuadrant = 10;
    static constexpr int kAutoQuadrant = 4;  // the corner carrying the arrow: chosen by place

    // The hint's identity and the text id of its message.
    Kesh::utf8string name;
    // The nodes the hint is about.
    Kesh::KeshVector<Kesh::WeakRef<Kesh::GameNode>> targets;
    // The node the dialog points at; held while the dialog opens.
    Kesh::WeakRef<Kesh::GameNode> anchorNode;
    // The dialog is placed in this node's space and, when alive, attached
    // to it once opened.
    Kesh::WeakRef<Kesh::GameNode> referenceNode;
    // The point of the anchor node's box (or, without one, of the view) the
    // arrow points at; the mode kAnchorByQuadrant picks the corner facing
    // the dialog.
    Kesh::AnchorPoint anchor{kAnchorByQuadrant, Kesh::PointF(), true};
    int flags = kDefaultFlags;
    // Which corner of the dialog carries the arrow: 0 top left, 1 top
    // right, 2 bottom left, 3 bottom right, 4 chosen by the anchor's place.
    int quadrant = kAutoQuadrant;
    // With kClickOnTargets, the node a click on which closes the hint (and
    // which alone the blocked mouse reaches); the targets without it.
    Kesh::WeakRef<Kesh::GameNode> clickNode;
    // Non-zero: the hint manager opens no queued dialog.
    int hold = 0;
    // Run by the dialog when the hint is closed.
    std::function<void()> onClosed;
    // Kept for descriptions that carry more; nothing reads them yet.
    int extra1 = 0;
    int extra2 = 0;

    // A dialog that shows a hint takes its description through this.
    class Receiver {
    public:
        virtual void setDescription(const std::shared_ptr<HintDialogDescription>& description) = 0;

    protected:
        ~Receiver() = default;
    };
};
