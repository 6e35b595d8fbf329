// The level's input routing: picking by priority, the mouse-over object and
// its group's highlight, press, release and click in their order, the
// running tasks first, Enter and Space in story mode, whether input is
// enabled under open dialogs, the selection and the walking checks over a
// grid, with objects whose groups and tasks note what they hear.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/world/challenges/event.h"
#include "game/world/objects/object_controller.h"
#include "graphics/image.h"
#include "level_fixture.h"
#include "scenes/dialog.h"
#include "scenes/scene.h"

using namespace Kesh;

namespace {

// Every call the stand-ins and the level script see, in order, in the Lua
// global "calls".
void note(const std::string& text) {
    // Appends to the Lua global "calls" in the running application's Lua state. The fixture's
    // SetUp creates that table before any call is noted.
    LuaState* lua = Application::instance->getLuaState().get();
    LuaVar calls = lua->getGlobals()["calls"];
    calls.append(LuaVar(lua, text.c_str()));
}

// A group that notes the presses, releases and clicks it hears and
// answers them as set.
class FakeGroup : public ObjectController {
public:
    // Each handler notes itself and returns its answer field. These fields start false, so by
    // default the level goes on to its next step.
    bool onMouseDown() override { return answer("down", downAnswer); }
    bool onMouseUp() override { return answer("up", upAnswer); }
    bool onClick() override { return answer("click", clickAnswer); }

    bool answer(const char* what, bool value) {
        note("group " + name() + " " + what);
        return value;
    }
    // The group's name is its leader's name, or "?" when it has no leader. Tests expect the first
    // joined member to lead.
    std::string name() { return leader() ? leader()->getName().bytes() : "?"; }

    bool downAnswer = false, upAnswer = false, clickAnswer = false;
};

// A clickable, selected coloured rectangle whose hit test is its bounds,
// alone in a group of its own.
class PickableObject : public Object {
public:
    // Starts the object at (x, y) with size w × h, drawn as colour, clickable and selected, with a
    // fresh group of its own that join may replace.
    PickableObject(const char* name, float x, float y, float w, float h, float priority = 0) {
        setName(name);
        setPosition(PointF(x, y));
        setSize(w, h);
        drawStyle = DrawColor;
        setIsInsidePriority(priority);
        setClickable(true);
        setSelected(true);
        group = std::make_shared<FakeGroup>();
        setController(group);
    }
    std::shared_ptr<FakeGroup> group;
};

// A clickable coloured rectangle of the game's own object class.
Object* plainObject(const char* name, float x, float y, float w, float h, float priority = 0) {
    // Sets up the same rectangle as PickableObject, but as the game's own Object with no group and
    // not selected. Its hit test is the class's own.
    auto* object = new Object();
    object->setName(name);
    object->setPosition(PointF(x, y));
    object->setSize(w, h);
    object->drawStyle = DrawColor;
    object->setIsInsidePriority(priority);
    object->setClickable(true);
    return object;
}

// Puts the objects into one group, the first one standing for it.
void join(const std::vector<PickableObject*>& objects) {
    // Replaces each object's own group with one shared group. The picking and click tests then
    // expect that group to be named after the first object.
    auto group = std::make_shared<FakeGroup>();
    for (PickableObject* object : objects) {
        object->setController(group);
        object->group = group;
    }
}

class FakeTask : public Task {
public:
    FakeTask(std::string name, bool used = false) : name_(std::move(name)), used_(used) {}
    // Notes the task's name and the click truncated to ints, runs the hook, which may change the
    // running list, and returns whether the task used the click.
    bool click(float x, float y) override {
        note(name_ + " click " + std::to_string(int(x)) + " " + std::to_string(int(y)));
        if (onClick) onClick();
        return used_;
    }
    // A non-null answer names the object the level should treat as under the cursor, whatever is
    // under it.
    Object* getMouseOverObject() override { return over; }

    std::function<void()> onClick;
    Object* over = nullptr;

private:
    std::string name_;
    bool used_;
};

// A task system whose running tasks the test sets.
class FakeTaskSystem : public TaskSystem {
public:
    // Returns a copy of the list. The level walks this copy, so tasks ended or started during a
    // click do not change that walk (see TasksMayEndAndStartOthersWhileTheyHearOfAClick).
    std::vector<std::shared_ptr<Task>> getRunningTasks() override { return running; }
    std::vector<std::shared_ptr<Task>> running;
};

// A level whose grid a test may set.
class InputLevel : public BaseLevel {
public:
    // The test keeps the grid alive in its own pointer for as long as the level uses it.
    void setGrid(Grid* grid) { grid_ = grid; }
    // Null unless a test sets an event.
    std::shared_ptr<Event> getCurrentEvent() override { return event; }
    std::shared_ptr<Event> event;
};

class LevelInputTest : public LevelFixture::Test {
protected:
    // Each test starts with an empty "calls" table and a level with all its layers, its view and
    // the fake task system.
    void SetUp() override {
        run("calls = {}");
        level = new InputLevel();
        level->createLayers(BaseLevel::kLayerCount);
        level->createView();
        // Objects sit in a plain group node, so that the game layer's depth
        // order leaves their order as added.
        group = new Sprite();
        level->getGameLayer()->addChild(group.get());
        // The level gets a raw pointer; the fixture's tasks member holds the system.
        level->setTaskSystem(tasks.get());
    }
    PickableObject* add(PickableObject* object) {
        group->addChild(object);
        return object;
    }
    // Returns the calls noted since the last read and empties the table, so each expectation sees
    // only its own step.
    std::string calls() {
        std::string text = run("return table.concat(calls, ', ')").toString().bytes();
        run("calls = {}");
        return text;
    }
    // The third argument is 1 for a left press and 0 for moves and releases.
    // TheEventIsOfferedTheMouseFirstAndLastInItsTurns passes 1 on a move, which the event hears as
    // a held left button.
    bool move(float x, float y) {
        MouseMessageData m(x, y, 0, false, 0);
        return level->onMouseMove(&m);
    }
    bool down(float x, float y) {
        MouseMessageData m(x, y, 1, false, 0);
        return level->onMouseLeftDown(&m);
    }
    bool up(float x, float y) {
        MouseMessageData m(x, y, 0, false, 0);
        return level->onMouseLeftUp(&m);
    }
    // The level script notes its callbacks and answers from "answers".
    void scriptCallbacks() {
        // Each script callback notes "level <name> <object name or nil>" and returns
        // answers[name]. answers starts empty, so every callback answers nil until a test fills
        // it.
        run("answers = {} "
            "for _, name in ipairs({'onMouseDown', 'onMouseUp', 'onClick'}) do "
            "  level[name] = function(self, o) "
            "    calls[#calls + 1] = 'level ' .. name .. ' ' .. (o and o.name or 'nil') "
            "    return answers[name] "
            "  end "
            "end");
    }

