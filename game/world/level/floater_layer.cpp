#include "game/world/level/floater_layer.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "game/sprites/bonus_floater.h"
#include "game/world/characters/request_balloon.h"
#include "game/world/level/base_level.h"
#include "game/world/stations/step_dialog.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "sprites/label.h"
#include "window/game_window.h"

using namespace Kesh;

namespace {

// How fast floaters rise (units per millisecond), how much of each other two
// stacked floaters may cover (a share of their heights together: none, so
// that two texts such as "STAR 1" and "STAR 2" reached together are both
// read), and how far above or below the screen a floater may reach.
constexpr float kRiseSpeed = 0.07f;
constexpr float kAllowedOverlap = 0.0f;
constexpr float kVerticalMargin = 30.0f;
// The most moves, each out of a panel or thing it then lies on, that
// place a floater clear.
constexpr int kPlacingMoves = 3;

}  // namespace

FloaterLayer::~FloaterLayer() = default;

void FloaterLayer::enqueue(BonusFloater* floater) {
    if (floater) groups_[floater->getName()].pushBack(WeakRef<BonusFloater>(floater));
}

const FloaterLayer::Queue* FloaterLayer::getQueue(const utf8string& name) const {
    auto it = groups_.find(name);
    return it == groups_.end() ? nullptr : &it->second;
}

bool FloaterLayer::compareFloaters(const WeakRef<BonusFloater>& a, const WeakRef<BonusFloater>& b) {
    const SmartPtr<BonusFloater> fa = a.lock(), fb = b.lock();
    auto key = [](const SmartPtr<BonusFloater>& f) {
        if (!f) return std::make_tuple(0, 0, 0.0f, uint64_t(0));
        if (f->isStarted()) return std::make_tuple(1, 0, f->getY(), f->getSerial());
        return std::make_tuple(2, f->getTag(), f->getY(), f->getSerial());
    };
    return key(fa) < key(fb);
}

void FloaterLayer::scheduleQueue(Queue& queue, int dt) {
    for (int i = queue.size() - 1; i >= 0; --i) {
        const SmartPtr<BonusFloater> f = queue[i].lock();
        if (!f || f->isObsolete() || f->isFinished()) queue.erase(i, i + 1);
    }
    std::stable_sort(queue.begin(), queue.end(), compareFloaters);

    // Whether every entry before index i releases the next one.
    KeshVector<char> released;
    bool all = true;
    for (int i = 0; i < queue.size(); ++i) {
        released.pushBack(all);
        const SmartPtr<BonusFloater> f = queue[i].lock();
        all = all && f && f->releasesNext();
    }

    RectangleF below(0, 0, 0, 0);
    for (int i = queue.size() - 1; i >= 0; --i) {
        const SmartPtr<BonusFloater> f = queue[i].lock();
        if (!f) continue;
        if (!f->isStarted() && released[i]) f->start();
        if (!f->isPopStarted() || f->isObsolete()) continue;
        f->setY(f->getY() - kRiseSpeed * float(dt));
        if (below.height > 0) {
            const RectangleF r = f->getStackRect();
            if (below.x + below.width > r.x && r.x + r.width > below.x) {
                const float excess = (r.y + r.height - below.y) - kAllowedOverlap * (r.height + below.height);
                if (excess > 0) f->setY(f->getY() - excess);
            }
        }
        below = f->getStackRect();
    }
}

