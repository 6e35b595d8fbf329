/*
 * Scrolls the game's credits as a column of centred labels built from the CREDITS text keys, then
 * either closes or, in the finale, fades into an end panel built from Lua setups. onShow finds the
 * "labels" scroll panel, builds the lines and places the end panel's holder. layout keeps the
 * holder, the version label and the column fitted to the window. tick hides labels that are off
 * screen, counts down the start and end delays and advances the scroll. Once the end delay runs
 * out, a normal run closes, while the finale shows its end panel as soon as the Lua global
 * canShowCreditsDialog is true.
 */
#include "game/dialogs/credits_dialog.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/debug_output.h"
#include "files/data_manager.h"
#include "game/progress/player.h"
#include "geometry/matrix.h"
#include "game/world/level/base_level.h"
#include "game/world/tasks/task_system.h"
#include "modifiers/anim_tree.h"
#include "scenes/scene_manager.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_calls.h"
#include "resources/resource_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/script_globals.h"
#include "sprites/label.h"
#include "widgets/button.h"
#include "widgets/scroll_node.h"
#include "widgets/scroll_panel.h"
#include "widgets/slider.h"
#include "window/game_window.h"
#include "window/platform_utils.h"

using Kesh::utf8string;

namespace {

// The names of the two scene animations; the destructor cancels both by these names.
const char* const kScrollAnimation = "Credits";
const char* const kEndAnimation = "Credits End";
// The length in ms of both the column's fade-out and the end panel's fade-in.
constexpr int kEndFadeMs = 500;
// In the finale, the column stands this far left of the screen's right edge and is this wide.
constexpr float kFinalePanelInset = 700.0f, kFinalePanelWidth = 1400.0f;
// The room the column's lines leave at its sides, and the version's from
// the screen's corner.
constexpr float kColumnMargin = 50.0f, kVersionMargin = 8.0f;
// The least room between one line's bottom and the next line's top.
constexpr float kLineGap = 8.0f;
// The headers' colour (the names are white).
const Kesh::Color kHeaderColour(1.0f, 15 / 255.0f, 237 / 255.0f, 182 / 255.0f);

// Returns null when there is no application or no resource manager.
std::shared_ptr<Kesh::Font> creditsFont() {
    Kesh::Application* a = Kesh::Application::instance;
    return a && a->getResourceManager() ? a->getResourceManager()->getFont("corbel:default") : nullptr;
}

// Past the last shift of the last episode, and not inside a shift.
bool creditsAllDone() { return !BaseLevel::getCurrent() && DialogEx::gamePlayedThrough(); }

}  // namespace

// The holder exists from construction, so it can be placed and faded before anything is built into
// it.
CreditsDialog::CreditsDialog() : endPanelHolder_(new Kesh::Sprite(0, 0)) { setLuaClass("CreditsDialog"); }

CreditsDialog::~CreditsDialog() {
    Kesh::AnimTree::cancelAnimation(kScrollAnimation);
    // The fade to the end panel ends by marking the panel obsolete: it must
    // not run on after the dialog has gone.
    Kesh::AnimTree::cancelAnimation(kEndAnimation);
}

// --- the column ---------------------------------------------------------------------------------

float CreditsDialog::columnWidth() {
    const float width = screenSize().x;
    // The panel stands at its top centre in the dialog, which is drawn at
    // its own size.
    const float middle = labelsPanel_ ? getX() + labelsPanel_->getX() : width * 0.5f;
    // The width is twice the distance from the middle to the nearer screen edge, less the margin;
    // for example, a 1920 screen with the middle at 960 gives 1920 − 50 = 1870, and with the
    // middle at 1700 it gives 440 − 50 = 390.
    return std::max(2.0f * std::min(middle, width - middle), 0.0f) - kColumnMargin;
}

Kesh::Label* CreditsDialog::addLabel(float y, const utf8string& text, const Kesh::LuaVar& setup, bool white,
                                     int anchor, bool centred) {
    Kesh::SmartPtr<Kesh::Label> label(new Kesh::Label(0, y, creditsFont()));
    label->setText(text);
    label->setAnchorMode(anchor);
    if (centred) label->setAlign(1);
    label->setFlag(Kesh::RoundPos, false);
    // The width depends on where the panel stands now, which is why onShow moves the finale's
    // panel before any line is built.
    label->setMaxWidth(columnWidth());
    label->setWrapStyle(1);
    // The colour is set after the Lua setup, so it replaces any layer-0 colour the setup gave.
    if (setup.isTable()) label->setup(setup);
    label->setLayerColor(white ? Kesh::Color(1, 1, 1, 1) : kHeaderColour, 0);
    // Every label is kept in creditLabels_ so that tick can hide it and layout can shift it; it
    // joins the scroll area only when the panel has one.
    creditLabels_.pushBack(label);
    if (Kesh::Sprite* content = labelsPanel_ ? labelsPanel_->getScrollArea() : nullptr) content->addChild(label.get());
    return label.get();
}

