/*
 * Implements the out-of-line parts of the object model: releasing weak blocks, the intrusive
 * count's last release, demangled type names and the two lock kinds. A RefCount's destructor marks
 * its weak block dead and drops the object's own count on it. Weak references that outlive the
 * object then see it gone, and the last of them frees the block.
 */
#include "core/object_model.h"

#include <cxxabi.h>

#include <cstdlib>
#include <cstring>

namespace Kesh {

void releaseWeakBlock(WeakBlock* block) {
    if (block && --block->refs <= 0) delete block;
}

// ---------------------------------------------------------------- RefCount

RefCount::~RefCount() {
    if (weakBlock_) {
        weakBlock_->dead = 1;
        WeakBlock* block = weakBlock_;
        weakBlock_ = nullptr;
        releaseWeakBlock(block);
    }
}

void RefCount::releaseLast() {
    if (refs_ <= 0) return;  // unbalanced release: nothing left to drop
    // destroying_ blocks a second delete when holds taken and dropped by the destructors bring the
    // count to zero again.
    if (--refs_ == 0 && !destroying_) {
        destroying_ = true;
        delete this;
    }
}

WeakBlock* RefCount::getWeakBlock() {
    if (!weakBlock_) weakBlock_ = new WeakBlock;
    return weakBlock_;
}

// ---------------------------------------------------------------- names

utf8string getTypeName(const std::type_info& type) {
    const char* raw = type.name();
    int status = 0;
    // __cxa_demangle returns malloc'd memory, freed below; on failure the raw name is used, and
    // freeing null does nothing.
    char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    const char* name = (status == 0 && demangled) ? demangled : raw;
    if (std::strncmp(name, "class ", 6) == 0) name += 6;
    if (std::strncmp(name, "Kesh::", 6) == 0) name += 6;
    utf8string result(name);
    std::free(demangled);
    return result;
}

utf8string ToStringable::toString() const {
    const utf8string tag = pointerToText(static_cast<const ToStringable*>(this));
    return utf8string::format("%s %s", getTypeName(*this).c_str(), tag.c_str());
}

// ---------------------------------------------------------------- locks

MutexWin32::MutexWin32(const utf8string& name) : name_(name) {}

MutexWin32::~MutexWin32() = default;

bool MutexWin32::lock() {
    section_.lock();
    owner_.store(std::this_thread::get_id());
    ++lockDepth_;
    return true;
}

bool MutexWin32::unlock() {
    // The depth check stops a thread from unlocking more times than it locked.
    if (owner_.load() != std::this_thread::get_id() || lockDepth_.load() <= 0) return false;
    if (--lockDepth_ == 0) owner_.store(std::thread::id());
    section_.unlock();
    return true;
}

ScopedLock::ScopedLock(Mutex* mutex) : mutex_(mutex) {
    if (mutex_) mutex_->lock();
}

void ScopedLock::release() {
    // Clearing first makes a later release, such as the destructor's after an explicit one, do
    // nothing.
    Mutex* mutex = mutex_;
    mutex_ = nullptr;
    if (mutex) mutex->unlock();
}

bool Lockable::lock(int flags) {
    if (flags == 0) return false;
    if (lockCount_ <= 0) {
        if (!onLock(flags)) return false;
        lockCount_ = 1;
        lockFlags_ = flags;
        return true;
    }
    // Example: an outermost lock with flags 1 refuses a nested lock with flags 2; an outermost
    // write lock accepts both.
    if ((flags & kWrite) && !(lockFlags_ & kWrite)) return false;
    ++lockCount_;
    return true;
}

bool Lockable::unlock() {
    if (lockCount_ > 0 && --lockCount_ == 0) return onUnlock();
    return true;
}

bool Lockable::onLock(int) {
    return true;
}

bool Lockable::onUnlock() {
    return true;
}

}  // namespace Kesh
