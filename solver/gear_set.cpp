#include "solver/gear_set.h"

#include "common/number_text.h"
#include "common/quoted_text.h"

#include <cctype>
#include <charconv>
#include <vector>

namespace tervane {

namespace {

bool IsSeparator(char c) {
    return c == ',' || IsBlank(c);
}

// Plain digits, whole text; nullopt otherwise or when above `limit`.
std::optional<int> ReadCount(std::string_view text, int limit) {
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value > limit)
        return std::nullopt;
    return value;
}

// One item into the set; empty, or why not.
std::string ReadItem(std::string_view item, GearSet& set) {
    const std::string bad = "the gear item " + QuoteUserText(item) +
                            " is not N, A-B or A-B/S with an optional xK or x* (tooth counts " +
                            std::to_string(kMinGearTeeth) + " to " + std::to_string(kMaxGearTeeth) +
                            ")";
    std::string lower(item);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string_view text = lower;
    int copies = 1;
    bool unlimited = false;
    if (const std::size_t x = text.find('x'); x != std::string_view::npos) {
        const std::string_view count = text.substr(x + 1);
        if (count == "*") {
            unlimited = true;
            copies = kUnlimitedCopies;
        } else {
            const std::optional<int> k = ReadCount(count, kMaxCopies);
            if (!k || *k < 1)
                return bad;
            copies = *k;
        }
        text = text.substr(0, x);
    }
    int first = 0, last = 0, step = 1;
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) {
        const std::optional<int> n = ReadCount(text, kMaxGearTeeth);
        if (!n)
            return bad;
        first = last = *n;
    } else {
        std::string_view rest = text.substr(dash + 1);
        const std::size_t slash = rest.find('/');
        const std::optional<int> a = ReadCount(text.substr(0, dash), kMaxGearTeeth);
        const std::optional<int> b = ReadCount(rest.substr(0, slash), kMaxGearTeeth);
        std::optional<int> s = 1;
        if (slash != std::string_view::npos)
            s = ReadCount(rest.substr(slash + 1), kMaxGearTeeth);
        if (!a || !b || !s || *s < 1)
            return bad;
        if (*a > *b)
            return "the gear item " + QuoteUserText(item) +
                   " runs downwards; write A-B with A <= B";
        first = *a;
        last = *b;
        step = *s;
    }
    if (first < kMinGearTeeth)
        return bad;
    for (int teeth = first; teeth <= last; teeth += step) {
        set.copies[teeth] = copies;
        if (unlimited)
            set.unlimited[teeth] = true;
        else
            set.unlimited.erase(teeth);
    }
    return {};
}

}  // namespace

int GearSet::PhysicalGears() const {
    int total = 0;
    for (const auto& [teeth, count] : copies)
        total += unlimited.count(teeth) ? 1 : count;
    return total;
}

int GearSet::Copies(int teeth) const {
    const auto it = copies.find(teeth);
    return it == copies.end() ? 0 : it->second;
}

void GearSet::Add(int teeth, int count) {
    if (unlimited.count(teeth))
        return;
    copies[teeth] += count;
}

GearSetRead ReadGearSet(std::string_view text) {
    GearSetRead read;
    GearSet set;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSeparator(text[i]))
            ++i;
        std::size_t end = i;
        while (end < text.size() && !IsSeparator(text[end]))
            ++end;
        if (end > i) {
            std::string error = ReadItem(text.substr(i, end - i), set);
            if (!error.empty()) {
                read.error = std::move(error);
                return read;
            }
        }
        i = end;
    }
    if (set.empty()) {
        read.error = "the gear set is empty";
        return read;
    }
    read.value = std::move(set);
    return read;
}

GearSetRead ReadGearSetFile(std::string_view contents) {
    std::string items;
    std::size_t line = 0;
    while (line < contents.size()) {
        std::size_t end = contents.find('\n', line);
        if (end == std::string_view::npos)
            end = contents.size();
        std::string_view text = contents.substr(line, end - line);
        if (const std::size_t hash = text.find('#'); hash != std::string_view::npos)
            text = text.substr(0, hash);
        items += text;
        items += '\n';
        line = end + 1;
    }
    return ReadGearSet(items);
}

std::string FormatGearSet(const GearSet& set) {
    struct Entry {
        int teeth;
        int copies;
        bool unlimited;
    };
    std::vector<Entry> entries;
    for (const auto& [teeth, count] : set.copies)
        entries.push_back({teeth, count, set.unlimited.count(teeth) > 0});
    const auto suffix = [](const Entry& e) -> std::string {
        if (e.unlimited)
            return "x*";
        return e.copies == 1 ? "" : "x" + std::to_string(e.copies);
    };
    std::string text;
    std::size_t i = 0;
    while (i < entries.size()) {
        // The longest run of one step and one count from here.
        std::size_t j = i + 1;
        if (j < entries.size() && entries[j].copies == entries[i].copies &&
            entries[j].unlimited == entries[i].unlimited) {
            const int step = entries[j].teeth - entries[i].teeth;
            while (j + 1 < entries.size() && entries[j + 1].teeth - entries[j].teeth == step &&
                   entries[j + 1].copies == entries[i].copies &&
                   entries[j + 1].unlimited == entries[i].unlimited)
                ++j;
            ++j;
        }
        if (!text.empty())
            text += ',';
        if (j - i >= 3) {
            const int step = entries[i + 1].teeth - entries[i].teeth;
            text += std::to_string(entries[i].teeth) + "-" + std::to_string(entries[j - 1].teeth);
            if (step != 1)
                text += "/" + std::to_string(step);
            text += suffix(entries[i]);
            i = j;
        } else {
            text += std::to_string(entries[i].teeth) + suffix(entries[i]);
            ++i;
        }
    }
    return text;
}

}  // namespace tervane
