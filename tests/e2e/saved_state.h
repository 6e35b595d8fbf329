#pragma once
// The game's saved profiles read back as values, for end-to-end tests that
// judge a play by what the game keeps: a day's record (best score, stars,
// challenge done), the money and diamonds, trophies owned, the episode and
// day reached, hints seen. The store is the Lua text the game writes
// (docs/saves.md): `playerManager = { ... }` of tables, strings, numbers
// and booleans; KeshE2E::savedText gives it descrambled.

#include <cctype>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/e2e_data.h"

namespace KeshSaved {

// A value of the saved text: nothing (a key that is not there, or text
// that does not read), a number, a string, a boolean or a table, whose
// keys are kept as text (a number key as its digits).
struct Value {
    enum Kind { kNothing, kNumber, kString, kBoolean, kTable } kind = kNothing;
    double number = 0;
    std::string text;
    bool boolean = false;
    std::map<std::string, Value> fields;

    bool there() const { return kind != kNothing; }
    const Value& operator[](const std::string& key) const {
        static const Value nothing;
        const auto it = fields.find(key);
        return it == fields.end() ? nothing : it->second;
    }
    const Value& operator[](int index) const { return (*this)[std::to_string(index)]; }
    const Value& operator[](const char* key) const { return (*this)[std::string(key)]; }
    // A number as an int; `otherwise` for anything else.
    int asInt(int otherwise = -1000) const { return kind == kNumber ? static_cast<int>(number) : otherwise; }
    bool isTrue() const { return kind == kBoolean && boolean; }
    // A list's values 1, 2, ... as text (strings as they are, numbers in
    // their digits).
    std::vector<std::string> list() const {
        std::vector<std::string> values;
        for (int i = 1; (*this)[i].there(); ++i) {
            const Value& v = (*this)[i];
            values.push_back(v.kind == kNumber ? std::to_string(v.asInt()) : v.text);
        }
        return values;
    }
    bool lists(const std::string& value) const {
        for (const std::string& v : list())
            if (v == value) return true;
        return false;
    }
};

// Reads the Lua text of one value (a table constructor, a string, a number,
// true, false, nil) from text at `at`, which it moves past it; `ok` turns
// false at anything it cannot read.
class LuaText {
public:
    explicit LuaText(const std::string& text) : text_(text) {}

    // The value assigned in "name = value" (nothing when the text is not
    // that assignment).
    Value assigned(const std::string& name) {
        skip();
        if (text_.compare(at_, name.size(), name) != 0) return Value();
        at_ += name.size();
        if (!take('=')) return Value();
        Value v = value();
        return ok_ ? v : Value();
    }

private:
    void skip() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    }
    bool take(char c) {
        skip();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    bool fail() { return ok_ = false; }
    std::string quoted() {
        const char quote = text_[at_++];
        std::string s;
        while (at_ < text_.size() && text_[at_] != quote) {
            char c = text_[at_++];
            if (c == '\\' && at_ < text_.size()) {
                c = text_[at_++];
                if (c == 'n') c = '\n';
                else if (c == 't') c = '\t';
                else if (std::isdigit(static_cast<unsigned char>(c))) {
                    int code = c - '0';
                    for (int i = 0; i < 2 && at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_])); ++i)
                        code = code * 10 + (text_[at_++] - '0');
                    c = static_cast<char>(code);
                }
            }
            s += c;
        }
        if (at_ >= text_.size()) fail();
        ++at_;
        return s;
    }
    std::string word() {
        const size_t from = at_;
        while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_' ||
                                      text_[at_] == '.' || text_[at_] == '-' || text_[at_] == '+'))
            ++at_;
        return text_.substr(from, at_ - from);
    }
    static std::string keyText(const Value& key) {
        return key.kind == Value::kNumber ? std::to_string(static_cast<long long>(key.number)) : key.text;
    }
    Value value() {
        skip();
        Value v;
        if (at_ >= text_.size()) {
            fail();
            return v;
        }
        const char c = text_[at_];
        if (c == '"' || c == '\'') {
            v.kind = Value::kString;
            v.text = quoted();
        } else if (c == '{') {
            ++at_;
            v.kind = Value::kTable;
            int next = 1;
            while (ok_ && !take('}')) {
                skip();
                std::string key;
                if (take('[')) {
                    key = keyText(value());
                    if (!take(']') || !take('=')) {
                        fail();
                        return v;
                    }
                } else {
                    const size_t from = at_;
                    const std::string name = word();
                    if (!name.empty() && !std::isdigit(static_cast<unsigned char>(name[0])) && take('=')) {
                        key = name;
                    } else {
                        at_ = from;
                        key = std::to_string(next++);
                    }
                }
                v.fields[key] = value();
                if (!take(',') && !take(';')) {
                    if (!take('}')) fail();
                    break;
                }
            }
        } else {
            const std::string w = word();
            if (w == "true" || w == "false") {
                v.kind = Value::kBoolean;
                v.boolean = w == "true";
            } else if (w == "nil") {
            } else {
                char* end = nullptr;
                v.number = std::strtod(w.c_str(), &end);
                if (w.empty() || *end != '\0') fail();
                v.kind = Value::kNumber;
            }
        }
        return v;
    }

    const std::string& text_;
    size_t at_ = 0;
    bool ok_ = true;
};

