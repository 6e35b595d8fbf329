#pragma once
// Kesh::LockHandle: a lock taken on a shared lockable and held until it is
// released (or the handle goes). A handle acquired without a lockable
// counts as held, so that code holding it behaves the same where nothing
// can be locked.

#include <memory>

#include "core/object_model.h"

namespace Kesh {

class LockHandle {
public:
    LockHandle() = default;
    ~LockHandle() { release(); }
    LockHandle(LockHandle&& other) noexcept;
    LockHandle& operator=(LockHandle&& other) noexcept;
    LockHandle(const LockHandle&) = delete;
    LockHandle& operator=(const LockHandle&) = delete;

    // Releases what the handle held, then locks the lockable with the
    // flags; held when that succeeded or there is no lockable.
    void acquire(std::shared_ptr<Lockable> lockable, int flags);
    // Unlocks the lockable when held; the handle ends empty.
    void release();

    bool isHeld() const { return held_; }
    const std::shared_ptr<Lockable>& getLockable() const { return lockable_; }

private:
    std::shared_ptr<Lockable> lockable_;
    int flags_ = 0;
    bool held_ = false;
};

}  // namespace Kesh
