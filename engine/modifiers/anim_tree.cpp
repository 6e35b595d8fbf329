/*
 * AnimTree is the modifier root that the application ticks and sweeps, and the builder behind node
 * animations. Building keeps an insertion point. A modifier added outside a simultaneous block
 * becomes a child of that point, so it runs once the point has finished. Members of a block are
 * placed side by side and closed by a wait, which becomes the new insertion point. addModifier
 * never moves the insertion point itself; beginAnimation, endSimultaneous and setCurrent do. The
 * by-name functions and the Lua bindings work on the application's tree, not on this object.
 */
#include "modifiers/anim_tree.h"
#include "modifiers/node_animation.h"

#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "modifiers/modifier_delay.h"
#include "modifiers/modifier_group.h"
#include "nodes/game_node.h"

namespace Kesh {

AnimTree::AnimTree() : ModifierRoot("Animation Tree") {
    setLuaClass("AnimTree");
    // Constructing a tree installs animateNode as the function GameNode uses to animate.
    GameNode::setAnimateFunction(animateNode);
}

AnimTree::~AnimTree() = default;

ModifierPtr AnimTree::beginAnimation(const ModifierPtr& root, const utf8string& name) {
    if (!root) return ModifierPtr();
    ModifierPtr group = root->addGroup(name);
    insertionPoint = group;
    lastBlockMember.reset();
    return group;
}

ModifierPtr AnimTree::placeUnderInsertionPoint(const ModifierPtr& m) {
    // An insertion point that has left the tree (it finished and was swept)
    // runs nothing any more: then, as without one, m goes under the tree.
    const bool placed = insertionPoint && (insertionPoint->getParent() || dynamic_cast<ModifierRoot*>(insertionPoint.get()));
    return placed ? insertionPoint->add(m) : add(m);
}

ModifierPtr AnimTree::addModifier(GameNode* node, const ModifierPtr& m, int duration) {
    if (!m) return m;
    m->setClient(node);
    if (!simultaneous) {
        placeUnderInsertionPoint(m);
        return m;
    }
    // The first member of a block goes under the insertion point. Each later member is inserted
    // right after the previous one among the same children, so all of them start together.
    if (lastBlockMember)
        lastBlockMember->also(m);
    else
        placeUnderInsertionPoint(m);
    lastBlockMember = m;
    // The block's wait lasts as long as its longest member: members of 300 and 500 give a wait of
    // 500.
    if (duration > blockDuration) blockDuration = duration;
    return m;
}

void AnimTree::beginSimultaneous() {
    lastBlockMember.reset();
    blockDuration = 0;
    simultaneous = true;
}

void AnimTree::endSimultaneous(GameNode* node) {
    ModifierPtr wait = ModifierDelay::create(blockDuration);
    wait->setName("endSimultaneousAnimation");
    wait->setClient(node);
    // Without members, the wait goes beside the insertion point only while that point has a
    // parent; otherwise it goes under the tree itself.
    if (lastBlockMember)
        lastBlockMember->also(wait);
    else if (insertionPoint && insertionPoint->getParent())
        insertionPoint->also(wait);
    else
        add(wait);
    // The wait becomes the insertion point, so whatever is added next starts after the whole
    // block.
    insertionPoint = wait;
    simultaneous = false;
    lastBlockMember.reset();
}

ModifierPtr AnimTree::findAnimation(const utf8string& name) {
    Application* app = Application::instance;
    if (!app || !app->getAnimTree()) return ModifierPtr();
    return app->getAnimTree()->findGroup(name);
}

void AnimTree::cancelAnimation(const utf8string& name) {
    if (ModifierPtr m = findAnimation(name)) m->setObsolete(true);
}

void AnimTree::cancelAnimations(const utf8string& name) {
    // Each removed group is no longer found, so this ends; an animation that
    // ignores being removed ends the search instead of looping on it.
    while (ModifierPtr m = findAnimation(name)) {
        m->setObsolete(true);
        if (!m->isObsolete()) break;
    }
}

void AnimTree::completeAnimation(Modifier* m) {
    if (!m) return;
    // A fresh pass number is taken, and any modifier already stamped with it is left as it is.
    const int pass = ++passCounter;
    walkBelow(m, kWalkMembers | kWalkChildren, [pass](Modifier* x) {
        // Members and children at every depth are finished. tickList then never starts or updates
        // them and passes their time straight to their children.
        if (!(x->getStatus() & kDone) && !x->isObsolete() && x->getPassStamp() != pass) x->finish();
        return kWalkMembers | kWalkChildren;
    });
}

void AnimTree::purgeModifiers(Modifier* m) {
    // Below each modifier first, then the modifier itself.
    walkBelow(
        m, kWalkMembers | kWalkChildren, [](Modifier*) { return kWalkMembers | kWalkChildren; },
        [](const ModifierPtr& x) {
            // leave is never called for m itself, so purging the tree does not detach the tree;
            // sweep does that.
            if (!x->isObsolete() && !x->isDone()) return;
            // Only a modifier that is finished but not cancelled, and has kRemoveClientNode, marks
            // its client node obsolete before it goes.
            if (!x->isObsolete() && (x->getOptions() & Modifier::kRemoveClientNode)) x->removeClientNode();
            // detach splices the modifier's children into its place in its parent's list, so they
            // stay in the tree.
            x->detach();
        });
}

void AnimTree::runPass(int dt) {
    // A paused tree neither ticks nor advances the pass counter.
    if (paused_) return;
    ++passCounter;
    tickChildren(dt, passCounter);
}

void AnimTree::sweep() {
    // The tree holds itself so that detaching it cannot destroy it mid-call.
    ModifierPtr keep = self();
    purgeModifiers(this);
    if (obsolete_ || isDone()) detach();
}

void AnimTree::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<ModifierRoot>(state, "AnimTree", "ModifierRoot");
    bindLuaApi(state);
}

