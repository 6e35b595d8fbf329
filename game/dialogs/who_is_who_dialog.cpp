/*
 * Builds the character gallery from the dialog's Lua list "who" and turns it into a detail view
 * when a portrait is clicked. onShow makes one node per entry, named after its index, and binds
 * each portrait to showCharacter with that index. showCharacter opens the detail view once,
 * guarded by detailViewOpen_, then refills the "character" sprite and the detail labels from entry
 * index + 1. openDetailView finds the row nodes again by their names "node0", "node1" and so on,
 * and either animates them through one scene animation or, when none can be made, places them at
 * once.
 */
#include "game/dialogs/who_is_who_dialog.h"

#include <utility>

#include "files/data_manager.h"
#include "geometry/random.h"
#include "modifiers/easing.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_position.h"
#include "resources/resource_manager.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/script_globals.h"
#include "sprites/label.h"
#include "widgets/button.h"

using Kesh::utf8string;

namespace {

// The short name's offset within its node: 160 below the portrait's top and 2 to the right, at
// font size 28.
constexpr float kNameY = 160, kNameX = 2, kNameSize = 28;
// A portrait takes clicks this far down from its top, whatever its
// picture's height; the large picture a little around it.
constexpr float kPortraitHitHeight = 140;
constexpr float kCharacterHitSide = 100, kCharacterHitAbove = 20, kCharacterHitHeight = 270;
// Caps the node search in openDetailView, which also stops at the first missing index, so nodes
// past a gap in the numbering are not moved.
constexpr int kMaxNodes = 100;
// Pairs of a child label's name and the suffix added to the entry's text stem; for example, "name"
// shows the text "WHOISWHO_<id>_NAME".
const char* const kDetailTexts[][2] = {
    {"name", "_NAME"},
    {"function", "_FUNCTION"},
    {"personality1", "_PERSONALITY1"},
    {"personality2", "_PERSONALITY2"},
    {"personality3", "_PERSONALITY3"},
    {"history", "_HISTORY"},
    {"extra", "_EXTRA"},
};

// Gives null when there is no application or no resource manager.
std::shared_ptr<Kesh::Image> imageNamed(const utf8string& name) {
    Kesh::Application* a = Kesh::Application::instance;
    return a && a->getResourceManager() ? a->getResourceManager()->getImage(name) : nullptr;
}

// The text stem of an entry: "WHOISWHO_" and its id (a number as its
// decimal text; empty without one).
utf8string textStem(const Kesh::LuaVar& entry) {
    // An entry that is not a table gives just "WHOISWHO_".
    return "WHOISWHO_" + (entry.isTable() ? entry.get("id").toString() : utf8string());
}

// An entry that is not a table gives an empty name.
utf8string entryImage(const Kesh::LuaVar& entry) {
    return entry.isTable() ? entry.get("image").toString() : utf8string();
}

}  // namespace

WhoIsWhoDialog::WhoIsWhoDialog() { setLuaClass("WhoIsWhoDialog"); }

void WhoIsWhoDialog::onShow() {
    DialogEx::onShow();
    const Kesh::LuaVar who = luaMember("who");
    // Without a table "who", the dialog shows only what its base shows.
    if (!who.isTable()) return;
    // half rounds down, so with an odd count the lower row holds one more: 7 entries put 3 above
    // (k 0..2) and 4 below (k 3..6).
    const int count = who.length(), half = count / 2;
    Kesh::Application* a = Kesh::Application::instance;
    std::shared_ptr<Kesh::Font> font =
        a && a->getResourceManager() ? a->getResourceManager()->getFont("corbel_small:default") : nullptr;
    // Each name label resolves its own clone of the setup "txt_small".
    const Kesh::LuaVar setups = Kesh::scriptGlobal("setups");
    const Kesh::LuaVar nameSetup = setups.isTable() ? setups.get("txt_small") : Kesh::LuaVar();
    for (int k = 0; k < count; ++k) {
        const Kesh::LuaVar entry = who.get(k + 1);
        const bool upper = k < half;
        Kesh::SmartPtr<Kesh::GameNode> node(new Kesh::GameNode());
        node->setName("node" + utf8string::fromInt(k));
        // Each row restarts its columns at kRowX; entry k = 5 of 7 (half 3) stands in the lower
        // row at column 2, x = 125 + 190 * 2 = 505.
        node->setX(kRowX + kColumnStep * float(upper ? k : k - half));
        node->setY(upper ? kUpperY : kLowerY);
        addComponent(node.get(), true);

        Kesh::SmartPtr<Kesh::Button> portrait(new Kesh::Button(imageNamed(entryImage(entry))));
        portrait->setName("button");
        portrait->setAnchorMode(Kesh::AnchorTop);
        // The width comes from the picture the button was made with; the height is fixed whatever
        // the picture's size.
        portrait->setHitRect(Kesh::RectangleF(0, 0, portrait->getWidth(), kPortraitHitHeight));
        node->addChild(portrait.get());
        // The click holds only a weak reference, so it does nothing once the dialog is gone; k is
        // captured by value as the portrait's index.
        Kesh::WeakRef<WhoIsWhoDialog> self(this);
        Kesh::setLuaFunction(portrait->getOnClick(), [self, k](Kesh::LuaVar) {
            if (Kesh::SmartPtr<WhoIsWhoDialog> dialog = self.lock()) dialog->showCharacter(k);
        });

        Kesh::SmartPtr<Kesh::Label> name(new Kesh::Label(kNameX, 0, font));
        name->setY(kNameY);
        // The shared setup is applied first, so the colour, anchor and font size set after it take
        // precedence over anything it sets.
        if (Kesh::LuaVar setup = nameSetup.isTable() ? nameSetup.clone() : Kesh::LuaVar(); setup.isTable())
            name->setup(setup.resolveSetup());
        name->setLayerColor(Kesh::Color(1, 1, 1, 1), 0);
        name->setAnchorMode(Kesh::AnchorCenter);
        name->setText(Kesh::appText(textStem(entry) + "_SHORTNAME"));
        name->setFontSize(kNameSize);
        node->addChild(name.get());
    }
}

