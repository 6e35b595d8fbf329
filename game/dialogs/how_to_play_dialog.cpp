/*
 * Builds the help page's scrolling list when the page is shown, and on each tick hides the item
 * texts that lie outside the visible band. onShow makes one blueprint item for each numbered help
 * text, naming the items item0, item1 and so on by text number, and sets the scroll area's height
 * to the list's end. layout later sizes the page to the smaller of the screen and that height,
 * centres it, and fits the scroll bar. updateTextVisibility finds the items again by those names.
 */
#include "game/dialogs/how_to_play_dialog.h"

#include <algorithm>

#include "core/debug_output.h"
#include "files/data_manager.h"
#include "resources/resource_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "sprites/label.h"
#include "widgets/button.h"
#include "widgets/scroll_panel.h"
#include "widgets/slider.h"

using Kesh::utf8string;

namespace {

// kTop is the first item's y; kPictureGap is the space under a picture; kItemGap is the space
// between items. kMaxItemNodes caps the name lookup in updateTextVisibility.
constexpr float kTop = 30, kPictureGap = 30, kItemGap = 60;
constexpr int kMaxItemNodes = 100;

// The panel's scroll bar, when it has one, down its right edge for a view
// that high: the track between its arrows, the knob at the list's place;
// shown while the list is longer than the view.
void fitScrollBar(Kesh::ScrollPanel* panel, float viewHeight) {
    // Example: a view 600 high with arrow buttons 40 high each puts the track at y 40 with height
    // 520. The height never goes below 0.
    Kesh::Slider* bar = panel->getVerticalScroll();
    if (!bar) return;
    const Kesh::Button* up = bar->getDecreaseButton();
    const Kesh::Button* down = bar->getIncreaseButton();
    const float top = up ? up->getHeight() : 0.0f, bottom = down ? down->getHeight() : 0.0f;
    bar->setY(top);
    bar->setHeight(std::max(viewHeight - top - bottom, 0.0f));
    bar->layoutStepButtons();
    bar->fitPositionsToSize();
    bar->setVisible(panel->getScrollArea()->getHeight() > viewHeight);
}

}  // namespace

HowToPlayDialog::HowToPlayDialog() { setLuaClass("HowToPlayDialog"); }

void HowToPlayDialog::onShow() {
    DialogEx::onShow();
    auto* panel = getChild<Kesh::ScrollPanel>("scroll");
    Kesh::Application* a = Kesh::Application::instance;
    // Without the panel or the data manager, the page stays empty and layout sizes it to height 0.
    if (!panel || !a || !a->getDataManager()) {
        Kesh::debugPrintf("HowToPlayDialog: the page has no scroll panel \"scroll\"; it shows no items.\n");
        return;
    }
    panel->setWidth(getWidth());
    float y = kTop;
    // Missing texts are skipped, but the item name still comes from n, so the names skip those
    // numbers too. A blueprint that makes nothing ends the list.
    for (int n = 1; n <= kMaxItems; ++n) {
        const utf8string key = "HOWTOPLAY_" + utf8string::fromInt(n);
        if (!hasText(key)) continue;
        Kesh::SmartPtr<Kesh::GameNode> item = a->getDataManager()->createFromBlueprint<Kesh::GameNode>("howtoplay_item");
        if (!item) {
            Kesh::debugPrintf("HowToPlayDialog: the blueprint \"howtoplay_item\" makes no item; the list ends.\n");
            break;
        }
        item->setName("item" + utf8string::fromInt(n - 1));
        panel->addComponent(item.get());
        item->setX(panel->getVisibleWidth() * 0.5f);
        item->setY(y);
        auto* picture = item->getChild<Kesh::Sprite>("image");
        if (picture && a->getResourceManager())
            picture->setImage(a->getResourceManager()->getImage(utf8string::fromInt(n) + ":help"));
        if (auto* header = item->getChild<Kesh::Label>("header")) {
            // Coordinates are relative to the item, whose y equals y here, so the header sits at
            // 0. Example: a picture 200 high puts the text at 230, and a text 80 high leaves y 340
            // above the item's top. The next item then starts 60 further down.
            header->setY(y - item->getY());
            header->setText(Kesh::appText(key + "_HEADER"));
        }
        y += (picture ? picture->getHeight() : 0.0f) + kPictureGap;
        if (auto* text = item->getChild<Kesh::Label>("text")) {
            text->setY(y - item->getY());
            text->setText(Kesh::appText(key));
            if (picture) text->setMaxWidth(picture->getWidth());
            y += text->getHeight();
        }
        // Only item 14 leaves out the trailing gap, so the list ends flush with its last text.
        if (n < kMaxItems) y += kItemGap;
    }
    if (Kesh::Sprite* content = panel->getScrollArea()) content->setHeight(y);
    panel->createScrollNode();
}

// scrollY is a fraction of the scroll range. Example: content 2000 high in a panel 700 high at
// scrollY 0.5 gives offset 650. A text is shown when it overlaps the band from 0 to the panel's
// bottom. The scan stops at the first item name it cannot find.
void HowToPlayDialog::updateTextVisibility() {
    auto* panel = getChild<Kesh::ScrollPanel>("scroll");
    Kesh::Sprite* content = panel ? panel->getScrollArea() : nullptr;
    if (!content) return;
    const float offset = (content->getHeight() - panel->getHeight()) * panel->getScrollY();
    for (int k = 0; k < kMaxItemNodes; ++k) {
        Kesh::GameNode* item = panel->findChild("item" + utf8string::fromInt(k), true);
        if (!item) break;
        auto* text = item->getChild<Kesh::Label>("text");
        if (!text) continue;
        const float bottom = item->getY() + text->getBottom(), top = item->getY() + text->getTop();
        text->setVisible(bottom - offset >= 0 && panel->getBottom() >= top - offset);
    }
}

void HowToPlayDialog::tick(int dt) {
    DialogEx::tick(dt);
    updateTextVisibility();
}

void HowToPlayDialog::layout() {
    // Example: a list 500 high on a screen 768 high gives a page 500 high at y 134. A list taller
    // than the screen is cut to the screen's height and scrolls.
    const float screen = screenSize().y;
    auto* panel = getChild<Kesh::ScrollPanel>("scroll");
    Kesh::Sprite* content = panel ? panel->getScrollArea() : nullptr;
    const float contents = content ? content->getHeight() : 0.0f;
    const float height = screen <= contents ? screen : contents;
    if (panel) {
        fitScrollBar(panel, height);
        const Kesh::Slider* bar = panel->getHorizontalScroll();
        panel->setHeight(height + (bar ? bar->getHeight() : 0.0f));
        // Syncs the slider to the panel's current scroll, whose range may have changed with the
        // new height.
        if (Kesh::Slider* track = panel->getVerticalScroll()) track->setValue(panel->getScrollY());
    }
    setHeight(height);
    setY((screen - height) * 0.5f);
    updateTextVisibility();
}

void HowToPlayDialog::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<DialogEx>(state, "HowToPlayDialog", "DialogEx");
}
