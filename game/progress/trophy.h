#pragma once
// Trophy: one of the eighteen trophies, by its type 0..17. Its state lives
// in the current player profile, as the value of the selected variation of
// the upgrade record named by the trophy's id: below 2 (or no record) not
// awarded, 2 awarded but not yet shown in the trophy room, 3 awarded and
// revealed there.

#include "core/utf8string.h"

class Trophy {
public:
    static constexpr int kAwarded = 2;
    static constexpr int kRevealed = 3;

    explicit Trophy(int type) : type_(type) {}
    virtual ~Trophy() = default;

    int getType() const { return type_; }
    // "trophy" followed by type + 1.
    Kesh::utf8string getId() const;
    // The state value; 0 without a profile or a record.
    int getState() const;
    bool isAwarded() const { return getState() >= kAwarded; }
    // State 3 when revealed, else 2 (on the selected variation, "upgrade"
    // when none is selected); nothing without a profile.
    void setRevealed(bool revealed);

private:
    int type_;
};
