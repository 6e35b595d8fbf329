#pragma once
// Kesh::KeshVector: the engine's growable array.
//
// Storage comes from the C heap and never shrinks; a vector that needs more
// room grows to at least 16 places and then doubles. Elements are owned:
// appending copy-constructs, removing destroys. When elements shift inside
// the storage (growth, erase, insert) they are moved (move-construct, then
// destroy the source), so smart pointers and strings keep their counts and
// buffers unchanged while they travel.

#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

namespace Kesh {

template <typename T>
class KeshVector {
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    KeshVector() = default;

    // The copy gets exactly as many places as the other has elements.
    KeshVector(const KeshVector& other) {
        if (other.size_ > 0) {
            data_ = allocate(other.size_);
            capacity_ = other.size_;
            for (int i = 0; i < other.size_; ++i) {
                new (data_ + i) T(other.data_[i]);
                ++size_;
            }
        }
    }

    KeshVector(KeshVector&& other) noexcept
        : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
        other.data_ = nullptr;
        other.size_ = 0;
        other.capacity_ = 0;
    }

    ~KeshVector() {
        destroyRange(data_, data_ + size_);
        std::free(data_);
    }

    KeshVector& operator=(const KeshVector& other) {
        if (this != &other) {
            KeshVector copy(other);
            swap(copy);
        }
        return *this;
    }

    KeshVector& operator=(KeshVector&& other) noexcept {
        if (this != &other) {
            KeshVector old(std::move(*this));
            swap(other);
        }
        return *this;
    }

    void swap(KeshVector& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }

