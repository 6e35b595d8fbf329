/*
 * Shows a growing row of dots after a label's text. ModifierFraction repeats a 300 ms pass; at the
 * end of each pass the text is rebuilt from baseText_ plus dotCount_ copies of dotText_. finish
 * restores baseText_. An update without a live label finishes at once and hands back all of dt.
 */
#include "sprites/modifier_text_dots.h"

#include "sprites/label.h"

namespace Kesh {

ModifierTextDots::ModifierTextDots(const utf8string& baseText) : ModifierFraction(300), baseText_(baseText) {
    setRepeat(-1);
}

ModifierTextDots::~ModifierTextDots() = default;

std::shared_ptr<ModifierTextDots> ModifierTextDots::create(GameNode* label, const utf8string& baseText) {
    auto m = std::make_shared<ModifierTextDots>(baseText);
    m->setLabel(label);
    return m;
}

void ModifierTextDots::setClient(GameNode* node) {
    Modifier::setClient(node);
    label_ = dynamic_cast<Label*>(node);
}

void ModifierTextDots::clearClient() {
    Modifier::clearClient();
    label_.reset();
}

int ModifierTextDots::update(int dt) {
    if (!label_.alive()) {
        finish();
        return dt;
    }
    return ModifierFraction::update(dt);
}

void ModifierTextDots::finish() {
    ModifierFraction::finish();
    if (SmartPtr<Label> label = label_.lock()) label->setText(baseText_);
}

void ModifierTextDots::onPassEnd(bool last) {
    // The last pass writes nothing, because finish sets the base text.
    if (last) return;
    SmartPtr<Label> label = label_.lock();
    if (!label) return;
    // The count wraps at maxDots_ + 1: with 3 it runs 1, 2, 3, 0, 1 and so on.
    dotCount_ = (dotCount_ + 1) % (maxDots_ + 1);
    utf8string text = baseText_;
    for (int i = 0; i < dotCount_; ++i) text += dotText_;
    label->setText(text);
}

}  // namespace Kesh