    SmartPtr<InputLevel> level;
    SmartPtr<Sprite> group;
    SmartPtr<FakeTaskSystem> tasks{new FakeTaskSystem()};
};

// --- picking -----------------------------------------------------------------------------------

struct PickSprite {
    // x, y, w and h give the position and size. A parent of −1 adds the sprite to the root; any
    // other value must index an earlier row. object false makes a plain SpriteExt.
    const char* name;
    float x, y, w, h, priority;
    int parent = -1;  // index of an earlier row, or the group node
    bool object = true, visible = true, clickable = true, obsolete = false;
    float alpha = 1;
};

struct PickCase {
    const char* what;
    std::vector<PickSprite> sprites;
    const char* picked;  // "" for none
};

TEST_F(LevelInputTest, PickingTakesTheHighestPriorityOfEqualsTheLaterAndOnlyPickableObjects) {
    // Every case picks at (30, 30). For example, a 40 × 40 object at priority 0 beats a 60 × 60
    // one at priority 50 in either order, but a 50 × 50 one does not. The plain sprite of priority
    // 200 is never picked because it is not an object.
    const std::vector<PickCase> cases = {
        {"equal priorities: the later one", {{"a", 0, 0, 60, 60, 0}, {"b", 10, 10, 60, 60, 0}}, "b"},
        {"a higher priority wins though earlier", {{"a", 0, 0, 60, 60, 1}, {"b", 10, 10, 60, 60, 0}}, "a"},
        {"small 40x40 at 0 beats 60x60 at 50", {{"s", 10, 10, 40, 40, 0}, {"l", 0, 0, 60, 60, 50}}, "s"},
        {"and also when earlier", {{"l", 0, 0, 60, 60, 50}, {"s", 10, 10, 40, 40, 0}}, "s"},
        {"50x50 is not small", {{"m", 10, 10, 50, 50, 0}, {"l", 0, 0, 60, 60, 50}}, "l"},
        {"fully transparent", {{"a", 0, 0, 60, 60, 0}, {"b", 0, 0, 60, 60, 0, -1, true, true, true, false, 0}}, "a"},
        {"invisible", {{"a", 0, 0, 60, 60, 0}, {"b", 0, 0, 60, 60, 0, -1, true, false}}, "a"},
        {"obsolete", {{"a", 0, 0, 60, 60, 0}, {"b", 0, 0, 60, 60, 0, -1, true, true, true, true}}, "a"},
        {"not clickable", {{"a", 0, 0, 60, 60, 0}, {"b", 0, 0, 60, 60, 0, -1, true, true, false}}, "a"},
        {"a plain sprite never",
         {{"a", 0, 0, 60, 60, 0}, {"plain", 0, 0, 60, 60, 200, -1, false}},
         "a"},
        {"inside an invisible parent",
         {{"a", 0, 0, 60, 60, 0}, {"p", 0, 0, 60, 60, 0, -1, true, false, false}, {"c", 0, 0, 60, 60, 9, 1}},
         "a"},
        {"a child after its parent",
         {{"p", 0, 0, 60, 60, 0}, {"c", 0, 0, 60, 60, 0, 0}, {"d", 100, 100, 10, 10, 0}},
         "c"},
        {"nothing under the point", {{"a", 100, 100, 60, 60, 0}}, ""},
    };
    // Objects of a class of their own, whose hit test is asked, and plain
    // ones, whose kept hit area rules most points out first.
    for (const bool plain : {false, true})
    for (const PickCase& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (plain ? ", plain objects" : ""));
        SmartPtr<Sprite> root(new Sprite());
        std::vector<SmartPtr<SpriteExt>> made;
        for (const PickSprite& s : c.sprites) {
            SmartPtr<SpriteExt> sprite;
            if (s.object) {
                Object* object = plain ? plainObject(s.name, s.x, s.y, s.w, s.h, s.priority)
                                       : new PickableObject(s.name, s.x, s.y, s.w, s.h, s.priority);
                object->setClickable(s.clickable);
                sprite = object;
            } else {
                sprite = new SpriteExt(s.x, s.y);
                sprite->setName(s.name);
                sprite->setSize(s.w, s.h);
            }
            sprite->setVisible(s.visible);
            sprite->setAlpha(s.alpha);
            (s.parent < 0 ? static_cast<GameNode*>(root.get()) : made[s.parent].get())->addChild(sprite.get());
            // The object is marked obsolete only after it is in the tree.
            if (s.obsolete) sprite->setObsolete(true);
            made.push_back(sprite);
        }
        SpriteExt* picked = BaseLevel::findPickedSprite(root.get(), 30, 30);
        EXPECT_EQ(picked ? picked->getName().bytes() : "", c.picked);
    }
    // A null root picks nothing.
    EXPECT_EQ(BaseLevel::findPickedSprite(nullptr, 0, 0), nullptr);
}