namespace {

AnimTree* applicationTree() {
    Application* app = Application::instance;
    return app ? app->getAnimTree().get() : nullptr;
}

}  // namespace

void AnimTree::bindLuaApi(LuaState* state) {
    if (!state || !state->getInterpreter()) return;
    LuaVar engine = state->getEngineTable();
    // pauseAnimation pauses or resumes the first group of that name.
    setLuaFunction(engine["pauseAnimation"], [](utf8string name, bool paused) {
        if (ModifierPtr m = findAnimation(name)) m->setPaused(paused);
    });
    // cancelAnimation accepts a name or a modifier object; anything else is ignored.
    setLuaFunction(engine["cancelAnimation"], [](LuaVar value) {
        Modifier* m = nullptr;
        if (value.isString())
            cancelAnimation(value.toString());
        else if (value.getCppObject(m) && m)
            m->setObsolete(true);
    });
    setLuaFunction(engine["completeAnimation"], [](LuaVar value) {
        AnimTree* tree = applicationTree();
        if (!tree) return;
        Modifier* m = nullptr;
        if (value.isString()) {
            if (ModifierPtr found = findAnimation(value.toString())) tree->completeAnimation(found.get());
        } else if (value.getCppObject(m) && m) {
            tree->completeAnimation(m);
        }
    });
    setLuaFunction(engine["completeAnimations"], []() {
        if (AnimTree* tree = applicationTree()) tree->completeAnimation(tree);
    });
    LuaTableRef animField = engine["anim"];
    animField.ensureTable();
    LuaVar anim = animField.toLuaVar();
    setLuaFunction(anim["get"], [](utf8string name) -> LuaVar {
        ModifierPtr m = findAnimation(name);
        // anim.get answers the found modifier's Lua table, or nil.
        return m ? m->getLuaTable() : LuaVar();
    });
    bindNodeMethods(state);
    bindSceneFunctionsWithoutScenes(state);
}

void AnimTree::bindSceneFunctionsWithoutScenes(LuaState* state) {
    if (!state || !state->getInterpreter()) return;
    LuaVar anim = state->getEngineTable().get("anim");
    if (anim.isTable()) setLuaFunction(LuaTableRef(anim, LuaVar(state, "animation")), [](LuaVar) { return LuaVar(); });
    LuaVar nodeClass = state->getClass("GameNode");
    if (nodeClass.isTable())
        setLuaFunction(LuaTableRef(nodeClass, LuaVar(state, "beginAnimation")), [](LuaVar, LuaVar) { return LuaVar(); });
}

void AnimTree::bindNodeMethods(LuaState* state) {
    registerLuaClassIfMissing<GameNode>(state, "GameNode");
    LuaClassBinder<GameNode>(state, state->getClass("GameNode"))
        .method("cancelAnimations",
                [](GameNode* self, LuaVar which) {
                    AnimTree* tree = applicationTree();
                    if (!tree) return;
                    // Only a non-string, "all", "tree" or "node" removes the node's modifiers, so
                    // cancelAnimations("walk") does nothing.
                    if (!which.isString() || which == "all" || which == "tree" || which == "node")
                        tree->removeModifiersOf(self);
                })
        .method("removeAllModifiers",
                [](GameNode* self) {
                    if (AnimTree* tree = applicationTree()) tree->removeModifiersOf(self);
                })
        .method("beginSimultaneousAnimation",
                [](GameNode*) {
                    if (AnimTree* tree = applicationTree()) tree->beginSimultaneous();
                })
        .method("endSimultaneousAnimation",
                [](GameNode* self) {
                    if (AnimTree* tree = applicationTree()) tree->endSimultaneous(self);
                })
        // The description animates its "client" (else its "sprite", else
        // this node) for its "duration"; what it builds becomes the
        // insertion point, so the next animation follows it.
        .method("addSequentialAnimation", [](GameNode* self, LuaVar, LuaVar description) {
            AnimTree* tree = applicationTree();
            if (!tree || !description.isTable()) return;
            GameNode* target = nullptr;
            LuaVar named = description.get("client");
            // "client" must hold a C++ object that is a GameNode; otherwise "sprite" is tried,
            // then the calling node.
            if (!(named.toCppObject() && named.getCppObject(target) && target)) {
                named = description.get("sprite");
                if (!(named.toCppObject() && named.getCppObject(target) && target)) target = self;
            }
            int duration = 0;
            // Without a "duration" the duration is 0.
            description.getInt("duration", duration);
            // Only a modifier that animate returns becomes the insertion point.
            if (ModifierPtr m = target->animate(tree, description, duration)) tree->setCurrent(m);
        });
}

}  // namespace Kesh
