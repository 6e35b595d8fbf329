#pragma once
// The small bases every engine and game class is built from: the root
// interface, objects shared through shared pointers, the intrusive count of
// scene nodes with its smart and weak pointers, printable descriptions, and
// the two kinds of lock.
//
// Everything here is used from the main thread only (except the mutex), so
// the counts are plain integers.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <typeinfo>
#include <utility>

#include "core/utf8string.h"

namespace Kesh {

// The root of the class tree.
class Interface {
public:
    virtual ~Interface() = default;
};

// The base of objects shared through shared pointers.
class BaseObject : public Interface, public std::enable_shared_from_this<BaseObject> {
public:
    // A shared pointer that shares the existing ownership; empty when no
    // shared pointer owns the object (not yet, or no longer while it is
    // being destroyed).
    std::shared_ptr<BaseObject> sharedFromThis() { return weak_from_this().lock(); }
    std::shared_ptr<const BaseObject> sharedFromThis() const { return weak_from_this().lock(); }

    // The same, cast to a class of the object; empty when not of that class.
    template <typename T>
    std::shared_ptr<T> sharedFromThisAs() { return std::dynamic_pointer_cast<T>(sharedFromThis()); }
    template <typename T>
    std::shared_ptr<const T> sharedFromThisAs() const { return std::dynamic_pointer_cast<const T>(sharedFromThis()); }
};

// The record shared by a counted object and the weak references to it.
// refs: the object's own hold plus one per weak reference; dead: set once
// the object's destructor has run. Whoever drops the last count frees it.
struct WeakBlock {
    int refs = 1;
    int dead = 0;
};

// Drops one count of a weak block, freeing it at 0. Null is ignored.
void releaseWeakBlock(WeakBlock* block);

// The intrusive reference count of scene nodes. A base of its own, carried
// beside the node's other bases.
class RefCount {
public:
    RefCount() = default;
    // A copy of an object is a new object: it starts with its own count.
    RefCount(const RefCount&) {}
    RefCount& operator=(const RefCount&) { return *this; }
    virtual ~RefCount();

    // The counts are inline and not virtual: every hold of a node (the
    // frame walk holds each node while it ticks) takes and drops one.
    void addRef() { ++refs_; }
    // Drops one reference; the last one deletes the object.
    void release() {
        if (refs_ > 1)
            --refs_;
        else
            releaseLast();
    }
    bool isUnreferenced() const { return refs_ <= 0 || destroying_; }
    // The weak block, created on first use with the object's own count.
    WeakBlock* getWeakBlock();

    int getRefCount() const { return refs_; }

private:
    // release with at most one reference left.
    void releaseLast();

    int refs_ = 0;
    WeakBlock* weakBlock_ = nullptr;
    // Set while release deletes the object, so that references taken and
    // dropped by its destructors can't delete it a second time.
    bool destroying_ = false;
};

namespace detail {
template <typename T>
RefCount* countOf(T* p) {
    return const_cast<RefCount*>(static_cast<const RefCount*>(p));
}
}  // namespace detail

// An intrusive pointer: owns one strong reference while it holds an object.
template <typename T>
class SmartPtr {
public:
    using element_type = T;

    SmartPtr() = default;
    SmartPtr(std::nullptr_t) {}  // NOLINT: implicit on purpose
    SmartPtr(T* p) : p_(p) {     // NOLINT: implicit on purpose
        if (p_) detail::countOf(p_)->addRef();
    }
    SmartPtr(const SmartPtr& other) : SmartPtr(other.p_) {}
    SmartPtr(SmartPtr&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    SmartPtr(const SmartPtr<U>& other) : SmartPtr(static_cast<T*>(other.get())) {}  // NOLINT
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    SmartPtr(SmartPtr<U>&& other) noexcept : p_(other.detach()) {}  // NOLINT
    ~SmartPtr() { reset(); }

    // Takes the new reference before dropping the old one, so assigning the
    // pointer already held is harmless.
    SmartPtr& operator=(T* p) {
        if (p) detail::countOf(p)->addRef();
        T* old = p_;
        p_ = p;
        if (old) detail::countOf(old)->release();
        return *this;
    }
    SmartPtr& operator=(const SmartPtr& other) { return *this = other.p_; }
    SmartPtr& operator=(SmartPtr&& other) noexcept {
        if (this != &other) {
            T* old = p_;
            p_ = other.p_;
            other.p_ = nullptr;
            if (old) detail::countOf(old)->release();
        }
        return *this;
    }
    SmartPtr& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    // Clears the pointer before releasing, so the pointee's destructor sees
    // this pointer empty.
    void reset() {
        T* old = p_;
        p_ = nullptr;
        if (old) detail::countOf(old)->release();
    }

    // Hands the pointer and its reference to the caller.
    T* detach() {
        T* p = p_;
        p_ = nullptr;
        return p;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

    template <typename U>
    bool operator==(const SmartPtr<U>& other) const { return p_ == other.get(); }
    bool operator==(const T* p) const { return p_ == p; }
    bool operator==(std::nullptr_t) const { return p_ == nullptr; }
    template <typename U>
    bool operator<(const SmartPtr<U>& other) const { return std::less<const void*>()(p_, other.get()); }

private:
    T* p_ = nullptr;
};

// A weak reference to a counted object: watches it through its weak block
// and never keeps it alive.
template <typename T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* p) { *this = p; }  // NOLINT: implicit on purpose
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    WeakRef(const SmartPtr<U>& p) { *this = static_cast<T*>(p.get()); }  // NOLINT
    WeakRef(const WeakRef& other) : p_(other.p_), block_(other.block_) {
        if (block_) ++block_->refs;
    }
    WeakRef(WeakRef&& other) noexcept : p_(other.p_), block_(other.block_) {
        other.p_ = nullptr;
        other.block_ = nullptr;
    }
    ~WeakRef() { releaseWeakBlock(block_); }