void CreditsDialog::buildLabels() {
    const float height = screenSize().y;
    // Lines start one screen height down, so the credits scroll in from the bottom; builtHeight_
    // records that height so layout can later shift the lines.
    builtHeight_ = height;
    const auto number = [this](const char* key) { return luaMember(key).toInt(); };
    // noClickDelay_ is read from Lua only while it is still zero, so a value set earlier is kept.
    if (noClickDelay_ == 0) noClickDelay_ = number("noClickDelay");
    const int preName = number("preNameSpacing"), name = number("nameSpacing"), postName = number("postNameSpacing"),
              postHead = number("postHeadSpacing");
    float y = float(number("startSpacing")) + height;
    const char* const plain[] = {"topHeaderSetup", "headerSetup", "nameSetup"};
    const char* const allDone[] = {"allDoneTopHeaderSetup", "allDoneHeaderSetup", "allDoneNameSetup"};
    // Once the game is played through and no level is running, the allDone setups replace the
    // plain ones.
    const char* const* keys = creditsAllDone() ? allDone : plain;
    const auto setupOf = [this](const char* key) { return Kesh::LuaVar(luaMember(key)).resolveSetup(); };
    const Kesh::LuaVar topHeader = setupOf(keys[0]), header = setupOf(keys[1]), nameSetup = setupOf(keys[2]);

    // Each line starts its spacing below the one before, and at least
    // kLineGap below that line's bottom: a large header never touches the
    // names under it.
    float bottom = -std::numeric_limits<float>::infinity();
    const auto place = [&](float spacing, const utf8string& text, const Kesh::LuaVar& setup, bool white) {
        // For example, y 100 with spacing 20 and a previous bottom of 150 gives max(120, 158) =
        // 158.
        y = std::max(y + spacing, bottom + kLineGap);
        Kesh::Label* label = addLabel(y, text, setup, white, Kesh::AnchorTop, true);
        // The bottom uses the scaled height, since a setup may scale the label.
        bottom = y + label->getHeight() * label->scaleY;
        return label;
    };
    float spacing = 0;
    // Sections CREDITSi and their entries CREDITSi_j are each optional, and keys without text are
    // skipped, so the numbering may have gaps.
    for (int i = 0; i < kMaxSections; ++i) {
        const utf8string section = "CREDITS" + utf8string::fromInt(i);
        if (!hasText(section)) continue;
        // Section 1, not section 0, takes the top header setup.
        Kesh::Label* head = place(spacing, Kesh::appText(section), i == 1 ? topHeader : header, false);
        // Each extra line of a wrapped header adds postHead on top of the gap rule, so a
        // three-line header adds 2 × postHead.
        if (head->getLineCount() > 1) y += float((head->getLineCount() - 1) * postHead);
        bool names = false;
        for (int j = 0; j < kMaxSections; ++j) {
            const utf8string key = section + "_" + utf8string::fromInt(j);
            if (!hasText(key)) continue;
            // The first name after a header is spaced by preName, and each later name by
            // nameSpacing.
            Kesh::Label* line = place(float(names ? name : preName), Kesh::appText(key), nameSetup, true);
            names = true;
            if (line->getLineCount() > 1) y += float((line->getLineCount() - 1) * name);
        }
        // The next header waits postName after names, or postHead when the section had no names.
        spacing = float(names ? postName : postHead);
    }
    // The last section's trailing spacing is kept before the closing lines.
    y += spacing;
    // For example, a height of 1080 and y of 3000 put the thanks line at floor(540 + 50) + 3000 =
    // 3590, and the closing line half a screen below it, at 4130.
    const float thanksY = std::floor(height * 0.5f + 50) + y;
    addLabel(thanksY, Kesh::appText("CREDITS_THANKS_1"), nameSetup, true, Kesh::AnchorCenter, false);
    const Kesh::LuaVar copyright = Kesh::scriptGlobal("TEXT_COPYRIGHT");
    // A string global TEXT_COPYRIGHT replaces the second thanks text.
    const utf8string closing = copyright.isString() ? copyright.toString() : Kesh::appText("CREDITS_THANKS_2");
    const float closingY = std::floor(height * 0.5f) + thanksY;
    Kesh::Label* last = addLabel(closingY, closing, nameSetup, true, Kesh::AnchorCenter, false);
    // The scroll area ends at the closing line's scaled bottom, which fixes the scroll's range;
    // the scroll node is made after that, for that size.
    if (Kesh::Sprite* content = labelsPanel_->getScrollArea())
        content->setHeight(std::floor(last->getHeight() * last->scaleY) + closingY);
    labelsPanel_->createScrollNode();
}