void WhoIsWhoDialog::showCharacter(int index) {
    // This local reference keeps the dialog alive for the rest of the call.
    Kesh::SmartPtr<WhoIsWhoDialog> hold(this);
    // Only the first call slides the rows away; later clicks just refill the view.
    if (!detailViewOpen_) openDetailView();
    const Kesh::LuaVar who = luaMember("who");
    // index counts from 0 while Lua lists count from 1; an index past the list gives an entry that
    // is not a table, and so the stem "WHOISWHO_" and no image.
    const Kesh::LuaVar entry = who.isTable() ? who.get(index + 1) : Kesh::LuaVar();
    if (auto* character = getChild<Kesh::Sprite>("character")) {
        character->setImage(imageNamed(entryImage(entry)));
        // Set after the new image, so the rectangle follows that picture's width.
        character->setHitRect(Kesh::RectangleF(-kCharacterHitSide, -kCharacterHitAbove,
                                               character->getWidth() + 2 * kCharacterHitSide, kCharacterHitHeight));
    }
    const utf8string stem = textStem(entry);
    for (const auto& text : kDetailTexts)
        if (auto* label = getChild<Kesh::Label>(text[0])) label->setText(Kesh::appText(stem + text[1]));
}

void WhoIsWhoDialog::openDetailView() {
    // One scene animation gathers every slide and fade so they run together; when none is made,
    // each change is applied at once.
    Kesh::ModifierPtr animation = Kesh::newSceneAnimation(utf8string());
    Kesh::Random& random = Kesh::Random::game();
    for (int k = 0; k < kMaxNodes; ++k) {
        Kesh::GameNode* node = findChild("node" + utf8string::fromInt(k), true);
        if (!node) break;
        // kMinSlideMs plus a random step from nextInt(0, 201); each node draws its own duration.
        const int duration = kMinSlideMs + random.nextInt(0, kMaxSlideMs - kMinSlideMs + 1);
        // The rows are told apart by their current y: the upper row at 453.6 is below
        // kLowerRowFrom (700) and rises to 453.6 - 445.6 = 8, while the lower row at 785.2 drops
        // to 1175.2.
        const float y = node->getY() < kLowerRowFrom ? node->getY() - kUpperRise : node->getY() + kLowerDrop;
        if (!animation) {
            node->setY(y);
            continue;
        }
        auto slide = Kesh::ModifierPositionLine::createVertical(node, y, duration);
        slide->setCurve(Kesh::easeOver);
        animation->add(slide);
    }
    // The card fades in over the page's heading, which fades out.
    const std::pair<const char*, float> fades[] = {{"back", 1.0f}, {"header", 0.0f}, {"hint", 0.0f}};
    // A missing sprite is skipped; without an animation its alpha is set at once.
    for (const auto& [name, alpha] : fades) {
        auto* sprite = getChild<Kesh::Sprite>(name);
        if (!sprite) continue;
        if (animation)
            animation->add(Kesh::ModifierAlpha::create(sprite, alpha, kBackFadeMs));
        else
            sprite->setAlpha(alpha);
    }
    // Set last; showCharacter reads this flag, so the rows move only on the first click.
    detailViewOpen_ = true;
}

void WhoIsWhoDialog::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<DialogEx>(state, "WhoIsWhoDialog", "DialogEx");
}