// An object keeps where its hit test can answer yes; every change of it,
// of its picture or of a node above it is seen at the next pick. The
// object, 40 x 40 at (10, 10), stands in a parent at (100, 100); each case
// is picked once before its change, then where it now is (outside all it
// covered before, where a kept area that stayed as it was would rule the
// point out) and where only it was.
TEST_F(LevelInputTest, APickFindsTheObjectWhereItNowIsAfterEachChange) {
    // frame(offset, size) places a size × size frame at (offset, offset) within a 40 × 40 picture.
    // frame(20, 20), for instance, covers the bottom-right quarter.
    auto frame = [](int offset, int size) {
        return std::make_shared<ImageFrame>(nullptr, Rectangle_t<int>(0, 0, size, size), Point_t<int>(40, 40),
                                            Point_t<int>(offset, offset), Point_t<int>(size, size));
    };
    struct Case {
        const char* what;
        std::function<void(Sprite& top, Sprite& parent, Object& object, Sprite& elsewhere)> change;
        PointF now, before;  // before: a point the object covered only before the change
        bool pictured = false;
    };
    // For example, when moved, the object at x 10 under the parent at 100 covers 110–150 across.
    // After setX(200) it covers 300–340, so (305, 115) hits and (115, 115) does not. When scaled
    // by (2, 0.5), it spans 110–190 across and 110–130 down, so (170, 115) hits and (115, 145)
    // misses.
    const std::vector<Case> cases = {
        {"moved", [](Sprite&, Sprite&, Object& o, Sprite&) { o.setX(200); }, {305, 115}, {115, 115}},
        {"scaled", [](Sprite&, Sprite&, Object& o, Sprite&) { o.setScale(PointF(2, 0.5f)); }, {170, 115},
         {115, 145}},
        {"turned half round", [](Sprite&, Sprite&, Object& o, Sprite&) { o.setRotation(3.1415927f); },
         {90, 90}, {130, 130}},
        {"resized", [](Sprite&, Sprite&, Object& o, Sprite&) { o.setSize(80, 10); }, {170, 115}, {115, 140}},
        {"anchored at (20, 20)", [](Sprite&, Sprite&, Object& o, Sprite&) { o.setAnchorPosition(20, 20); },
         {95, 95}, {135, 135}},
        {"linked elsewhere", [](Sprite&, Sprite&, Object& o, Sprite& e) { e.addChild(&o); }, {315, 15},
         {115, 115}},
        {"its parent moved", [](Sprite&, Sprite& p, Object&, Sprite&) { p.setPosition(PointF(400, 0)); },
         {415, 15}, {115, 115}},
        {"its parent scaled", [](Sprite&, Sprite& p, Object&, Sprite&) { p.setScale(2.0f); }, {190, 190},
         {115, 115}},
        {"the top moved", [](Sprite& t, Sprite&, Object&, Sprite&) { t.setY(-100); }, {115, 15}, {115, 135}},
        {"pictured anew", [&](Sprite&, Sprite&, Object& o, Sprite&) { o.setImageFrame(frame(20, 20)); },
         {135, 135}, {115, 115}, true},
        {"its frame changed in place",
         [](Sprite&, Sprite&, Object& o, Sprite&) { o.imageFrame->offset = Point_t<int>(20, 20); }, {135, 135},
         {115, 115}, true},
        {"flipped", [](Sprite&, Sprite&, Object& o, Sprite&) { o.setFlipX(true); }, {145, 115}, {112, 115},
         true},
        {"drawn as colour", [](Sprite&, Sprite&, Object& o, Sprite&) { o.drawStyle = DrawColor; }, {145, 145},
         {-1000, -1000}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The parent sits at (100, 100) and the other node at (300, 0), so the object lands at
        // (110, 110) before any change.
        SmartPtr<Sprite> top(new Sprite()), parent(new Sprite(100, 100, 0, 0)), elsewhere(new Sprite(300, 0, 0, 0));
        top->addChild(parent.get());
        top->addChild(elsewhere.get());
        SmartPtr<Object> object(plainObject("o", 10, 10, 40, 40));
        parent->addChild(object.get());
        if (c.pictured) {
            // A frame of 20 x 20 at the picture's top left.
            object->drawStyle = DrawImage;
            object->setImageFrame(frame(0, 20));
            object->setSize(40, 40);
        }
        // These first picks make the object keep its hit area as it stood before the change. The
        // later picks then check that the change is seen.
        ASSERT_EQ(BaseLevel::findPickedSprite(top.get(), 112, 112), object.get()) << "before the change";
        ASSERT_EQ(BaseLevel::findPickedSprite(top.get(), c.now.x, c.now.y), nullptr) << "not there yet";
        c.change(*top, *parent, *object, *elsewhere);
        EXPECT_EQ(BaseLevel::findPickedSprite(top.get(), c.now.x, c.now.y), object.get());
        EXPECT_EQ(BaseLevel::findPickedSprite(top.get(), c.before.x, c.before.y), nullptr);
    }
}

namespace {

// The game sprite's own hit test (def_isInside without an overhead) worked
// out afresh from the transforms, with nothing kept between calls.
bool freshHit(SpriteExt& s, float x, float y) {
    Matrix3x3 parents;
    GameNode::getWorldTransform(&s, parents, nullptr, false);
    const NodeBounds bounds = s.getBounds(parents);
    // The negated tests also reject NaN extents, so an object with zero or invalid width or height
    // is never hit.
    if (!(bounds.right - bounds.left > 0) || !(bounds.bottom - bounds.top > 0)) return false;
    // Calls the base Sprite test directly, bypassing any override, so the result does not depend
    // on what the object keeps.
    if (s.drawStyle == DrawColor) return s.Sprite::isInside(x, y);
    if (!s.imageFrame) return false;
    // Local coordinates are truncated toward zero, then shifted by the frame offset. For example,
    // with offset (3, 4) and size (9, 5), local (5.7, 6.2) becomes (2, 2), which is inside.
    const PointF local = s.screenToLocal(x, y);
    const float lx = std::trunc(local.x) - float(s.imageFrame->offset.x);
    const float ly = std::trunc(local.y) - float(s.imageFrame->offset.y);
    return lx >= 0 && lx < float(s.imageFrame->size.x) && ly >= 0 && ly < float(s.imageFrame->size.y);
}

}  // namespace

// Where the kept hit area rules a point out, the full test says no as well,
// and the hit test answers as if nothing were kept: at every half unit
// around sprites moved, scaled, turned, skewed, flipped and anchored under
// parents that are themselves moved and scaled, edges included.
TEST_F(LevelInputTest, TheKeptHitAreaRulesOutOnlyPointsTheFullTestRulesOut) {
    struct Shape {
        const char* what;
        std::function<void(Sprite& parent, Object& object)> setUp;
    };
    const std::vector<Shape> shapes = {
        {"plain", [](Sprite&, Object&) {}},
        {"scaled by 2.5 and 0.3", [](Sprite&, Object& o) { o.setScale(PointF(2.5f, 0.3f)); }},
        {"flipped both ways", [](Sprite&, Object& o) { o.setFlipX(true), o.setFlipY(true); }},
        {"anchored at the centre", [](Sprite&, Object& o) { o.setAnchorMode(AnchorCenter); }},
        {"turned", [](Sprite&, Object& o) { o.setRotation(0.4f); }},
        {"skewed", [](Sprite&, Object& o) { o.setSkewX(0.3f); }},
        {"under a scaled, moved parent", [](Sprite& p, Object&) { p.setScale(1.75f), p.setX(-3.25f); }},
        {"under a mirrored parent", [](Sprite& p, Object&) { p.setScale(PointF(-1, 1)); }},
        {"of no width", [](Sprite&, Object& o) { o.setScale(PointF(0, 1)); }},
    };
    for (const bool pictured : {false, true})
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(std::string(shape.what) + (pictured ? ", pictured" : ", coloured"));
            // The parent and object use fractional positions so that edges fall both on and
            // between the half-unit sample points.
            SmartPtr<Sprite> parent(new Sprite(20.5f, 10, 0, 0));
            SmartPtr<Object> object(plainObject("o", 7.25f, 3, 16, 12));
            parent->addChild(object.get());
            if (pictured) {
                object->drawStyle = DrawImage;
                // Maps a 9 × 5 frame at offset (3, 4) into the 16 × 12 object, so only part of the
                // object can be hit.
                object->setImageFrame(std::make_shared<ImageFrame>(nullptr, Rectangle_t<int>(0, 0, 9, 5),
                                                                   Point_t<int>(16, 12), Point_t<int>(3, 4),
                                                                   Point_t<int>(9, 5)));
                object->setSize(16, 12);
            }
            shape.setUp(*parent, *object);
            int hits = 0;
            // Samples 281 × 241 points at half-unit steps over an area that contains every shape.
            for (float y = -40; y <= 80; y += 0.5f)
                for (float x = -40; x <= 100; x += 0.5f) {
                    const bool fresh = freshHit(*object, x, y);
                    hits += fresh;
                    // The kept area may rule out only points the full test also rules out.
                    ASSERT_FALSE(fresh && object->isSurelyOutside(x, y)) << x << ", " << y;
                    // def_isInside must match the fresh computation exactly, edges included.
                    ASSERT_EQ(object->def_isInside(x, y), fresh) << x << ", " << y;
                }
            // Unless the object has no width, at least one hit is required, so each shape is
            // really tested.
            EXPECT_TRUE(hits > 0 || std::string(shape.what) == "of no width");
        }
}