// --- showing --------------------------------------------------------------------------------------

void CreditsDialog::onShow() {
    DialogEx::onShow();
    if (auto* version = getChild<Kesh::Label>("version")) version->setText(Kesh::getExeVersionText());
    // The panel is looked up again on each show; without it the dialog still shows but builds no
    // lines.
    labelsPanel_ = getChild<Kesh::ScrollPanel>("labels");
    const Kesh::PointF screen = screenSize();
    if (labelsPanel_) {
        labelsPanel_->setAnchorMode(Kesh::AnchorTop);
        if (Kesh::Sprite* content = labelsPanel_->getScrollArea()) content->setAnchorMode(Kesh::AnchorTop);
        // The column is placed before its lines, whose width its place sets.
        if (isFinale_) labelsPanel_->setX(screen.x - kFinalePanelInset);
        buildLabels();
        if (isFinale_) {
            // The finale's column takes no input and scrolls at kFinaleScrollSpeed.
            labelsPanel_->setInputActive(false);
            if (Kesh::ScrollNode* scroll = labelsPanel_->getScrollNode()) scroll->setInputActive(false);
            scrollSpeed_ = kFinaleScrollSpeed;
        }
    } else {
        Kesh::debugPrintf("CreditsDialog: the credits have no scroll panel \"labels\"; they show no names.\n");
    }
    // Lua delays replace the current values only when they are numbers; they are counted down by
    // tick's dt.
    if (Kesh::LuaVar start = luaMember("startDelay"); start.isNumber()) startDelay_ = start.toInt();
    if (Kesh::LuaVar end = luaMember("endDelay"); end.isNumber()) endDelay_ = end.toInt();
    // The holder is added only once, so showing the dialog again does not add it twice.
    if (!endPanelHolder_->getParent()) addChild(endPanelHolder_.get());
    placeEndPanel();
}

void CreditsDialog::placeEndPanel() {
    // The card's middle on the middle of the window, whatever its shape.
    const Kesh::PointF screen = screenSize();
    // screenToLocal turns the window's centre into the dialog's own coordinates.
    endPanelHolder_->setPosition(screenToLocal(screen.x * 0.5f, screen.y * 0.5f));
}

void CreditsDialog::layout() {
    DialogEx::layout();
    placeEndPanel();
    const Kesh::PointF screen = screenSize();
    if (auto* version = getChild<Kesh::Label>("version")) {
        version->setAnchorMode(Kesh::AnchorBottomRight);
        Kesh::GameNode* parent = version->getParent() ? version->getParent() : this;
        // The version label sits kVersionMargin in from the screen's bottom-right corner, given in
        // its parent's coordinates.
        version->setPosition(parent->screenToLocal(screen.x - kVersionMargin, screen.y - kVersionMargin));
    }
    if (!labelsPanel_) return;
    // The finale's inset and width are set again here, so a resized window keeps the column in
    // place.
    if (isFinale_) {
        labelsPanel_->setX(screen.x - kFinalePanelInset);
        labelsPanel_->setWidth(kFinalePanelWidth);
    } else {
        labelsPanel_->setWidth(screen.x);
    }
    labelsPanel_->setHeight(screen.y);
    Kesh::Sprite* content = labelsPanel_->getScrollArea();
    if (content) content->setWidth(screen.x);
    // A window of another height moves the column with the window's bottom,
    // so that the lines still to come stay below it; the scroll's range,
    // and so its place, stay as they were.
    if (content && builtHeight_ > 0 && screen.y != builtHeight_) {
        const float moved = screen.y - builtHeight_;
        for (const auto& label : creditLabels_) label->setY(label->getY() + moved);
        content->setHeight(content->getHeight() + moved);
        builtHeight_ = screen.y;
    }
}

// --- frames ------------------------------------------------------------------------------------------