namespace {

// The rectangle of bounds on the screen.
RectangleF rectOf(const NodeBounds& b) { return RectangleF(b.left, b.top, b.right - b.left, b.bottom - b.top); }

// Moves a floater by (dx, dy) on the screen, in the units of its parent,
// which the level may draw scaled (a room's canvas at half size).
void moveOnScreen(BonusFloater& floater, float left, float top, float dx, float dy) {
    if (GameNode* parent = floater.getParent()) {
        const PointF from = parent->screenToLocal(left, top), to = parent->screenToLocal(left + dx, top + dy);
        dx = to.x - from.x;
        dy = to.y - from.y;
    }
    floater.setX(floater.getX() + dx);
    floater.setY(floater.getY() + dy);
}

// Takes in the screen rectangles of the node and its descendants that are
// shown and have a size.
void shownBounds(GameNode& node, NodeBounds& bounds) {
    if (!node.isVisible() || node.isObsolete()) return;
    if (node.getWidth() > 0 && node.getHeight() > 0) {
        const PointF a = node.localToScreen(0, 0), c = node.localToScreen(node.getWidth(), node.getHeight());
        bounds.unite({std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)});
    }
    for (GameNode* child = node.getFirstChild(); child; child = child->getNextSibling()) shownBounds(*child, bounds);
}

// The node's rectangle on the screen at a scale of at least (sx, sy).
NodeBounds boundsScaledAtLeast(Sprite& node, float sx, float sy) {
    const float was[2] = {node.scaleX, node.scaleY};
    if (was[0] >= sx && was[1] >= sy) return node.getBoundsRelativeTo(true, nullptr);
    node.setScaleX(std::max(was[0], sx));
    node.setScaleY(std::max(was[1], sy));
    const NodeBounds b = node.getBoundsRelativeTo(true, nullptr);
    node.setScaleX(was[0]);
    node.setScaleY(was[1]);
    return b;
}

// The floater's rectangle on the screen as it pops in: one still waiting
// for its pop (of no height yet) or popping in (scaled) is measured at the
// most its pop stretches it (1.3 times as wide, 1.2 times as high), so that
// it shows clear from its first frame.
NodeBounds fullSizeBounds(BonusFloater& floater) {
    const bool settled = floater.scaleX == 1.0f && floater.scaleY == 1.0f;
    return settled ? floater.getBoundsRelativeTo(true, nullptr) : boundsScaledAtLeast(floater, 1.3f, 1.2f);
}

}  // namespace

void FloaterLayer::keepOnScreen(BonusFloater& floater, float width, float height) {
    const NodeBounds b = fullSizeBounds(floater);
    if (b.isEmpty()) return;
    // How far it must move on the screen.
    float dx = 0, dy = 0;
    if (b.left < 0)
        dx = -b.left;
    else if (b.right > width)
        dx = width - b.right;
    if (b.top < -kVerticalMargin)
        dy = -kVerticalMargin - b.top;
    else if (b.bottom > height + kVerticalMargin)
        dy = height + kVerticalMargin - b.bottom;
    if (dx == 0 && dy == 0) return;
    moveOnScreen(floater, b.left, b.top, dx, dy);
}

void FloaterLayer::keepClearOf(BonusFloater& floater, const float panel[4], float width, float height) {
    const NodeBounds b = fullSizeBounds(floater);
    if (b.isEmpty() || std::min(b.right, panel[2]) <= std::max(b.left, panel[0]) ||
        std::min(b.bottom, panel[3]) <= std::max(b.top, panel[1]))
        return;
    // The ways out: up, right, left, down; the shortest that stays on the
    // screen.
    const float up = panel[1] - b.bottom, right = panel[2] - b.left, left = panel[0] - b.right,
                down = panel[3] - b.top;
    struct Way {
        float dx, dy;
        bool fits;
    };
    const Way ways[] = {{0, up, b.top + up >= 0},
                        {right, 0, b.right + right <= width},
                        {left, 0, b.left + left >= 0},
                        {0, down, b.bottom + down <= height}};
    Way best = ways[0];
    bool found = false;
    for (const Way& way : ways) {
        if (!way.fits) continue;
        if (!found || std::abs(way.dx) + std::abs(way.dy) < std::abs(best.dx) + std::abs(best.dy)) best = way;
        found = true;
    }
    moveOnScreen(floater, b.left, b.top, best.dx, best.dy);
}