// --- mouse-over and highlight ---------------------------------------------------------------------

TEST_F(LevelInputTest, TheMouseOverObjectHighlightsItsWholeGroupAndStaysWithinIt) {
    // a and b share a group and c stands alone. The script's onMouseMoved returns nil, so moves
    // report not handled.
    PickableObject* a = add(new PickableObject("a", 0, 0, 50, 50));
    PickableObject* b = add(new PickableObject("b", 100, 0, 50, 50));
    PickableObject* c = add(new PickableObject("c", 200, 0, 50, 50));
    join({a, b});
    run("function level:onMouseMoved(x, y) calls[#calls + 1] = 'moved ' .. x .. ' ' .. y end");

    EXPECT_FALSE(move(110, 10));
    EXPECT_EQ(calls(), "moved 110 10");
    EXPECT_EQ(level->getMouseOverObject(), b);
    // Hovering b is expected to highlight both members of its group with state 1.
    EXPECT_EQ(a->getHighlightState(), 1);
    EXPECT_EQ(b->getHighlightState(), 1);

    // With the states set to 7 by hand, the next move shows whether the level touches the
    // highlight again.
    a->setHighlightState(7);
    b->setHighlightState(7);
    move(10, 10);
    // Moving onto another member of the same group keeps the current object and leaves the
    // highlight alone.
    EXPECT_EQ(level->getMouseOverObject(), b) << "the earlier member stays";
    EXPECT_EQ(a->getHighlightState(), 7) << "and the highlight is left alone";
    EXPECT_TRUE(run("return level.mouseOverObject.name == 'b'").toBool());

    move(210, 10);
    EXPECT_EQ(level->getMouseOverObject(), c);
    // Leaving the group clears both members to 0 and highlights c.
    EXPECT_EQ(a->getHighlightState(), 0);
    EXPECT_EQ(b->getHighlightState(), 0);
    EXPECT_EQ(c->getHighlightState(), 1);

    // A running task that names an object wins over what lies under the
    // cursor.
    auto task = std::make_shared<FakeTask>("t");
    task->over = a;
    // The quiet task names nothing and is passed over; the first task that names an object
    // decides.
    tasks->running = {std::make_shared<FakeTask>("quiet"), task};
    move(210, 10);
    EXPECT_EQ(level->getMouseOverObject(), a);
    EXPECT_EQ(c->getHighlightState(), 0);
    tasks->running.clear();

    // Story mode disables input: the next update clears the object.
    level->setStoryDepth(1);
    move(210, 10);
    EXPECT_EQ(level->getMouseOverObject(), nullptr);
    EXPECT_EQ(a->getHighlightState(), 0);
    level->setStoryDepth(0);

    // A right press updates it too.
    MouseMessageData right(210, 10, 2, false, 0);
    // A right press is not handled, yet it refreshes the object under the cursor.
    EXPECT_FALSE(level->onMouseRightDown(&right));
    EXPECT_EQ(level->getMouseOverObject(), c);
    move(400, 400);
    EXPECT_EQ(level->getMouseOverObject(), nullptr);
    EXPECT_EQ(c->getHighlightState(), 0);
}