bool CreditsDialog::atTheEnd() const {
    // The range is the content's height less the visible height, with the horizontal bar's height
    // taken off, and the content's y goes negative as it scrolls; for example, content 5000,
    // visible 1080 and y −3920 give 3920 / 3920 = 1. Content that fits the panel is never at the
    // end.
    if (!labelsPanel_ || !labelsPanel_->getScrollArea()) return false;
    const Kesh::Slider* bar = labelsPanel_->getHorizontalScroll();
    const float visible = labelsPanel_->getHeight() - (bar ? bar->getHeight() : 0.0f);
    const float range = labelsPanel_->getScrollArea()->getHeight() - visible;
    return range > 0 && -labelsPanel_->getScrollArea()->getY() / range >= 1;
}

void CreditsDialog::tick(int dt) {
    // Keeps the dialog alive to the end of this tick, even if close() below drops its last other
    // reference.
    Kesh::SmartPtr<CreditsDialog> hold(this);
    DialogEx::tick(dt);
    const float height = screenSize().y;
    for (const auto& label : creditLabels_) {
        Kesh::Matrix3x3 world;
        Kesh::GameNode::getWorldTransform(label.get(), world, nullptr, true);
        // The top is the label's world position less its anchor offset; a label stays visible only
        // while it lies within 10 units of the screen.
        const float top = world.map(0, 0).y - label->anchor.point.y;
        label->setVisible(top + label->getHeight() > -10 && top < height + 10);
    }
    // startDelay_ only counts down here, and scrolling waits until it reaches zero.
    if (startDelay_ > 0) startDelay_ -= dt;
    if (endDelay_ > 0) {
        // endDelay_ counts down only while the column is at its end. When it reaches zero, the
        // panel stops taking input, a normal run records the credits as seen and closes, and the
        // tick returns early.
        if (atTheEnd()) {
            endDelay_ -= dt;
            if (endDelay_ <= 0) {
                if (labelsPanel_) {
                    labelsPanel_->setInputActive(false);
                    if (Kesh::ScrollNode* scroll = labelsPanel_->getScrollNode()) scroll->setInputActive(false);
                }
                if (!isFinale_) {
                    setSeenCredits();
                    close();
                }
                return;
            }
        }
        if (startDelay_ <= 0 && labelsPanel_) {
            const float s = labelsPanel_->getScrollY();
            const Kesh::ScrollNode* scroll = labelsPanel_->getScrollNode();
            // The scroll advances by dt × scrollSpeed_ / 1000 while it is at most 1 and not being
            // dragged; for example, a speed of 0.05 and dt 20 add 0.001.
            if (s <= 1 && !(scroll && scroll->isDragging())) labelsPanel_->scrollToY(s + dt * scrollSpeed_ / 1000);
        }
    }
    // After the end delay, the finale shows its end panel once the Lua global allows it;
    // showEndPanel sets that global to false, so this happens once.
    if (endDelay_ <= 0 && isFinale_ && Kesh::scriptGlobal("canShowCreditsDialog").isTrue()) showEndPanel();
}

void CreditsDialog::setSeenCredits() {
    if (Player* player = getCurrentPlayer()) player->getStatistics().hasSeenCredits = true;
}

// --- the finale's end panel ------------------------------------------------------------------------

void CreditsDialog::showEndPanel() {
    // Records the credits as seen and clears canShowCreditsDialog before building, so tick does
    // not call this again.
    setSeenCredits();
    if (Kesh::Application* a = Kesh::Application::instance) {
        if (a->getLuaState()) a->getLuaState()->getGlobals()["canShowCreditsDialog"] = false;
    }
    buildEndPanel();
    Kesh::ModifierPtr animation = Kesh::newSceneAnimation(kEndAnimation);
    // Without the scene animation nothing fades, and the built panel stays at alpha 0.
    if (!animation) return;
    Kesh::ModifierPtr fade;
    if (labelsPanel_) {
        // The column is captured by a strong pointer, so the callback can still mark that same
        // panel obsolete later.
        Kesh::SmartPtr<Kesh::ScrollPanel> panel = labelsPanel_;
        fade = animation->add(Kesh::ModifierAlpha::create(panel.get(), 0.0f, kEndFadeMs));
        // After the column's fade, the column is marked obsolete; the holder's fade-in is attached
        // to that fade with also.
        fade->add(Kesh::ModifierFunction::createDetached([panel] { panel->setObsolete(true); }));
        fade->also(Kesh::ModifierAlpha::create(endPanelHolder_.get(), 1.0f, kEndFadeMs));
    } else {
        animation->add(Kesh::ModifierAlpha::create(endPanelHolder_.get(), 1.0f, kEndFadeMs));
    }
}

