#pragma once
// Kesh::AnimTree: the application's root of every modifier, named
// "Animation Tree". Besides being the root it keeps the state with which
// node animations are built in sequence or in simultaneous blocks (the
// insertion point), finds, pauses, cancels and completes animations by name,
// sweeps finished modifiers, and gives scripts these operations in the
// engine table "Kesh" and its sub-table "anim".

#include "modifiers/modifier.h"
#include "nodes/animation_tree.h"

namespace Kesh {

class AnimTree : public ModifierRoot, public iAnimationTree {
public:
    AnimTree();
    ~AnimTree() override;

    // --- building node animations ------------------------------------------
    // A new group of that name under root becomes the insertion point.
    ModifierPtr beginAnimation(const ModifierPtr& root, const utf8string& name);
    void setCurrent(const ModifierPtr& m) { insertionPoint = m; }
    // Gives m the node as client and adds it at the insertion point (under
    // the tree itself when there is none, so that it runs), or, inside a
    // simultaneous block, beside the block's last member. Answers m.
    ModifierPtr addModifier(GameNode* node, const ModifierPtr& m, int duration);
    void beginSimultaneous();
    // Ends the block with a wait as long as its longest member, placed
    // beside the block's members; the wait becomes the insertion point.
    void endSimultaneous(GameNode* node);

    // --- animations by name --------------------------------------------------
    // The first group or root of that name in the application's tree.
    static ModifierPtr findAnimation(const utf8string& name);
    // Removes the first animation of that name.
    static void cancelAnimation(const utf8string& name);
    // Removes every animation of that name.
    static void cancelAnimations(const utf8string& name);
    // Brings everything below m to its end state at once (m itself is not
    // finished).
    void completeAnimation(Modifier* m);

    // Detaches the finished modifiers below m, depth first.
    static void purgeModifiers(Modifier* m);

    void runPass(int dt) override;
    void sweep() override;

    // Registers the Lua class "AnimTree" (on "ModifierRoot") and the
    // script functions.
    static void registerLuaClass(LuaState* state);
    static void bindLuaApi(LuaState* state);
    // The node methods that work on the application's tree:
    // "cancelAnimations", "removeAllModifiers", "beginSimultaneousAnimation"
    // and "endSimultaneousAnimation" of the class "GameNode".
    static void bindNodeMethods(LuaState* state);
    // "anim.animation" and the node method "beginAnimation" as they are
    // without a scene manager: there is no current scene, so both answer
    // nothing. The scene manager binds its own while it exists.
    static void bindSceneFunctionsWithoutScenes(LuaState* state);

    int passCounter = 0;
    ModifierPtr insertionPoint;
    bool simultaneous = false;
    ModifierPtr lastBlockMember;
    int blockDuration = 0;

private:
    // Adds m at the insertion point, or under the tree itself where there
    // is none.
    ModifierPtr placeUnderInsertionPoint(const ModifierPtr& m);
};

}  // namespace Kesh
