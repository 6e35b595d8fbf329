/*
 * Times a repeating blink and writes it to nodes. BlinkPhases cycles through four phases (hold at
 * the first value, move to the second, hold there, move back) and counts arrivals at either end to
 * stop after a number of cycles. ModifierBlink turns the phase into an alpha and
 * ModifierBlinkColor into a colour; each update writes it to the client and to every live node of
 * the extra list, answering -1 until the phases end. Extra nodes are held weakly and linked
 * through linkNode, so releaseNode reaches them.
 */
#include "modifiers/modifier_blink.h"

#include "graphics/graphics_settings.h"
#include "nodes/game_node.h"

namespace Kesh {

// Null unless the node is also a GraphicsSettings.
GraphicsSettings* graphicsOf(GameNode* node) { return dynamic_cast<GraphicsSettings*>(node); }

namespace {

// Answers whether it took the node.
bool addUnique(KeshVector<WeakRef<GameNode>>& nodes, GameNode* node) {
    // Nodes without drawing settings are refused, and so is a node already held by a live
    // reference; dead references are not compared.
    if (!graphicsOf(node)) return false;
    for (const WeakRef<GameNode>& held : nodes)
        if (held.alive() && held.getUnchecked() == node) return false;
    WeakRef<GameNode> ref;
    ref = node;
    nodes.pushBack(ref);
    return true;
}

// Drops node from the list; true when that emptied it.
bool eraseNode(KeshVector<WeakRef<GameNode>>& nodes, GameNode* node) {
    bool erased = false;
    // Walks backwards so that erasing an entry skips none, and every entry for node goes.
    for (int i = nodes.size() - 1; i >= 0; --i) {
        if (nodes[i].getUnchecked() == node) {
            nodes.erase(i);
            erased = true;
        }
    }
    // False when node was not listed, even if the list is empty.
    return erased && nodes.empty();
}

}  // namespace

// --- phases --------------------------------------------------------------------------

BlinkPhases::BlinkPhases(uint32_t timeToSecond, uint32_t timeToFirst, uint32_t holdSecond, uint32_t holdFirst,
                         int cycles)
    : timeToSecond_(timeToSecond),
      timeToFirst_(timeToFirst),
      holdSecond_(holdSecond),
      holdFirst_(holdFirst),
      maxArrivals_(cycles >= 1 ? 2 * int64_t{cycles} : -1) {}

bool BlinkPhases::advance(int dt, int& leftover) {
    // Checked first because with every length 0 the loop below could never end for an endless
    // blink.
    if (timeToSecond_ == 0 && timeToFirst_ == 0 && holdSecond_ == 0 && holdFirst_ == 0) {
        // Nothing to time: the blink is over at once.
        leftover = dt;
        return true;
    }
    // A negative dt adds nothing.
    phaseElapsed_ += static_cast<uint32_t>(dt > 0 ? dt : 0);
    // One large dt may cross several phases; each crossing carries the excess into the next one.
    while (phaseElapsed_ >= phaseLength_) {
        phaseElapsed_ -= phaseLength_;
        phase_ = (phase_ + 1) % 4;
        // Entering phase 0 or 2 is an arrival at the first or second value; maxArrivals_ is twice
        // the cycles, or -1 for endless.
        if (phase_ == 0 || phase_ == 2) ++arrivals_;
        const uint32_t lengths[4] = {holdFirst_, timeToSecond_, holdSecond_, timeToFirst_};
        phaseLength_ = lengths[phase_];
        // The last arrival ends the blink; later phases are not run.
        if (maxArrivals_ >= 1 && arrivals_ >= maxArrivals_) break;
    }
    if (maxArrivals_ >= 1 && arrivals_ >= maxArrivals_) {
        // The leftover is the time past the last arrival: with one cycle, arrivals at 1, phase 3
        // of 100 ms at 80 and dt 50 give 130, phase 0 at 30, arrival 2, leftover 30.
        leftover = static_cast<int>(phaseElapsed_);
        return true;
    }
    return false;
}

float BlinkPhases::progress() const {
    // A zero-length phase counts as fully through.
    return phaseLength_ ? static_cast<float>(phaseElapsed_) / static_cast<float>(phaseLength_) : 1.0f;
}

// --- alpha blink -------------------------------------------------------------------------

ModifierBlink::ModifierBlink(float firstValue, float secondValue, uint32_t timeToSecond, uint32_t timeToFirst,
                             uint32_t holdSecond, uint32_t holdFirst, int cycles, EaseCurve curve)
    : phases_(timeToSecond, timeToFirst, holdSecond, holdFirst, cycles),
      firstValue_(firstValue),
      secondValue_(secondValue),
      currentValue_(firstValue),
      curve_(curve ? curve : easeLinear) {}

int ModifierBlink::update(int dt) {
    int leftover = 0;
    // finish restores the first value and the leftover goes on to the children.
    if (phases_.advance(dt, leftover)) {
        finish();
        return leftover;
    }
    switch (phases_.phase()) {
        case 0: currentValue_ = firstValue_; break;
        // curve_ shapes only the two moves; a null curve given to the constructor became linear.
        case 1: currentValue_ = firstValue_ + (secondValue_ - firstValue_) * curve_(phases_.progress()); break;
        case 2: currentValue_ = secondValue_; break;
        default: currentValue_ = secondValue_ + (firstValue_ - secondValue_) * curve_(phases_.progress()); break;
    }
    apply();
    return -1;
}

void ModifierBlink::apply() {
    if (GraphicsSettings* g = graphicsOf(getTarget().get())) g->setAlpha(currentValue_);
    for (const WeakRef<GameNode>& ref : nodes_)
        if (SmartPtr<GameNode> node = ref.lock())
            if (GraphicsSettings* g = graphicsOf(node.get())) g->setAlpha(currentValue_);
}

void ModifierBlink::finish() {
    // The blink always ends on the first value.
    status_ |= kDone;
    currentValue_ = firstValue_;
    apply();
}

void ModifierBlink::addNode(GameNode* node) {
    // Linked only when newly added, so each node is linked once.
    if (addUnique(nodes_, node)) linkNode(node);
}

void ModifierBlink::releaseNode(GameNode* node) {
    // Obsolete only when this removal emptied the list and no client lives.
    if (eraseNode(nodes_, node) && !client_.alive()) setObsolete(true);
    Modifier::releaseNode(node);
}

// --- colour blink ------------------------------------------------------------------------

ModifierBlinkColor::ModifierBlinkColor(const Color& firstColor, const Color& secondColor, uint32_t timeToSecond,
                                       uint32_t timeToFirst, uint32_t holdSecond, int cycles)
    : phases_(timeToSecond, timeToFirst, holdSecond, 0, cycles), firstColor_(firstColor), secondColor_(secondColor) {}

void ModifierBlinkColor::setClient(GameNode* node) {
    // The node joins the extra list instead of becoming client_, and apply reaches it there.
    if (addUnique(nodes_, node)) linkNode(node);
}

int ModifierBlinkColor::update(int dt) {
    int leftover = 0;
    if (phases_.advance(dt, leftover)) {
        finish();
        return leftover;
    }
    float t = 0;
    switch (phases_.phase()) {
        // t is the share of the second colour in the mix.
        case 0: t = 0; break;
        case 1: t = phases_.progress(); break;
        case 2: t = 1; break;
        default: t = 1.0f - phases_.progress(); break;
    }
    apply(Color(firstColor_.a + (secondColor_.a - firstColor_.a) * t, firstColor_.r + (secondColor_.r - firstColor_.r) * t,
                firstColor_.g + (secondColor_.g - firstColor_.g) * t, firstColor_.b + (secondColor_.b - firstColor_.b) * t));
    return -1;
}

void ModifierBlinkColor::apply(const Color& color) {
    // setColorRGB leaves each node's alpha untouched.
    if (GraphicsSettings* g = graphicsOf(getTarget().get())) g->setColorRGB(color);
    for (const WeakRef<GameNode>& ref : nodes_)
        if (SmartPtr<GameNode> node = ref.lock())
            if (GraphicsSettings* g = graphicsOf(node.get())) g->setColorRGB(color);
}

void ModifierBlinkColor::finish() {
    status_ |= kDone;
    apply(firstColor_);
}

void ModifierBlinkColor::releaseNode(GameNode* node) {
    // Same rule as the alpha blink: the last extra node going without a live client makes it
    // obsolete.
    if (eraseNode(nodes_, node) && !client_.alive()) setObsolete(true);
    Modifier::releaseNode(node);
}

}  // namespace Kesh