namespace {

// The rectangle on the screen of the node (with what hangs in it), shown
// and with a size.
bool shownRect(GameNode& node, RectangleF& rect) {
    for (GameNode* n = &node; n; n = n->getParent())
        if (!n->isVisible() || n->isObsolete()) return false;
    if (node.getWidth() <= 0 || node.getHeight() <= 0) return false;
    const NodeBounds b = node.getBoundsRelativeTo(true, nullptr);
    rect = rectOf(b);
    return !b.isEmpty();
}

// The room's writing that shows: the labels of its layer of the game
// (hidden branches passed over).
void addWriting(GameNode& node, KeshVector<RectangleF>& out) {
    for (GameNode* child = node.getFirstChild(); child; child = child->getNextSibling()) {
        if (!child->isVisible() || child->isObsolete()) continue;
        RectangleF r;
        if (auto* label = dynamic_cast<Label*>(child); label && !label->getText().empty() && shownRect(*label, r))
            out.pushBack(r);
        addWriting(*child, out);
    }
}

bool overlapsAt(const NodeBounds& b, float dx, float dy, const RectangleF& p) {
    return std::min(b.right + dx, p.x + p.width) > std::max(b.left + dx, p.x) &&
           std::min(b.bottom + dy, p.y + p.height) > std::max(b.top + dy, p.y);
}

}  // namespace

bool FloaterLayer::placeClear(BonusFloater& floater, const KeshVector<RectangleF>& panels,
                              const KeshVector<RectangleF>& things, bool besideMinigame, float width, float height) {
    const NodeBounds b = fullSizeBounds(floater);
    if (b.isEmpty()) return false;
    // Moved from under a panel, or, beside a minigame, placed as it pops in.
    bool under = false;
    for (const RectangleF& p : panels) under = under || overlapsAt(b, 0, 0, p);
    if (besideMinigame && !floater.isPopStarted())
        for (const RectangleF& t : things) under = under || overlapsAt(b, 0, 0, t);
    if (!under) return false;
    // The moves out of each panel or thing it lies on, and out of those it
    // then lies on.
    KeshVector<PointF> moves;
    auto waysOut = [&](float dx, float dy) {
        for (const KeshVector<RectangleF>* list : {&panels, &things})
            for (const RectangleF& p : *list) {
                if (!overlapsAt(b, dx, dy, p)) continue;
                moves.pushBack(PointF(dx, p.y - b.bottom));
                moves.pushBack(PointF(p.x + p.width - b.left, dy));
                moves.pushBack(PointF(p.x - b.right, dy));
                moves.pushBack(PointF(dx, p.y + p.height - b.top));
            }
    };
    waysOut(0, 0);
    for (int step = 1, from = 0; step < kPlacingMoves; ++step) {
        const int end = moves.size();
        for (int i = from; i < end; ++i) waysOut(moves[i].x, moves[i].y);
        from = end;
    }
    bool found = false;
    int bestCovered = 0;
    PointF best;
    for (const PointF& m : moves) {
        if (b.left + m.x < 0 || b.right + m.x > width || b.top + m.y < 0 || b.bottom + m.y > height) continue;
        bool clear = true;
        for (const RectangleF& p : panels) clear = clear && !overlapsAt(b, m.x, m.y, p);
        if (!clear) continue;
        int covered = 0;
        for (const RectangleF& t : things) covered += overlapsAt(b, m.x, m.y, t) ? 1 : 0;
        const bool shorter = std::abs(m.x) + std::abs(m.y) < std::abs(best.x) + std::abs(best.y);
        if (!found || covered < bestCovered || (covered == bestCovered && shorter)) {
            best = m;
            bestCovered = covered;
            found = true;
        }
    }
    if (found) moveOnScreen(floater, b.left, b.top, best.x, best.y);
    return found;
}

