#pragma once
// Kesh::Modifier: the engine's unit of timed action on a node. A modifier
// does its own work every pass until it has finished; then its children run,
// side by side, with the part of the frame time it did not use. Chains are
// built with atEnd (after this one), parallel branches with also (beside
// this one); groups (ModifierGroup) run several members together. Every
// tree hangs under the application's animation tree, which the update task
// ticks once per frame and the purge task sweeps.
//
// Ownership: a modifier is held by its parent's list (children, or a
// group's members) or by whoever made it; parent, root and client are weak.
//
// Time is integer milliseconds. update answers the milliseconds it did not
// use (0..dt) once its work is over, or a negative value while it goes on.

#include <functional>
#include <memory>
#include <vector>

#include "core/kesh_vector.h"
#include "script/lua_object.h"
#include "script/lua_var.h"
#include "core/object_model.h"
#include "core/utf8string.h"

namespace Kesh {

class GameNode;
class LuaState;
class Modifier;

using ModifierPtr = std::shared_ptr<Modifier>;
using ModifierList = KeshVector<ModifierPtr>;

class Modifier : public BaseObject, public LuaObject, public ToStringable {
public:
    // Bits of status.
    static constexpr unsigned kStarted = 1;
    static constexpr unsigned kDone = 2;
    // The value of options that asks the sweep to remove the client node
    // together with the modifier.
    static constexpr unsigned kRemoveClientNode = 1;
    // Child lists nested deeper than this are not run in a pass.
    static constexpr int kMaxNesting = 512;

    Modifier();
    ~Modifier() override;
    Modifier(const Modifier&) = delete;
    Modifier& operator=(const Modifier&) = delete;

    // --- the kinds' operations ---------------------------------------------
    // Own work for dt milliseconds: the milliseconds left over once the work
    // is over, negative while it goes on. The base calls the script onTick.
    virtual int update(int dt);
    // Runs the children with the time this modifier left over.
    virtual int tickChildren(int dt, int pass);
    // Whether its children may run: obsolete or done.
    virtual bool isFinished() const;
    virtual void setObsolete(bool value);
    virtual void setClient(GameNode* node);
    virtual void clearClient();
    // Marks the client node obsolete (the node purge then removes it).
    virtual void removeClientNode();
    // Called once before the first update: takes the inherited client when
    // it has none of its own.
    virtual void start();
    // Ends the own work (the kinds jump to their end state).
    virtual void finish();
    virtual bool hasContents() const { return false; }
    // Whether the sweep may drop it: the done bit.
    virtual bool isDone() const;
    // Cancels every modifier of this subtree (this one, its children and
    // a group's members, however deep) that holds node: each lets it go
    // through releaseNode, this one first. The node's own list of the
    // modifiers that hold it is what is searched, not the subtree.
    void removeModifiersOf(GameNode* node);
    // Lets go of node wherever this modifier (not its children) holds it,
    // and ends when it worked on it. The kinds that hold further nodes
    // check those first, then call this.
    virtual void releaseNode(GameNode* node);
    // The client of the nearest enclosing group that has a live one.
    virtual SmartPtr<GameNode> getInheritedClient();
    // atEnd for a plain modifier; a group takes m as a member.
    virtual ModifierPtr add(const ModifierPtr& m);
    // add, then answers this modifier, so that calls can be strung together.
    virtual ModifierPtr addChained(const ModifierPtr& m);
    // The first group or root of that name in this subtree.
    virtual ModifierPtr findGroup(const utf8string& name);
    // Takes m out of the list and puts m's own children in its place.
    virtual bool removeChild(Modifier* m);
    // Inserts m right after `after`; nothing when `after` is not listed.
    virtual void insertChildAfter(Modifier* after, const ModifierPtr& m);

    // --- the tree ------------------------------------------------------------
    // Appends m to the children (it runs after this one's own work).
    ModifierPtr atEnd(const ModifierPtr& m);
    // Places m right after this modifier in its parent's list (it runs
    // beside this one). Without a parent m is placed nowhere.
    ModifierPtr also(const ModifierPtr& m);
    ModifierPtr atEndGroup(const utf8string& name);
    ModifierPtr addGroup(const utf8string& name);
    ModifierPtr alsoGroup(const utf8string& name);
    // Leaves the parent (the children move into its place there) and drops
    // the children.
    void detach();
    // Marks every descendant reached through the children obsolete.
    void cancelDescendants();
    void setRootRecursive(const ModifierPtr& root);

    // The lists a walk (walkBelow) goes through below a modifier, and the
    // answer that ends the walk.
    static constexpr unsigned kWalkChildren = 1;
    static constexpr unsigned kWalkMembers = 2;
    static constexpr unsigned kWalkEnd = 4;
    // Walks the modifiers below top (through the lists of top that `lists`
    // names), depth first in their lists' order, a group's members before
    // its children: enter is called as the walk reaches each and answers
    // which of its lists to walk below it (kWalkEnd ends the whole walk),
    // leave (when given) once the walk below it is over. Each list is taken
    // as it stands when the walk comes to it. The walk keeps a stack of its
    // own: a tree of any depth (a chain of many steps) nests no calls.
    static void walkBelow(Modifier* top, unsigned lists, const std::function<unsigned(Modifier*)>& enter,
                          const std::function<void(const ModifierPtr&)>& leave = {});

    // One pass over a list: each member gets dt; the smallest leftover of
    // the members, or -1 while any of them still runs.
    static int tickList(const ModifierList& list, int dt, int pass);
    // The depth of child-list ticks in progress, shared by every tree.
    static int& nestingDepth();

