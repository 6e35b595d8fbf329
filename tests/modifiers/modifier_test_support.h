#pragma once
// A modifier kind for the timing tests: it logs every start and update
// ("name:start", "name:<dt>") and works like a wait of a given length, so
// its leftover time is known.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modifiers/modifier.h"
#include "modifiers/modifier_delay.h"
#include "modifiers/modifier_group.h"

namespace ModifierTest {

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
