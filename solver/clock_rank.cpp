#include "solver/clock_rank.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace tervane {

namespace {

struct Mesh {
    int pinion = 0;
    int wheel = 0;
};

struct Meshes {
    std::array<Mesh, 3> mesh{};
    int count = 0;
};

Meshes MeshesOf(const ClockTeeth& teeth) {
    Meshes m;
    for (int i = 0; i < 3; ++i) {
        const int a = teeth[2 * i];
        const int b = teeth[2 * i + 1];
        if (a <= 0 || b <= 0)
            break;
        m.mesh[m.count++] = {std::min(a, b), std::max(a, b)};
    }
    return m;
}

int SmallPinions(const Meshes& m) {
    int small = 0;
    for (int i = 0; i < m.count; ++i)
        small += m.mesh[i].pinion < kClockLeastLeaves;
    return small;
}

int NotHunting(const Meshes& m) {
    int not_hunting = 0;
    for (int i = 0; i < m.count; ++i)
        not_hunting += std::gcd(m.mesh[i].pinion, m.mesh[i].wheel) != 1;
    return not_hunting;
}

// The largest mesh ratio over the smallest as a fraction num / den (1/1
// for fewer than two meshes): (W_hi / P_hi) / (W_lo / P_lo).
struct Spread {
    std::uint64_t num = 1;
    std::uint64_t den = 1;
};

Spread SpreadOf(const Meshes& m) {
    if (m.count < 2)
        return {};
    int hi = 0, lo = 0;
    const auto less = [&](int a, int b) {
        // W_a / P_a < W_b / P_b
        return static_cast<std::uint64_t>(m.mesh[a].wheel) * m.mesh[b].pinion <
               static_cast<std::uint64_t>(m.mesh[b].wheel) * m.mesh[a].pinion;
    };
    for (int i = 1; i < m.count; ++i) {
        if (less(hi, i))
            hi = i;
        if (less(i, lo))
            lo = i;
    }
    return {static_cast<std::uint64_t>(m.mesh[hi].wheel) * m.mesh[lo].pinion,
            static_cast<std::uint64_t>(m.mesh[hi].pinion) * m.mesh[lo].wheel};
}

int WheelTeeth(const Meshes& m) {
    int sum = 0;
    for (int i = 0; i < m.count; ++i)
        sum += m.mesh[i].wheel;
    return sum;
}

}  // namespace

const char* RankName(TrainRank rank) {
    return rank == TrainRank::Clock ? "clock" : "default";
}

ClockPreferences ClockPreferencesOf(const ClockTeeth& teeth, bool exact) {
    const Meshes m = MeshesOf(teeth);
    ClockPreferences met;
    met.exact = exact;
    met.leaves = m.count > 0 && SmallPinions(m) == 0;
    met.hunting = m.count > 0 && NotHunting(m) == 0;
    const Spread spread = SpreadOf(m);
    // num / den <= 5 / 4
    met.even =
        m.count > 0 && spread.num * kClockEvenDenominator <= spread.den * kClockEvenNumerator;
    return met;
}

std::vector<std::string> ClockTags(const ClockPreferences& met) {
    std::vector<std::string> tags;
    if (met.exact)
        tags.emplace_back("exact");
    if (met.leaves)
        tags.emplace_back("8-leaf");
    if (met.hunting)
        tags.emplace_back("hunting");
    if (met.even)
        tags.emplace_back("even");
    return tags;
}

std::string ClockTagText(const ClockPreferences& met) {
    std::string text;
    for (const std::string& tag : ClockTags(met)) {
        if (!text.empty())
            text += ' ';
        text += tag;
    }
    return text;
}

std::weak_ordering CompareClockPreferences(const ClockTeeth& a, const ClockTeeth& b) {
    const Meshes ma = MeshesOf(a);
    const Meshes mb = MeshesOf(b);
    if (const int x = SmallPinions(ma), y = SmallPinions(mb); x != y)
        return x <=> y;
    if (const int x = NotHunting(ma), y = NotHunting(mb); x != y)
        return x <=> y;
    const Spread sa = SpreadOf(ma);
    const Spread sb = SpreadOf(mb);
    // sa.num / sa.den against sb.num / sb.den; each term below 2^30, so
    // the cross products fit.
    if (const std::uint64_t x = sa.num * sb.den, y = sb.num * sa.den; x != y)
        return x <=> y;
    if (const int x = WheelTeeth(ma), y = WheelTeeth(mb); x != y)
        return x <=> y;
    if (ma.count != mb.count)
        return ma.count <=> mb.count;
    return a <=> b;
}

}  // namespace tervane