// --- press, release and click ---------------------------------------------------------------------

TEST_F(LevelInputTest, APressedGroupIsClickedWhereverTheButtonComesUp) {
    PickableObject* a = add(new PickableObject("a", 0, 0, 50, 50));
    PickableObject* b = add(new PickableObject("b", 100, 0, 50, 50));
    join({a, b});
    scriptCallbacks();

    // Pressing b reports the group's first member, a, to both the script and the group. It marks a
    // as pressed and gives both members state 2.
    EXPECT_FALSE(down(110, 10));
    EXPECT_EQ(calls(), "level onMouseDown a, group a down") << "the first member stands for the group";
    EXPECT_EQ(level->getPressedObject(), a);
    EXPECT_EQ(a->getHighlightState(), 2);
    EXPECT_EQ(b->getHighlightState(), 2);

    move(400, 400);
    EXPECT_EQ(a->getHighlightState(), 0);
    // The release away from the group still clicks the pressed group. onMouseUp gets nil because
    // nothing lies under (400, 400), so the group hears no "up".
    EXPECT_FALSE(up(400, 400));
    EXPECT_EQ(calls(), "level onClick a, group a click, level onMouseUp nil");
    EXPECT_EQ(level->getPressedObject(), nullptr);
    EXPECT_EQ(a->getHighlightState(), 0);
    EXPECT_EQ(b->getHighlightState(), 0);

    // Released over the pressed group: the group keeps its highlight.
    down(10, 10);
    calls();
    // A click the group handles ends the release before any onMouseUp. Since the cursor is over a,
    // the highlight goes back to 1.
    a->group->clickAnswer = true;
    EXPECT_TRUE(up(10, 10));
    EXPECT_EQ(calls(), "level onClick a, group a click") << "a handled click ends the release";
    EXPECT_EQ(a->getHighlightState(), 1);

    // Pressed and released over the member that does not lead: the group
    // is still under the cursor.
    move(400, 400);
    // Pressing and releasing over b leaves b under the cursor, and both members keep state 1.
    down(110, 10);
    EXPECT_EQ(level->getMouseOverObject(), b);
    EXPECT_TRUE(up(110, 10));
    EXPECT_EQ(a->getHighlightState(), 1);
    EXPECT_EQ(b->getHighlightState(), 1);
}

