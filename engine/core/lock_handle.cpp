/*
 * Implements LockHandle's moves, acquire and release. Acquire and move-assignment release the
 * current lock first, so a handle never holds two locks. A moved-from handle ends unheld, so its
 * destructor unlocks nothing.
 */
#include "core/lock_handle.h"

namespace Kesh {

LockHandle::LockHandle(LockHandle&& other) noexcept
    : lockable_(std::move(other.lockable_)), flags_(other.flags_), held_(other.held_) {
    other.flags_ = 0;
    other.held_ = false;
}

LockHandle& LockHandle::operator=(LockHandle&& other) noexcept {
    if (this != &other) {
        release();
        lockable_ = std::move(other.lockable_);
        flags_ = other.flags_;
        held_ = other.held_;
        other.flags_ = 0;
        other.held_ = false;
    }
    return *this;
}

void LockHandle::acquire(std::shared_ptr<Lockable> lockable, int flags) {
    release();
    lockable_ = std::move(lockable);
    flags_ = flags;
    // With no lockable the handle counts as held; a refused lock leaves it unheld.
    held_ = !lockable_ || lockable_->lock(flags);
}

void LockHandle::release() {
    if (held_ && lockable_) lockable_->unlock();
    held_ = false;
    flags_ = 0;
    lockable_.reset();
}

}  // namespace Kesh
