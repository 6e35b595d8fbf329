#include "script/near_names.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace Kesh {

namespace {

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Whether shorter is longer with one letter taken out of its middle (from
// past the first letter to before the last), or anywhere when anywhere is
// true.
bool dropsOneLetter(const std::string& longer, const std::string& shorter, bool anywhere) {
    if (longer.size() != shorter.size() + 1) return false;
    size_t i = 0;
    while (i < shorter.size() && longer[i] == shorter[i]) ++i;
    // Every position from i on where the extra letter may stand gives the
    // same rest when the letters repeat ("visiblle"): the first one does.
    if (longer.compare(i + 1, std::string::npos, shorter, i, std::string::npos) != 0) return false;
    return anywhere || (i > 0 && i + 1 < longer.size());
}

}  // namespace

size_t editDistance(const std::string& a, const std::string& b) {
    // Three rows of the table are enough: a swap looks two rows back.
    const size_t width = b.size() + 1;
    std::vector<size_t> rows(3 * width);
    size_t* before = rows.data();
    size_t* last = before + width;
    size_t* row = last + width;
    for (size_t j = 0; j < width; ++j) last[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        for (size_t j = 1; j < width; ++j) {
            row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + (a[i - 1] != b[j - 1])});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) row[j] = std::min(row[j], before[j - 2] + 1);
        }
        std::swap(before, last);
        std::swap(last, row);
    }
    return last[b.size()];
}

std::string misspeltKey(const std::string& key, const std::set<std::string>& names) {
    if (key.size() < 3) return std::string();
    const size_t allowed = key.size() <= 5 ? 1 : 2;
    const std::string lowerKey = lowerCase(key);
    std::string best;
    size_t bestDistance = allowed + 1;
    for (const std::string& candidate : names) {
        // Names whose lengths differ by more than the edits allowed are
        // further from the key than that.
        const size_t apart = candidate.size() > key.size() ? candidate.size() - key.size() : key.size() - candidate.size();
        if (apart >= bestDistance) continue;
        const size_t distance = lowerKey == lowerCase(candidate) ? 0 : editDistance(key, candidate);
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

bool isSlipOf(const std::string& key, const std::string& name) {
    if (key.size() < 4 || name.size() < 4 || key == name) return false;
    if (key.size() == name.size()) {
        if (lowerCase(key) == lowerCase(name)) return true;
        size_t first = 0;
        while (key[first] == name[first]) ++first;
        size_t last = key.size() - 1;
        while (key[last] == name[last]) --last;
        // One letter changed, for one of the same case: "scaled" is a name
        // of its own beside "scaleY".
        if (first == last) return std::isupper(static_cast<unsigned char>(key[first])) ==
                                  std::isupper(static_cast<unsigned char>(name[first]));
        return last == first + 1 && key[first] == name[last] && key[last] == name[first];  // two swapped
    }
    return dropsOneLetter(name, key, true) || dropsOneLetter(key, name, false);
}

}  // namespace Kesh