TEST_F(LevelInputTest, AReleaseWithoutAPressClicksTheObjectUnderTheCursor) {
    PickableObject* a = add(new PickableObject("a", 0, 0, 50, 50));
    scriptCallbacks();
    move(10, 10);
    calls();
    EXPECT_FALSE(up(10, 10));
    // Without a press, the release clicks the object under the cursor and then sends mouse-up. In
    // each step the level script goes before the group.
    EXPECT_EQ(calls(), "level onClick a, group a click, level onMouseUp a, group a up");
    EXPECT_EQ(a->getHighlightState(), 1);

    // Not clickable: no click, only the mouse-up.
    a->setClickable(false);
    EXPECT_FALSE(up(10, 10));
    EXPECT_EQ(calls(), "level onMouseUp a, group a up");
    EXPECT_EQ(level->getMouseOverObject(), nullptr) << "nor is it under the cursor any more";
    EXPECT_EQ(a->getHighlightState(), 0);
}

TEST_F(LevelInputTest, TheLevelScriptAnswersBeforeTheGroup) {
    PickableObject* a = add(new PickableObject("a", 0, 0, 50, 50));
    scriptCallbacks();
    // A true press answer and the truthy 1 for the click each stop the group from hearing the
    // event.
    run("answers.onMouseDown = true answers.onClick = 1");
    EXPECT_TRUE(down(10, 10));
    EXPECT_EQ(calls(), "level onMouseDown a");
    EXPECT_EQ(a->getHighlightState(), 1) << "not pressed down by the group";
    EXPECT_TRUE(up(10, 10));
    EXPECT_EQ(calls(), "level onClick a");

    // Nothing under the cursor: the script alone, with nil.
    run("answers.onMouseDown = false answers.onMouseUp = 'yes'");
    // With nothing under (300, 300), no click happens. The truthy 'yes' makes the release count as
    // handled.
    EXPECT_FALSE(down(300, 300));
    EXPECT_TRUE(up(300, 300));
    EXPECT_EQ(calls(), "level onMouseDown nil, level onMouseUp nil");
}

TEST_F(LevelInputTest, TheClassDefaultsAnswerFalseAndAFailingCallbackHandlesNothing) {
    add(new PickableObject("a", 0, 0, 50, 50));
    EXPECT_FALSE(down(10, 10));
    EXPECT_FALSE(up(10, 10));
    // With no script callbacks, the class defaults answer false, so the group hears every step.
    EXPECT_EQ(calls(), "group a down, group a click, group a up");
    EXPECT_FALSE(run("return level:onMouseDown(nil) or level:onMouseUp(nil) or level:onClick(nil)").toBool());

    // An error in the script's onClick does not stop the release. The group still hears the click
    // and the up, and up() returns their false answer.
    run("function level:onClick(o) error('broken click') end");
    EXPECT_FALSE(up(10, 10));
    EXPECT_EQ(calls(), "group a click, group a up");
}

TEST_F(LevelInputTest, ARunningTaskThatUsesTheClickSuppressesTheCallbacksButNotTheUpdates) {
    PickableObject* a = add(new PickableObject("a", 0, 0, 50, 50));
    PickableObject* b = add(new PickableObject("b", 100, 0, 50, 50));
    scriptCallbacks();
    tasks->running = {std::make_shared<FakeTask>("t1", true), std::make_shared<FakeTask>("t2")};
    down(10, 10);
    calls();
    // t1 uses the release, so up() returns true and no script or group callback runs. t2 still
    // hears the same point.
    EXPECT_TRUE(up(110, 10));
    EXPECT_EQ(calls(), "t1 click 110 10, t2 click 110 10") << "every task hears of it";
    // Even so, the object under the cursor becomes b, the press ends and a loses its pressed
    // highlight.
    EXPECT_EQ(level->getMouseOverObject(), b);
    EXPECT_EQ(level->getPressedObject(), nullptr);
    EXPECT_EQ(a->getHighlightState(), 0);
    EXPECT_EQ(b->getHighlightState(), 1);
}

