// Exact rationals for the change-gear search.
//
// A decimal a user types is the rational it spells ("2.54" is 254/100),
// so a target, a range or a pitch keeps its exact value and the search
// decides acceptance in integers. Numerators and denominators are kept
// within kMaxRationalTerm (below 2^50) so that the window bounds the search
// forms (below 2^111) fit 128 bits and their products with a product of
// three tooth counts (below 2^45) fit the 192 bits of CompareProducts.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tervane {

// GCC and clang's 128-bit integers (__extension__: not ISO C++).
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

// 10^15: fifteen digits, as many as a double shows, or a fraction of such
// numbers, stay exact.
inline constexpr std::int64_t kMaxRationalTerm = 1'000'000'000'000'000;

// A non-negative rational in lowest terms; den > 0.
struct Rational {
    std::int64_t num = 0;
    std::int64_t den = 1;

    double ToDouble() const { return static_cast<double>(num) / static_cast<double>(den); }
    friend bool operator==(const Rational&, const Rational&) = default;
};

// num / den reduced; nullopt when den is 0 or a reduced term exceeds
// kMaxRationalTerm.
std::optional<Rational> MakeRational(Int128 num, Int128 den);
std::optional<Rational> Multiply(const Rational& a, const Rational& b);
std::optional<Rational> Divide(const Rational& a, const Rational& b);

// Orders two non-negative rationals exactly.
std::strong_ordering Compare(const Rational& a, const Rational& b);

// The text of a non-negative rational: digits with an optional decimal
// point ("2.54", ".5", "3."), an optional exponent ("1e-3"), or a fraction
// of two such numbers ("355/113", "1/6"); blanks around it allowed.
struct RationalRead {
    std::optional<Rational> value;
    std::string error;  // why not, when value is empty
};
RationalRead ReadRational(std::string_view text);

// "254/100" reduced: "127/50"; a whole number without "/1".
std::string FormatRational(const Rational& value);

// |a| * b against |c| * d for 128-bit a, c and 64-bit b, d, exactly (the
// products need up to 192 bits).
std::strong_ordering CompareProducts(UInt128 a, std::uint64_t b, UInt128 c, std::uint64_t d);

// The ratios driven / drivers from lowNum / den to highNum / den, both
// ends in, decided in integers (CompareProducts): the change-gear search's
// window, and the command line's for a fraction target.
struct ExactWindow {
    bool hasLower = true;  // false: every ratio down to 0 is in
    UInt128 lowNum = 0;
    UInt128 highNum = 0;
    UInt128 den = 1;

    bool Accept(std::uint64_t driven, std::uint64_t drivers) const {
        if (hasLower && CompareProducts(den, driven, lowNum, drivers) < 0)
            return false;
        return CompareProducts(den, driven, highNum, drivers) <= 0;
    }
};
// From signed bounds over one positive denominator (a lower bound of 0 or
// below is none).
ExactWindow MakeExactWindow(Int128 lowNum, Int128 highNum, Int128 den);
// |ratio - target| <= range.
ExactWindow AbsoluteWindow(const Rational& target, const Rational& range);

UInt128 Magnitude(Int128 value);
// Nearest double of a 128-bit integer (two roundings at most: good to a
// few units in the last place, for showing, never for deciding).
double ToDouble(Int128 value);

std::uint64_t Gcd(std::uint64_t a, std::uint64_t b);

}  // namespace tervane