    WeakRef& operator=(T* p) {
        if (!p) {
            reset();
            return *this;
        }
        WeakBlock* block = detail::countOf(p)->getWeakBlock();
        if (block != block_) {
            ++block->refs;
            WeakBlock* old = block_;
            block_ = block;
            releaseWeakBlock(old);
        }
        p_ = p;
        return *this;
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    WeakRef& operator=(const SmartPtr<U>& p) { return *this = static_cast<T*>(p.get()); }
    WeakRef& operator=(const WeakRef& other) {
        if (this != &other) {
            if (other.block_) ++other.block_->refs;
            WeakBlock* old = block_;
            p_ = other.p_;
            block_ = other.block_;
            releaseWeakBlock(old);
        }
        return *this;
    }
    WeakRef& operator=(WeakRef&& other) noexcept {
        if (this != &other) {
            WeakBlock* old = block_;
            p_ = other.p_;
            block_ = other.block_;
            other.p_ = nullptr;
            other.block_ = nullptr;
            releaseWeakBlock(old);
        }
        return *this;
    }
    WeakRef& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    void reset() {
        WeakBlock* old = block_;
        p_ = nullptr;
        block_ = nullptr;
        releaseWeakBlock(old);
    }

    // A new strong reference, or empty when the object is gone, being
    // destroyed, or was never held by a smart pointer.
    SmartPtr<T> lock() const {
        if (!alive()) return SmartPtr<T>();
        return SmartPtr<T>(p_);
    }

    bool alive() const {
        return p_ && block_ && !block_->dead && !detail::countOf(p_)->isUnreferenced();
    }
    bool expired() const { return !alive(); }

    // The watched pointer as stored, without any test; may dangle.
    T* getUnchecked() const { return p_; }
    WeakBlock* getBlock() const { return block_; }

    // Identity of the watched object (valid even after it is gone).
    bool operator==(const WeakRef& other) const { return p_ == other.p_; }
    bool operator==(const T* p) const { return p_ == p; }

private:
    T* p_ = nullptr;
    WeakBlock* block_ = nullptr;
};

// Type-testing casts that retain: a smart pointer of the target class
// holding a new reference, or empty when the object is not of that class.
template <typename To, typename From>
SmartPtr<To> dynamicPointerCast(From* from) {
    return SmartPtr<To>(dynamic_cast<To*>(from));
}
template <typename To, typename From>
SmartPtr<To> dynamicPointerCast(const SmartPtr<From>& from) {
    return SmartPtr<To>(dynamic_cast<To*>(from.get()));
}

// The class name of a type: demangled, with a leading "class " and then a
// leading "Kesh::" removed ("Kesh::Sprite" gives "Sprite").
utf8string getTypeName(const std::type_info& type);
// The class name of an object's dynamic type.
template <typename T>
utf8string getTypeName(const T& object) {
    return getTypeName(typeid(object));
}

// A printable description of an object: its class name and an address tag.
class ToStringable {
public:
    virtual ~ToStringable() = default;
    virtual utf8string toString() const;
};

// The abstract lock.
class Mutex {
public:
    virtual ~Mutex() = default;
    virtual bool unlock() = 0;
    virtual bool lock() = 0;
};

// The engine's recursive critical section: the thread that holds it may
// lock it again; lockDepth counts the nesting.
class MutexWin32 : public Mutex {
public:
    explicit MutexWin32(const utf8string& name = utf8string());
    ~MutexWin32() override;
    MutexWin32(const MutexWin32&) = delete;
    MutexWin32& operator=(const MutexWin32&) = delete;

    bool lock() override;
    // Answers false (and changes nothing) when the calling thread does not
    // hold the lock.
    bool unlock() override;

    int getLockDepth() const { return lockDepth_.load(); }
    const utf8string& getName() const { return name_; }

private:
    std::recursive_mutex section_;
    std::atomic<int> lockDepth_{0};
    std::atomic<std::thread::id> owner_{};
    utf8string name_;
};

// Holds one lock of a mutex from construction until release or destruction.
class ScopedLock {
public:
    explicit ScopedLock(Mutex* mutex);
    explicit ScopedLock(Mutex& mutex) : ScopedLock(&mutex) {}
    ~ScopedLock() { release(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

    void release();

private:
    Mutex* mutex_ = nullptr;
};

// A counted access lock (not a thread lock). Flag 2 marks a lock that may
// change the contents; a nested lock may not ask for it when the outermost
// one lacks it.
class Lockable {
public:
    static constexpr int kRead = 1;
    static constexpr int kWrite = 2;

    virtual ~Lockable() = default;
    virtual bool lock(int flags);
    virtual bool unlock();
    // Run by the outermost lock; answers whether locking succeeded.
    virtual bool onLock(int flags);
    // Run when the last lock is released.
    virtual bool onUnlock();

    int getLockCount() const { return lockCount_; }
    int getLockFlags() const { return lockFlags_; }
    bool isLocked() const { return lockCount_ > 0; }

protected:
    int lockCount_ = 0;
    int lockFlags_ = 0;
};

}  // namespace Kesh

template <typename T>
struct std::hash<Kesh::SmartPtr<T>> {
    size_t operator()(const Kesh::SmartPtr<T>& p) const noexcept { return std::hash<T*>()(p.get()); }
};