TEST_F(LevelInputTest, TheEventIsOfferedTheMouseFirstAndLastInItsTurns) {
    Event::registerLuaClass(&app.lua());
    PickableObject* a = add(new PickableObject("a", 0, 0, 50, 50));
    scriptCallbacks();
    level->event = std::make_shared<Event>();
    setGlobal("event", level->event->getLuaTable());
    // Each event handler notes its name, the point and, when one is given, the left-button flag,
    // and answers from eventAnswers.
    run("eventAnswers = {} "
        "for _, name in ipairs({'onMouseMoved', 'onMouseDown', 'onMouseUp'}) do "
        "  event[name] = function(self, x, y, left) "
        "    calls[#calls + 1] = 'event ' .. name .. ' ' .. x .. ' ' .. y .. (left ~= nil and (' ' .. tostring(left)) or '') "
        "    return eventAnswers[name] "
        "  end "
        "end "
        "function event:onClick(o) calls[#calls + 1] = 'event onClick ' .. o.name return eventAnswers.onClick end");

    // The move made with button 1 reaches the event as left true. Its nil answer leaves the move
    // not handled.
    MouseMessageData held(10, 10, 1, false, 0);
    EXPECT_FALSE(level->onMouseMove(&held));
    run("eventAnswers.onMouseMoved = 1");
    EXPECT_TRUE(move(10, 10)) << "the event's answer is the move's";
    EXPECT_EQ(calls(), "event onMouseMoved 10 10 true, event onMouseMoved 10 10 false");

    EXPECT_FALSE(down(10, 10));
    EXPECT_FALSE(up(10, 10));
    // The event hears the press first. On the release it clicks before the level and group do, and
    // its mouse-up comes after everyone else's.
    EXPECT_EQ(calls(), "event onMouseDown 10 10, level onMouseDown a, group a down, event onClick a, level onClick a, group a click, level onMouseUp a, group a up, "
                       "event onMouseUp 10 10");

    // A press the event takes: nothing else hears it, the object under the
    // cursor stays as it was, and the release still clicks that object.
    run("eventAnswers.onMouseDown = true");
    // Although the press is at (300, 300), the level keeps a under the cursor and marks it as
    // pressed, without the pressed highlight.
    EXPECT_TRUE(down(300, 300));
    EXPECT_EQ(calls(), "event onMouseDown 300 300");
    EXPECT_EQ(level->getMouseOverObject(), a);
    EXPECT_EQ(level->getPressedObject(), a);
    EXPECT_EQ(a->getHighlightState(), 1) << "not pressed down";
    run("eventAnswers.onClick = true");
    // The event handles the click, so the release ends there. The re-pick at (300, 300) finds
    // nothing.
    EXPECT_TRUE(up(300, 300));
    EXPECT_EQ(calls(), "event onClick a");
    EXPECT_EQ(level->getMouseOverObject(), nullptr);

    // The last turn: the event's mouse-up when nobody else took the release.
    run("eventAnswers = { onMouseUp = true }");
    // With no press, the level's onMouseUp runs first with nil. The event's true answer in the
    // last turn makes the release handled.
    EXPECT_TRUE(up(300, 300));
    EXPECT_EQ(calls(), "level onMouseUp nil, event onMouseUp 300 300");
    EXPECT_FALSE(run("return Event.onClick(event, nil)").toBool()) << "the class's click answers false";
}

TEST_F(LevelInputTest, TasksMayEndAndStartOthersWhileTheyHearOfAClick) {
    auto first = std::make_shared<FakeTask>("t1");
    auto second = std::make_shared<FakeTask>("t2");
    bool alive = false;
    // During its click, the task removes itself from the running list and adds t3. It then checks
    // whether it is still alive.
    first->onClick = [&] {
        // The first task ends (the system drops it) and starts a third.
        std::weak_ptr<Task> self = tasks->running.front();
        tasks->running.erase(tasks->running.begin());
        tasks->running.push_back(std::make_shared<FakeTask>("t3"));
        alive = !self.expired();
    };
    tasks->running = {first, second};
    // The test drops its own pointer, so only the running list, and the copy the level is walking,
    // hold t1.
    first.reset();
    up(5, 5);
    EXPECT_TRUE(alive) << "the walked list keeps the ended task alive";
    // t3 is added to the list after the copy was taken, so it hears nothing of this click.
    EXPECT_EQ(calls(), "t1 click 5 5, t2 click 5 5") << "the new task waits for the next click";
}

TEST_F(LevelInputTest, AHiddenGameLayerTakesNoInputButTheTasksStillHearReleases) {
    PickableObject* a = add(new PickableObject("a", 0, 0, 50, 50));
    scriptCallbacks();
    tasks->running = {std::make_shared<FakeTask>("t", true)};
    // Hiding the game layer blocks moves, right presses and left presses. Releases still reach the
    // running tasks.
    level->getGameLayer()->setVisible(false);
    MouseMessageData m(10, 10, 0, false, 0);
    EXPECT_FALSE(level->onMouseMove(&m));
    EXPECT_FALSE(level->onMouseRightDown(&m));
    EXPECT_FALSE(down(10, 10));
    EXPECT_EQ(level->getMouseOverObject(), nullptr);
    // The task uses the release, so up() is handled without any script or group callback, and a
    // stays unlit.
    EXPECT_TRUE(up(10, 10));
    EXPECT_EQ(calls(), "t click 10 10");
    EXPECT_EQ(a->getHighlightState(), 0);
    // A message without its payload is not handled.
    EXPECT_FALSE(level->onMouseLeftUp(nullptr));
    EXPECT_FALSE(level->onKeyDown(nullptr));
}

TEST_F(LevelInputTest, EnterAndSpaceClickNowhereInStoryModeOnly) {
    struct Row {
        int key, storyDepth;
        const char* calls;
    };
    // In story mode, Return and Space reach the tasks as a click at (−9999, −9999), followed by
    // the script's onMouseUp with nil. Escape does nothing, and at depth 0 neither key does
    // anything.
    const Row rows[] = {
        {KeyCode::Return, 1, "t click -9999 -9999, level onMouseUp nil"},
        {KeyCode::Space, 2, "t click -9999 -9999, level onMouseUp nil"},
        {KeyCode::Escape, 1, ""},
        {KeyCode::Return, 0, ""},
        {KeyCode::Space, 0, ""},
    };
    scriptCallbacks();
    tasks->running = {std::make_shared<FakeTask>("t")};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        // Each row sets its own depth, since the previous row's depth is still in effect.
        level->setStoryDepth(row.storyDepth);
        KeyboardMessageData key(0, row.key, false, 0, row.key);
        EXPECT_FALSE(level->onKeyDown(&key));
        EXPECT_EQ(calls(), row.calls);
    }
}

// --- input enabled ---------------------------------------------------------------------------------

