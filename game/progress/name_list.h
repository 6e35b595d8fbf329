#pragma once
// NameList: names in the order they came, with a hash set beside the list,
// so that asking whether a name is there costs the same for a list of ten
// names as for one of a hundred thousand.

#include <unordered_set>

#include "core/kesh_vector.h"
#include "core/utf8string.h"

class NameList {
public:
    // Appends the name unless an equal one (byte for byte) is there;
    // whether it was appended.
    bool add(const Kesh::utf8string& name) {
        if (!present_.insert(name).second) return false;
        names_.pushBack(name);
        return true;
    }
    // Appends the name even when an equal one is there.
    void append(const Kesh::utf8string& name) {
        present_.insert(name);
        names_.pushBack(name);
    }
    bool contains(const Kesh::utf8string& name) const { return present_.count(name) != 0; }

    int size() const { return names_.size(); }
    const Kesh::utf8string* begin() const { return names_.begin(); }
    const Kesh::utf8string* end() const { return names_.end(); }
    const Kesh::utf8string& operator[](int i) const { return names_[i]; }

private:
    Kesh::KeshVector<Kesh::utf8string> names_;
    std::unordered_set<Kesh::utf8string> present_;
};