void FloaterLayer::tick(int dt) {
    bool anyFloater = false;
    for (auto& [name, queue] : groups_) {
        scheduleQueue(queue, dt);
        anyFloater = anyFloater || queue.size() > 0;
    }
    // The panels below are gathered only for floaters to keep clear of them.
    if (!anyFloater) return;

    Application* app = Application::instance;
    const GameWindow* window = app ? app->getWindow().get() : nullptr;
    const float width = window ? window->getUnitWidth() : 1024.0f;
    const float height = window ? window->getUnitHeight() : 768.0f;
    // The open minigames' panels on the screen, the step dialogs over the
    // room (a gesture's circle and dot) and the interface's panels.
    KeshVector<RectangleF> panels;
    auto* level = dynamic_cast<BaseLevel*>(getParent());
    if (GameNode* minigames = level ? level->getLayer(BaseLevel::kMinigameLayer) : nullptr) {
        for (GameNode* n = minigames->getFirstChild(); n; n = n->getNextSibling()) {
            if (!n->isVisible() || n->isObsolete() || n->getWidth() <= 0 || n->getHeight() <= 0) continue;
            const PointF a = n->localToScreen(0, 0), c = n->localToScreen(n->getWidth(), n->getHeight());
            panels.pushBack(RectangleF(std::min(a.x, c.x), std::min(a.y, c.y), std::abs(c.x - a.x), std::abs(c.y - a.y)));
        }
    }
    const SceneManager* scenes = app ? app->getSceneManager().get() : nullptr;
    if (const Scene* scene = scenes ? scenes->getCurrentScene() : nullptr) {
        for (const SmartPtr<Dialog>& dialog : scene->getDialogs()) {
            if (!dialog || !dialog->isVisible() || dialog->isObsolete() || !dynamic_cast<StepDialog*>(dialog.get()))
                continue;
            NodeBounds b;
            shownBounds(*dialog, b);
            if (!b.isEmpty()) panels.pushBack(rectOf(b));
        }
    }
    const bool minigameOpen = panels.size() > 0;
    if (level) level->addInterfacePanels(panels);
    // What a floater that must leave a panel goes clear of too where it
    // can: the patients' balloons, the room's writing and the floaters of
    // other names shown before it.
    KeshVector<RectangleF> things;
    if (GameNode* balloons = level ? level->getLayer(BaseLevel::kBalloonLayer) : nullptr)
        for (GameNode* n = balloons->getFirstChild(); n; n = n->getNextSibling()) {
            RectangleF r;
            // A balloon popping in at its full size.
            auto* balloon = dynamic_cast<RequestBalloon*>(n);
            if (balloon && balloon->color.a > 0 && shownRect(*balloon, r)) {
                const NodeBounds b = boundsScaledAtLeast(*balloon, 1.0f, 1.0f);
                things.pushBack(rectOf(b));
            }
        }
    if (GameNode* room = level ? level->getLayer(BaseLevel::kGameLayer) : nullptr) addWriting(*room, things);
    const int roomThings = things.size();
    for (auto& [name, queue] : groups_)
        for (int i = 0; i < queue.size(); ++i)
            if (const SmartPtr<BonusFloater> f = queue[i].lock()) {
                keepOnScreen(*f, width, height);
                things.resize(roomThings);
                for (auto& [otherName, others] : groups_)
                    for (int k = 0; otherName != name && k < others.size(); ++k) {
                        const SmartPtr<BonusFloater> g = others[k].lock();
                        RectangleF r;
                        if (g && g->isPopStarted() && g->getSerial() < f->getSerial() && g->color.a > 0 &&
                            shownRect(*g, r))
                            things.pushBack(r);
                    }
                if (placeClear(*f, panels, things, minigameOpen, width, height)) continue;
                for (const RectangleF& p : panels) {
                    const float panel[4] = {p.x, p.y, p.x + p.width, p.y + p.height};
                    keepClearOf(*f, panel, width, height);
                }
            }
}