TEST_F(LevelInputTest, InputIsEnabledUnderTheKnownDialogsAndUnderAHintWhilePaused) {
    struct Row {
        std::vector<const char*> dialogs;
        bool paused, story, enabled;
    };
    // With no dialogs, input is on unless the level is paused or in story mode. A hint allows it
    // while paused, but not in story mode. quests, inventory and shift_close allow it only
    // unpaused. menu or an unnamed dialog blocks it, even next to a hint.
    const Row rows[] = {
        {{}, false, false, true},
        {{}, true, false, false},
        {{}, false, true, false},
        {{"DIALOG_HINT"}, true, false, true},
        {{"DIALOG_HINT"}, false, true, false},
        {{"quests"}, true, false, false},
        {{"quests", "inventory", "shift_close"}, false, false, true},
        {{"DIALOG_HINT", "menu"}, false, false, false},
        {{"menu"}, false, false, false},
        {{""}, false, false, false},
    };
    Scene* scene = app.openScene();
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.dialogs) + (row.paused ? " paused" : "") + (row.story ? " story" : ""));
        // The dialogs are cleared before each row, so only the row's own dialogs count.
        scene->removeAllDialogs();
        for (const char* name : row.dialogs) {
            SmartPtr<Dialog> dialog(new Dialog());
            dialog->setName(name);
            scene->addDialog(dialog);
        }
        level->setSuspended(row.paused);
        level->setStoryDepth(row.story ? 1 : 0);
        EXPECT_EQ(level->isInputEnabled(), row.enabled);
        // The Lua field inputEnabled is expected to give the same answer.
        EXPECT_EQ(run("return level.inputEnabled").toBool(), row.enabled);
    }
}

// --- selection -------------------------------------------------------------------------------------

TEST_F(LevelInputTest, DeselectingAndClearingTheSelectionReachTheWholeGroup) {
    PickableObject* a = add(new PickableObject("a", 0, 0, 50, 50));
    PickableObject* b = add(new PickableObject("b", 100, 0, 50, 50));
    join({a, b});
    // With nothing selected, neither call changes any object.
    level->deselectObject();
    level->clearSelectedObject();
    EXPECT_TRUE(a->isSelected()) << "nothing without a selected object";

    level->setSelectedObject(b);
    EXPECT_TRUE(run("return level.selectedObject.name == 'b'").toBool());
    // Deselecting b also deselects a, because they share a group.
    level->deselectObject();
    EXPECT_EQ(level->getSelectedObject(), nullptr);
    EXPECT_FALSE(a->isSelected());
    EXPECT_FALSE(b->isSelected());

    a->setSelected(true);
    b->setSelected(true);
    a->setClickable(false);
    b->setClickable(false);
    // Clearing the selection also makes both members clickable again and deselects both.
    level->setSelectedObject(b);
    level->clearSelectedObject();
    EXPECT_EQ(level->getSelectedObject(), nullptr);
    EXPECT_TRUE(a->getClickableFlag() && b->getClickableFlag());
    EXPECT_FALSE(a->isSelected() || b->isSelected());
}

// --- walking checks --------------------------------------------------------------------------------

TEST_F(LevelInputTest, WalkingChecksSearchTheGridFromTheStartToTheRoundedDestination) {
    level->setGridPathTuringPenalty(7);
    auto canWalk = [&](const char* from, const char* to) {
        return run(std::string("return level:canWalkFromTo(") + from + ", " + to + ")").toBool();
    };

    // Without a grid, no walk is found.
    EXPECT_FALSE(canWalk("{x = 1, y = 1}", "{x = 55, y = 55}")) << "no grid";

    // Cells 10 units wide; the blocked wall down column 2 stops nothing:
    // the walking checks respect no blocking.
    SmartPtr<Grid> grid(new Grid());
    grid->resize(10, 10, 10, 10);
    // Each of the ten rows is "0,0,1", so the cell in column 2 of every row is blocked, as checked
    // at row 9 below.
    grid->loadRows(run("local rows = {} for i = 1, 10 do rows[i] = '0,0,1' end return rows"));
    level->setGrid(grid.get());
    ASSERT_EQ(grid->getNode(2, 9)->flags, kCellBlocked);
    // Each row lists a start point, a destination and whether a walk is found.
    struct Row {
        const char *from, *to;
        bool found;
    };
    // The destination rounds halves to even: 8.5 stays in the first cell,
    // 9.5 reaches the second.
    const Row rows[] = {
        {"{x = 1.5, y = 2.5}", "{x = 32.5, y = 43.5}", true},
        {"{x = 1, y = 1}", "{x = 8.4, y = 9.4}", false},
        {"{x = 1, y = 1}", "{x = 8.5, y = 2}", false},
        {"{x = 1, y = 1}", "{x = 9.5, y = 2}", true},
        {"{x = 1, y = 1}", "{x = 500, y = 500}", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.to);
        EXPECT_EQ(canWalk(row.from, row.to), row.found);
    }

    EXPECT_TRUE(run("return level:canWalkTo({x = 1, y = 1})").toBool()) << "no resident spot";
    // With a resident spot at (35, 5), the walk starts from cell (3, 0), so (38, 8) in that same
    // cell is not found while (1, 1) is.
    run("level.residentSpot = {x = 35, y = 5}");
    EXPECT_FALSE(run("return level:canWalkTo({x = 38, y = 8})").toBool()) << "the walk starts at the spot";
    EXPECT_TRUE(run("return level:canWalkTo({x = 1, y = 1})").toBool());
}

}  // namespace
