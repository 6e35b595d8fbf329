#pragma once
// What the modifier tests share: a node with draw settings, and a modifier
// kind for the timing tests: it logs every start and update
// ("name:start", "name:<dt>") and works like a wait of a given length, so
// its leftover time is known.

#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "graphics/graphics_settings.h"
#include "modifiers/modifier.h"
#include "modifiers/modifier_delay.h"
#include "modifiers/modifier_group.h"
#include "nodes/game_node.h"

namespace ModifierTest {

constexpr float kPi = std::numbers::pi_v<float>;

// A node with draw settings, as a drawable node has.
class DrawnNode : public Kesh::GameNode, public Kesh::GraphicsSettings {};

using Log = std::vector<std::string>;

class Probe : public Kesh::ModifierDelay {
public:
    // duration < 0: never ends by itself.
    Probe(const std::string& name, int duration, Log& log)
        : ModifierDelay(duration < 0 ? 0 : duration), endless(duration < 0), log_(log) {
        setName(name.c_str());
    }
    void start() override {
        log_.push_back(std::string(getName().c_str()) + ":start");
        ModifierDelay::start();
        if (finishInStart) finish();
    }
    int update(int dt) override {
        log_.push_back(std::string(getName().c_str()) + ":" + std::to_string(dt));
        if (hook) hook();
        return endless ? -1 : ModifierDelay::update(dt);
    }
    void finish() override {
        log_.push_back(std::string(getName().c_str()) + ":finish");
        ModifierDelay::finish();
    }

    bool endless;
    std::function<void()> hook;
    bool finishInStart = false;

private:
    Log& log_;
};

inline std::shared_ptr<Probe> probe(const std::string& name, int duration, Log& log) {
    return std::make_shared<Probe>(name, duration, log);
}

inline Log take(Log& log) {
    Log out;
    out.swap(log);
    return out;
}

}  // namespace ModifierTest