// A day's record in a profile ("sh"): -1000 in each number, and false in
// each flag, for a day without one.
struct DayRecord {
    int best = -1000;         // "hhs", the best score (-1 before the first)
    int stars = -1000;        // "hssa", the stars the map has shown
    int timesPlayed = -1000;  // "ntsf"
    bool challengeDone = false, mouseFound = false, unlockShown = false;  // "hcc", "fms", "sua"
};
// A record as a failed check shows it.
inline std::ostream& operator<<(std::ostream& os, const DayRecord& d) {
    return os << "{ hhs = " << d.best << ", hssa = " << d.stars << ", ntsf = " << d.timesPlayed
              << ", hcc = " << d.challengeDone << ", fms = " << d.mouseFound << ", sua = " << d.unlockShown << " }";
}

// The profile store as the game saved it.
struct SavedPlayers {
    Value store;  // the table of "playerManager"

    // The profiles' names in the store's order, and the current one's.
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (int i = 1; store["players"][i].there(); ++i) result.push_back(store["players"][i]["_name"].text);
        return result;
    }
    std::string currentName() const { return store["currentPlayer"].text; }
    // The current player's profile (nothing without one), a copy that
    // outlives the store.
    Value current() const {
        for (int i = 1; store["players"][i].there(); ++i)
            if (store["players"][i]["_name"].text == currentName()) return store["players"][i];
        return Value();
    }
};

// Reads the store from the saved text (empty when it does not read).
inline SavedPlayers savedPlayers(const std::string& text) {
    return SavedPlayers{LuaText(text).assigned("playerManager")};
}
// The store the test's runs saved under dir (KeshE2E::savedPlayersFile).
inline SavedPlayers savedPlayers(const KeshTest::TempDir& dir) {
    return savedPlayers(KeshE2E::savedText(KeshE2E::savedPlayersFile(dir)));
}
// The current player's profile of those the runs saved under dir.
inline Value savedProfile(const KeshTest::TempDir& dir) { return savedPlayers(dir).current(); }

inline DayRecord dayRecord(const Value& profile, int episode, int shift) {
    const Value& r = profile["sh"][episode][shift];
    DayRecord d;
    d.best = r["hhs"].asInt();
    d.stars = r["hssa"].asInt();
    d.timesPlayed = r["ntsf"].asInt();
    d.challengeDone = r["hcc"].isTrue();
    d.mouseFound = r["fms"].isTrue();
    d.unlockShown = r["sua"].isTrue();
    return d;
}

// The wallet: the money and the diamonds (-1000 without them).
inline int money(const Value& profile) { return profile["m"][""].asInt(); }
inline int diamonds(const Value& profile) { return profile["m"]["challenge_token"].asInt(); }
// An upgrade, trophy or present owned (its variation's state 2 or more).
inline bool owns(const Value& profile, const std::string& upgrade) {
    const Value& u = profile["upgrades"][upgrade];
    return u.there() && u["variations"][u["s"].text].asInt(0) >= 2;
}
// The furthest day open: episode * 100 + shift, e.g. 204 for day 4 of
// episode 2.
inline int furthestOpen(const Value& profile) {
    return profile["_unlockedEpisode"].asInt() * 100 + profile["_unlockedShift"].asInt();
}
// The selected day, the same way.
inline int selectedDay(const Value& profile) { return profile["_episodeId"].asInt() * 100 + profile["_shiftId"].asInt(); }

// A challenge day lost, as the saved text keeps it: the shift played to its
// end (its record counts it played), its challenge not done, and the
// diamonds as many as before.
inline void expectChallengeLost(const std::string& saved, int episode, int shift, int diamondsBefore) {
    const Value profile = savedPlayers(saved).current();
    const DayRecord day = dayRecord(profile, episode, shift);
    EXPECT_GE(day.timesPlayed, 1) << "the shift played to its end\n" << saved;
    EXPECT_FALSE(day.challengeDone) << saved;
    EXPECT_EQ(diamonds(profile), diamondsBefore) << "no diamond earned";
}

}  // namespace KeshSaved
