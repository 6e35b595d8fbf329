#pragma once
// Modifiers that do one thing at a point of a chain instead of changing a
// value over time: call native code, call a script function, wait while a
// script function answers true, create a child node, send a command to a
// node. The instant kinds finish in their first update and hand on the whole
// frame time, so what follows them runs in the same pass. Each action
// happens at most once, also when finish is called again from outside.

#include <functional>

#include "modifiers/modifier.h"

namespace Kesh {

class ModifierFunction : public Modifier {
public:
    // An empty callback is replaced by one that does nothing.
    explicit ModifierFunction(std::function<void()> callback);
    // With client as its client when given.
    static std::shared_ptr<ModifierFunction> create(std::function<void()> callback, GameNode* client = nullptr);
    static std::shared_ptr<ModifierFunction> create(GameNode* client, std::function<void()> callback);
    // Without a client.
    static std::shared_ptr<ModifierFunction> createDetached(std::function<void()> callback);

    int update(int dt) override;
    void finish() override;

private:
    std::function<void()> callback_;
};

class ModifierLuaFunction : public Modifier {
public:
    // argument may be nil; the function gets it as its one argument.
    ModifierLuaFunction(const LuaVar& argument, const LuaVar& function);

    int update(int dt) override;
    void finish() override;

protected:
    // One call of the function; a failed call gives nil.
    LuaVar callFunction() const;

    LuaVar argument_;
    LuaVar function_;
};

// Runs while its function answers true in the script's sense (anything but
// nil and false); ends on the first other answer. Finishing it from outside
// calls the function one last time.
class ModifierLuaFunctionDelay : public ModifierLuaFunction {
public:
    using ModifierLuaFunction::ModifierLuaFunction;

    int update(int dt) override;
};

// Creates a node from a setup table (its "class" names the class) and adds
// it under the client when it is a sprite; anything else is released again.
class ModifierLuaNewChild : public Modifier {
public:
    explicit ModifierLuaNewChild(const LuaVar& description);

    int update(int dt) override;
    void finish() override;

    // Whether a created node may join the client; sprites (and their
    // subclasses) may.
    static bool acceptsChild(GameNode* node);

private:
    LuaVar description_;
};

// Sends a command to the client node (handleCommand with the sender), then
// holds neither of them.
class ModifierSendCommand : public Modifier {
public:
    ModifierSendCommand(const utf8string& command, GameNode* sender);

    int update(int dt) override;
    void finish() override;

    GameNode* getSenderUnchecked() const { return sender_.getUnchecked(); }

private:
    WeakRef<GameNode> sender_;
    utf8string command_;
};

// Shows, hides or toggles its client once, in its first update.
class ModifierVisible : public Modifier {
public:
    enum Mode { Hide = 0, Show = 1, Toggle = 2 };
    // Any mode other than Hide and Show toggles.
    explicit ModifierVisible(int mode);

    int update(int dt) override;
    void finish() override;

private:
    int mode_;
};

// Hides (mode 0), shows (1) or toggles (2) node once, node its client.
std::shared_ptr<ModifierVisible> makeModifierVisible(GameNode* node, int mode);

}  // namespace Kesh
