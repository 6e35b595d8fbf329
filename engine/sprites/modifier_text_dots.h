#pragma once
// Kesh::ModifierTextDots: makes a label's text grow trailing dots while it
// runs: every 300 ms the base text with one, two, three and then no dots
// again, until it is finished (the plain base text comes back) or removed.
// Only a live label is written; a modifier whose label is gone, or whose
// client is no label, finishes.

#include <memory>

#include "core/object_model.h"
#include "core/utf8string.h"
#include "modifiers/modifier_fraction.h"

namespace Kesh {

class Label;

class ModifierTextDots : public ModifierFraction {
public:
    explicit ModifierTextDots(const utf8string& baseText);
    ~ModifierTextDots() override;

    // With the label as its client.
    static std::shared_ptr<ModifierTextDots> create(GameNode* label, const utf8string& baseText);

    // Finishes, handing on dt, when there is no live label to write.
    int update(int dt) override;
    // The label and the client become the node (no label when it is not
    // one).
    void setClient(GameNode* node) override;
    void clearClient() override;
    void setLabel(GameNode* node) { setClient(node); }
    // The fraction finish, then the label shows the base text.
    void finish() override;
    // One more dot, or none after the last.
    void onPassEnd(bool last) override;

    int getDotCount() const { return dotCount_; }

private:
    WeakRef<Label> label_;
    utf8string baseText_;
    utf8string dotText_ = ".";
    int maxDots_ = 3;
    int dotCount_ = 0;
};

}  // namespace Kesh