    // --- accessors -------------------------------------------------------
    ModifierPtr getParent() const { return parent_.lock(); }
    // The live root, else the application's animation tree.
    ModifierPtr getRoot() const;
    // The client node while it lives.
    SmartPtr<GameNode> getTarget() const;
    GameNode* getClientUnchecked() const { return client_.getUnchecked(); }
    const utf8string& getName() const { return name_; }
    void setName(const utf8string& name) { name_ = name; }
    bool hasChildren() const { return !children_.empty(); }
    const ModifierList& getChildren() const { return children_; }
    ModifierPtr getChild(int index) const;
    void setOnTick(const LuaVar& callback);
    const LuaVar& getOnTick() const { return onTick_; }
    unsigned getStatus() const { return status_; }
    void setStatus(unsigned bits) { status_ |= bits; }
    void clearStatus(unsigned bits) { status_ &= ~bits; }
    bool isObsolete() const { return obsolete_; }
    bool isPaused() const { return paused_; }
    void setPaused(bool value) { paused_ = value; }
    unsigned getOptions() const { return options_; }
    void setOptions(unsigned value) { options_ = value; }
    int getPassStamp() const { return passStamp_; }

    // A shared pointer to this modifier (empty when nothing holds it so).
    ModifierPtr self() { return sharedFromThisAs<Modifier>(); }

    // --- script side ---------------------------------------------------------
    // Reads "client", "name" and "onTick" after the base setup.
    void setup(const LuaVar& table) override;
    // Turns a script value into a modifier: a modifier's own table gives
    // that modifier, a table with a "class" the object made from it, a
    // callable a plain modifier running it as onTick, anything else a wait
    // of 0 ms. Never empty.
    static ModifierPtr createFromLua(const LuaVar& value);
    // Registers the Lua class "Modifier" (on "LuaObject") and its members.
    static void registerLuaClass(LuaState* state);

protected:
    // Takes m out of this modifier's lists as it is, children included (a
    // move carries the whole subtree along). False when m is not listed.
    virtual bool takeOut(Modifier* m);
    // The common end of attaching m to one of this modifier's lists.
    void adopt(const ModifierPtr& m);
    // Takes m out of its current parent's lists, if it has a parent.
    static void leaveParent(Modifier* m);
    // Whether attaching m to holder's lists would make a cycle: m is holder
    // or one of the modifiers it hangs below.
    static bool wouldHoldAncestor(const Modifier* holder, const Modifier* m);
    // Joins the roots of this modifier and m.
    void shareRoot(const ModifierPtr& m);
    static int indexIn(const ModifierList& list, const Modifier* m);
    // Takes m out of the list, putting m's children in its place (their
    // parent becomes newParent).
    static bool removeFromList(ModifierList& list, Modifier* m, Modifier* newParent);
    // Takes m out of the list as it is.
    static bool takeOutOf(ModifierList& list, Modifier* m);
    // Lists node among the nodes this modifier holds, and this modifier
    // among the node's (once each). Every reference a kind keeps to a node
    // goes through here, so that releaseNode reaches it.
    void linkNode(GameNode* node);
    // The nodes a modifier links are unlinked when either end goes: the
    // node's destructor calls this for its list.
    static void unlinkNode(GameNode* node);
    // Empties a list of owner's, releasing its members: those it held hang
    // nowhere now.
    static void dropList(ModifierList& list, const Modifier* owner);
    // Empties a list of owner's that goes with it: the members nothing else
    // holds go too, and so do the lists below them, one modifier after
    // another (the last found first), not each inside its holder's
    // destructor, so that a chain of any length is freed without nesting.
    static void freeList(ModifierList& list, const Modifier* owner);
    // Clears the holder and the parent of the members of a list of owner's
    // that lets them go (a parent is always one whose list holds it).
    static void forgetHolder(const ModifierList& list, const Modifier* owner);
    // Inserts m right after `after` in owner's list; false when `after` is
    // not listed.
    static bool insertIntoList(ModifierList& list, Modifier* after, const ModifierPtr& m, Modifier* owner);

    utf8string name_;
    WeakRef<GameNode> client_;
    unsigned options_ = 0;
    unsigned status_ = 0;
    int passStamp_ = -1;
    bool obsolete_ = false;
    bool paused_ = false;
    std::weak_ptr<Modifier> root_;
    std::weak_ptr<Modifier> parent_;
    ModifierList children_;
    LuaVar onTick_;

private:
    // The nodes linked by linkNode, each of which lists this modifier.
    std::vector<GameNode*> nodeLinks_;
    // The modifier whose children or members hold this one, null when no
    // list does (the parent link may outlive that, and is empty under a
    // parent that nothing shares).
    Modifier* holder_ = nullptr;

    friend class ModifierGroup;
};

// A named root: done from the start, so its children run on every pass,
// and never dropped by the sweep. Removing it removes everything below it.
class ModifierRoot : public Modifier {
public:
    explicit ModifierRoot(const utf8string& name = utf8string());
    static std::shared_ptr<ModifierRoot> create(const utf8string& name);

    bool isDone() const override { return false; }
    ModifierPtr findGroup(const utf8string& name) override;
    void setObsolete(bool value) override;

    // Registers the Lua class "ModifierRoot" on "Modifier".
    static void registerLuaClass(LuaState* state);
};

}  // namespace Kesh