    // Access.
    int size() const { return size_; }
    int capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](int i) { return data_[i]; }
    const T& operator[](int i) const { return data_[i]; }
    T& front() { return data_[0]; }
    const T& front() const { return data_[0]; }
    T& back() { return data_[size_ - 1]; }
    const T& back() const { return data_[size_ - 1]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

    // Position of the first element equal to the value, -1 when absent.
    template <typename U>
    int indexOf(const U& value) const {
        for (int i = 0; i < size_; ++i) {
            if (data_[i] == value) return i;
        }
        return -1;
    }
    template <typename U>
    bool contains(const U& value) const { return indexOf(value) >= 0; }

    // Capacity.
    void ensureCapacity(int n) {
        if (capacity_ < n) reserve(grownCapacity(n));
    }

    // Moves the elements into storage of n places. Storage never shrinks:
    // a request at or below the current capacity changes nothing.
    void reserve(int n) {
        if (n <= capacity_) return;
        T* fresh = allocate(n);
        relocate(data_, data_ + size_, fresh);
        std::free(data_);
        data_ = fresh;
        capacity_ = n;
    }

    // Appending.
    T* pushBack(const T& value) {
        if (size_ < capacity_) {
            new (data_ + size_) T(value);
        } else {
            // The value may live in this very storage, which growing frees:
            // take a copy before growing.
            T copy(value);
            ensureCapacity(size_ + 1);
            new (data_ + size_) T(std::move(copy));
        }
        return data_ + size_++;
    }

    T* pushBack(T&& value) {
        if (size_ < capacity_) {
            new (data_ + size_) T(std::move(value));
        } else {
            T moved(std::move(value));
            ensureCapacity(size_ + 1);
            new (data_ + size_) T(std::move(moved));
        }
        return data_ + size_++;
    }

    // Appends unless an equal element is present (pointers compare by
    // identity). Answers whether it appended.
    bool pushUnique(const T& value) {
        if (contains(value)) return false;
        pushBack(value);
        return true;
    }

    // The same for strings, which compare by their bytes.
    bool pushBackUnique(const T& value) { return pushUnique(value); }

    // Appends a value-initialised element (null pointer, empty string, 0).
    T& appendDefault() {
        ensureCapacity(size_ + 1);
        new (data_ + size_) T();
        return data_[size_++];
    }

    // Grows with value-initialised elements or destroys the tail.
    void resize(int n) {
        if (n < 0) n = 0;
        if (n == size_) return;
        if (n > size_) {
            ensureCapacity(n);
            while (size_ < n) {
                new (data_ + size_) T();
                ++size_;
            }
        } else {
            erase(n, size_);
        }
    }

    // Destroys every element; the storage stays.
    void clear() { erase(0, size_); }

    // Removing.
    // Destroys the elements [first, last) and closes the gap; answers first.
    // The vector is whole again before any element's destructor runs, so a
    // destructor that looks at (or changes) this vector sees a sound list.
    int erase(int first, int last) {
        if (first < 0) first = 0;
        if (last > size_) last = size_;
        if (first >= last) return first;
        const int count = last - first;
        if constexpr (std::is_trivially_destructible_v<T>) {
            relocate(data_ + last, data_ + size_, data_ + first);
            size_ -= count;
        } else if (count == 1) {
            T doomed(std::move(data_[first]));
            data_[first].~T();
            relocate(data_ + last, data_ + size_, data_ + first);
            --size_;
        } else {
            T* doomed = allocate(count);
            relocate(data_ + first, data_ + last, doomed);
            relocate(data_ + last, data_ + size_, data_ + first);
            size_ -= count;
            destroyRange(doomed, doomed + count);
            std::free(doomed);
        }
        return first;
    }

    int erase(int position) { return erase(position, position + 1); }

    // Erases the first element equal to the value; nothing when absent.
    template <typename U>
    void remove(const U& value) {
        const int i = indexOf(value);
        if (i >= 0) erase(i);
    }

    void popBack() {
        if (size_ > 0) erase(size_ - 1);
    }

    // Inserting: copies count elements from source into a gap opened at the
    // position; answers the position just after them. The source may lie in
    // this vector. When new storage can't be had nothing changes.
    int insertRange(int position, const T* source, int count) {
        if (position < 0) position = 0;
        if (position > size_) position = size_;
        if (count <= 0) return position;
        if (source + count > data_ && source < data_ + size_) {
            // The source would move under the copy: copy it out first.
            KeshVector copy;
            copy.reserve(count);
            for (int i = 0; i < count; ++i) copy.pushBack(source[i]);
            return insertRange(position, copy.data_, count);
        }
        if (capacity_ < size_ + count) {
            const int newCapacity = grownCapacity(size_ + count);
            T* fresh = allocate(newCapacity);
            int built = 0;
            try {
                for (; built < count; ++built) new (fresh + position + built) T(source[built]);
            } catch (...) {
                destroyRange(fresh + position, fresh + position + built);
                std::free(fresh);
                throw;
            }
            relocate(data_, data_ + position, fresh);
            relocate(data_ + position, data_ + size_, fresh + position + count);
            std::free(data_);
            data_ = fresh;
            capacity_ = newCapacity;
        } else {
            // Open the gap from the back so that no element is overwritten.
            for (int i = size_ - 1; i >= position; --i) {
                new (data_ + i + count) T(std::move(data_[i]));
                data_[i].~T();
            }
            for (int i = 0; i < count; ++i) new (data_ + position + i) T(source[i]);
        }
        size_ += count;
        return position + count;
    }

    int insert(int position, const T& value) {
        if (size_ < capacity_ && !(&value >= data_ && &value < data_ + size_)) {
            return insertRange(position, &value, 1);
        }
        T copy(value);
        return insertRange(position, &copy, 1);
    }

    // Runs the destructors of [first, last) in place, from the front; the
    // places become raw memory (the caller keeps the size right).
    static void destroyRange(T* first, T* last) {
        if constexpr (!std::is_trivially_destructible_v<T>) {
            for (T* p = first; p < last; ++p) p->~T();
        }
    }

private:
    static T* allocate(int n) {
        if (n <= 0) return nullptr;
        void* p = std::malloc(static_cast<size_t>(n) * sizeof(T));
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }

    // The growth rule: at least 16 places, doubled until there are n.
    int grownCapacity(int n) const {
        long long c = capacity_ < 16 ? 16 : capacity_;
        while (c < n) c *= 2;
        if (c > 0x7fffffff) throw std::bad_alloc();
        return static_cast<int>(c);
    }

    // Moves [first, last) to the raw places at out, front to back, leaving
    // the source places raw. out may overlap the source when it lies below.
    static void relocate(T* first, T* last, T* out) {
        for (T* p = first; p < last; ++p, ++out) {
            new (out) T(std::move(*p));
            p->~T();
        }
    }

    T* data_ = nullptr;
    int size_ = 0;
    int capacity_ = 0;
};

}  // namespace Kesh
