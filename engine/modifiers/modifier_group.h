#pragma once
// Kesh::ModifierGroup: a named modifier whose members run side by side and
// whose children run once every member has finished, with the time the last
// one left over. A group is done when it has no members left, so the sweep
// drops it after its members. Scenes and the animation tree keep their named
// animations in groups.

#include "modifiers/modifier.h"

namespace Kesh {

class ModifierGroup : public Modifier {
public:
    explicit ModifierGroup(const utf8string& name = utf8string());
    ~ModifierGroup() override;

    // Members first; the children only once the members are all finished.
    int tickChildren(int dt, int pass) override;
    // A group never holds its children back by itself.
    bool isFinished() const override { return true; }
    bool hasContents() const override { return !members_.empty(); }
    bool isDone() const override { return members_.empty(); }
    // Its own live client first, then the enclosing groups'.
    SmartPtr<GameNode> getInheritedClient() override;
    // Makes m a member.
    ModifierPtr add(const ModifierPtr& m) override;
    ModifierPtr findGroup(const utf8string& name) override;
    bool removeChild(Modifier* m) override;
    void insertChildAfter(Modifier* after, const ModifierPtr& m) override;

    // Releases every member.
    void removeContents();
    // The member at a zero-based index; empty outside the list.
    ModifierPtr getContent(int index) const;
    const ModifierList& getMembers() const { return members_; }

    // Registers the Lua class "ModifierGroup" on "Modifier".
    static void registerLuaClass(LuaState* state);

protected:
    bool takeOut(Modifier* m) override;

    ModifierList members_;

    friend class Modifier;
};

}  // namespace Kesh
