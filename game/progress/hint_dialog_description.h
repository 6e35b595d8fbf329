#pragma once
// HintDialogDescription: what a hint dialog shows and how it behaves, built
// by whoever asks for the hint (the hint manager, the episode map) and held
// by the dialog once it opens (see Hints::showHintDialog).

#include <functional>
#include <memory>

#include "core/kesh_vector.h"
#include "core/object_model.h"
#include "core/utf8string.h"
#include "nodes/game_node.h"

struct HintDialogDescription {
    // Behaviour bits read by the hint dialog.
    enum Flags : int {
        kHintTip = 0x1,           // a tip with an OK button; else an instruction
        kBlockInput = 0x2,        // the hint takes the mouse events ...
        kPassToTargets = 0x4,     // ... except those over its targets
        kTargetsAreInside = 0x8,  // the targets count as the inside of the hint
        kSelfIsInside = 0x10,     // the hint's own rectangle counts as inside
        kClickOnTargets = 0x20,   // a click on a target closes the hint
        kClickAnywhere = 0x40,    // any click closes it
        kClickOnHint = 0x80,      // a click inside the hint closes it
        kTickTargets = 0x400,     // the targets' "onTick" runs while the hint is open
    };
    static constexpr int kDefaultFlags = 314;
    static constexpr int kDefaultLayout = 4;  // the corner carrying the arrow: chosen by place

    // The hint's identity and the text id of its message.
    Kesh::utf8string dialogId;
    // The nodes the hint is about.
    Kesh::KeshVector<Kesh::WeakRef<Kesh::GameNode>> targets;
    // The node the dialog points at; held while the dialog opens.
    Kesh::WeakRef<Kesh::GameNode> object;
    // When alive, the opened dialog is attached to this node.
    Kesh::WeakRef<Kesh::GameNode> parent;
    // Where the dialog sits relative to the object, as the dialog reads
    // them: a position kind, a point and a flag.
    int anchorKind = 10;
    Kesh::PointF anchorPoint;
    bool anchorFlag = true;
    int flags = kDefaultFlags;
    // Which corner of the dialog carries the arrow: 0 top left, 1 top
    // right, 2 bottom left, 3 bottom right, 4 chosen by the target's place.
    int layout = kDefaultLayout;
    // Non-zero: the hint manager opens no queued dialog.
    int hold = 0;
    // Run by the dialog when the hint ends.
    std::function<void()> onClose;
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