// Each part is made from the Lua setup table named by its key; a part that is missing or makes
// nothing is logged and left out.
void CreditsDialog::buildEndPanel() {
    Kesh::Application* a = Kesh::Application::instance;
    Kesh::ObjectFactory* factory = a ? a->getObjectFactory().get() : nullptr;
    if (!factory) return;
    const auto make = [this, factory](const char* key) {
        const Kesh::LuaVar setup = luaMember(key);
        Kesh::SmartPtr<Kesh::GameNode> node = setup.isTable() ? factory->createFromTable<Kesh::GameNode>(setup) : nullptr;
        if (!node) Kesh::debugPrintf("CreditsDialog: the end panel's \"%s\" makes nothing; it is left out.\n", key);
        return node;
    };
    Kesh::SmartPtr<Kesh::GameNode> frame = make("kader");
    if (frame) {
        frame->setPosition(Kesh::PointF(0, 0));
        endPanelHolder_->addChild(frame.get());
    }
    // The parts go into the frame when "kader" was made, and otherwise straight into the holder.
    Kesh::GameNode* holder = frame ? frame.get() : endPanelHolder_.get();
    for (const char* key : {"end_text", "facebook_post"})
        if (Kesh::SmartPtr<Kesh::GameNode> node = make(key)) holder->addChild(node.get());
    const auto button = [&](const char* key, void (CreditsDialog::*action)()) {
        Kesh::SmartPtr<Kesh::GameNode> node = make(key);
        auto* made = dynamic_cast<Kesh::Button*>(node.get());
        if (!made) return;
        // The click callback holds only a weak reference, so clicking a button that outlives the
        // dialog does nothing.
        Kesh::WeakRef<CreditsDialog> self(this);
        Kesh::setLuaFunction(made->getOnClick(), [self, action](Kesh::LuaVar) {
            if (Kesh::SmartPtr<CreditsDialog> dialog = self.lock()) ((*dialog).*action)();
        });
        holder->addChild(made);
    };
    // The like and share buttons are added only when that check passes; the continue button is
    // always offered.
    if (Kesh::isFacebookEnabled()) {
        button("button_like", &CreditsDialog::onLikeClicked);
        button("button_share", &CreditsDialog::onShareClicked);
    }
    button("button_continue", &CreditsDialog::onContinueClicked);
    // The panel starts transparent, and showEndPanel's animation fades it in.
    endPanelHolder_->setAlpha(0.0f);
}

// Turns the dialog's "button_continue" child into a plain continue button, and does nothing when
// no such child is found.
void CreditsDialog::plainContinue() {
    auto* next = getChild<Kesh::Button>("button_continue");
    if (!next) return;
    Kesh::Application* a = Kesh::Application::instance;
    if (a && a->getResourceManager()) next->setImage(a->getResourceManager()->getImage("button:default"));
    next->setTextId("BUTTON_CONTINUE");
}

void CreditsDialog::onLikeClicked() {
    plainContinue();
    if (Kesh::Application* a = Kesh::Application::instance) a->openLink("facebookLikeURL", "like", "qx2");
}

void CreditsDialog::onShareClicked() {
    plainContinue();
    if (Kesh::Application* a = Kesh::Application::instance) a->openLink("gameFinishedURL", "fbpost", "gamefinished");
}

void CreditsDialog::onContinueClicked() {
    // Keeps the dialog alive through close(); the task system's animations are ended only when the
    // player has a last shift result and a running level has a task system.
    Kesh::SmartPtr<CreditsDialog> hold(this);
    const Player* player = getCurrentPlayer();
    BaseLevel* level = BaseLevel::getCurrent();
    if (player && player->getLastShiftResult() && level && level->getTaskSystem())
        level->getTaskSystem()->endAllAnimations();
    close();
}

// --- input ----------------------------------------------------------------------------------------------

bool CreditsDialog::onMouseLeftUp(Kesh::MouseMessageData* mouse) {
    (void)mouse;
    // A click closes a normal run once noClickDelay_ is not positive, while the finale ignores
    // clicks; the click counts as handled either way.
    if (!isFinale_ && noClickDelay_ <= 0) close();
    return true;
}

void CreditsDialog::registerLuaClass(Kesh::LuaState* state) {
    // Adds makeFinaleCreditsDialog as a Lua method on the class derived from "DialogEx".
    Kesh::LuaVar cls = Kesh::registerDerivedLuaClass<DialogEx>(state, "CreditsDialog", "DialogEx");
    Kesh::LuaClassBinder<CreditsDialog>(state, cls).method("makeFinaleCreditsDialog",
                                                         [](CreditsDialog* self) { self->makeFinaleCreditsDialog(); });
}
