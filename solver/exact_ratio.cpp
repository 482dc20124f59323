#include "solver/exact_ratio.h"

#include "common/number_text.h"

#include <cctype>

namespace tervane {

namespace {

UInt128 Gcd128(UInt128 a, UInt128 b) {
    while (b != 0) {
        const UInt128 t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// 192-bit unsigned value as three 64-bit limbs, most significant first.
struct U192 {
    std::uint64_t hi = 0, mid = 0, lo = 0;
    friend std::strong_ordering operator<=>(const U192&, const U192&) = default;
};

U192 Mul(UInt128 a, std::uint64_t b) {
    const UInt128 low = static_cast<UInt128>(static_cast<std::uint64_t>(a)) * b;
    const UInt128 high = static_cast<UInt128>(static_cast<std::uint64_t>(a >> 64)) * b;
    const UInt128 middle = (low >> 64) + static_cast<std::uint64_t>(high);
    U192 r;
    r.lo = static_cast<std::uint64_t>(low);
    r.mid = static_cast<std::uint64_t>(middle);
    r.hi = static_cast<std::uint64_t>(high >> 64) + static_cast<std::uint64_t>(middle >> 64);
    return r;
}

// Digits, an optional point and an optional exponent, as an exact rational.
RationalRead ReadDecimal(std::string_view text) {
    RationalRead read;
    UInt128 digits = 0;
    int scale = 0;  // power of ten to apply
    bool any = false;
    bool point = false;
    std::size_t i = 0;
    constexpr UInt128 kDigitLimit = static_cast<UInt128>(1) << 100;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            any = true;
            if (digits > kDigitLimit) {
                read.error = "too many digits to keep exactly";
                return read;
            }
            digits = digits * 10 + static_cast<unsigned>(c - '0');
            if (point)
                --scale;
        } else {
            break;
        }
    }
    if (!any) {
        read.error = "expected a number";
        return read;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negative = text[i++] == '-';
        int exponent = 0;
        bool expDigits = false;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
            expDigits = true;
            if (exponent < 1000)
                exponent = exponent * 10 + (text[i] - '0');
        }
        if (!expDigits) {
            read.error = "expected digits after the exponent";
            return read;
        }
        scale += negative ? -exponent : exponent;
    }
    if (i != text.size()) {
        read.error = "expected a number";
        return read;
    }
    if (digits == 0) {
        read.value = Rational{0, 1};
        return read;
    }
    UInt128 num = digits;
    UInt128 den = 1;
    // Strip factors of ten first so that long zeros do not overflow.
    while (scale < 0 && num % 10 == 0) {
        num /= 10;
        ++scale;
    }
    for (; scale > 0; --scale) {
        if (num > kDigitLimit) {
            read.error = "too large to keep exactly";
            return read;
        }
        num *= 10;
    }
    for (; scale < 0; ++scale) {
        if (den > kDigitLimit) {
            read.error = "too many digits to keep exactly";
            return read;
        }
        den *= 10;
    }
    read.value = MakeRational(static_cast<Int128>(num), static_cast<Int128>(den));
    if (!read.value)
        read.error = "too many digits to keep exactly (at most 15 significant digits)";
    return read;
}

}  // namespace

std::uint64_t Gcd(std::uint64_t a, std::uint64_t b) {
    while (b != 0) {
        const std::uint64_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

UInt128 Magnitude(Int128 value) {
    return value < 0 ? static_cast<UInt128>(-(value + 1)) + 1 : static_cast<UInt128>(value);
}

double ToDouble(Int128 value) {
    const UInt128 m = Magnitude(value);
    const double d =
        static_cast<double>(static_cast<std::uint64_t>(m >> 64)) * 18446744073709551616.0 +
        static_cast<double>(static_cast<std::uint64_t>(m));
    return value < 0 ? -d : d;
}

std::optional<Rational> MakeRational(Int128 num, Int128 den) {
    if (den == 0 || num < 0 || den < 0)
        return std::nullopt;
    const UInt128 g = num == 0 ? static_cast<UInt128>(den) : Gcd128(num, den);
    const UInt128 n = static_cast<UInt128>(num) / g;
    const UInt128 d = static_cast<UInt128>(den) / g;
    if (n > static_cast<UInt128>(kMaxRationalTerm) || d > static_cast<UInt128>(kMaxRationalTerm))
        return std::nullopt;
    return Rational{static_cast<std::int64_t>(n), static_cast<std::int64_t>(d)};
}

std::optional<Rational> Multiply(const Rational& a, const Rational& b) {
    return MakeRational(static_cast<Int128>(a.num) * b.num, static_cast<Int128>(a.den) * b.den);
}

std::optional<Rational> Divide(const Rational& a, const Rational& b) {
    return MakeRational(static_cast<Int128>(a.num) * b.den, static_cast<Int128>(a.den) * b.num);
}

std::strong_ordering Compare(const Rational& a, const Rational& b) {
    return static_cast<Int128>(a.num) * b.den <=> static_cast<Int128>(b.num) * a.den;
}

std::strong_ordering CompareProducts(UInt128 a, std::uint64_t b, UInt128 c, std::uint64_t d) {
    return Mul(a, b) <=> Mul(c, d);
}

RationalRead ReadRational(std::string_view text) {
    text = TrimBlanks(text);
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos)
        return ReadDecimal(text);
    RationalRead top = ReadDecimal(TrimBlanks(text.substr(0, slash)));
    if (!top.value)
        return top;
    RationalRead bottom = ReadDecimal(TrimBlanks(text.substr(slash + 1)));
    if (!bottom.value)
        return bottom;
    RationalRead read;
    if (bottom.value->num == 0) {
        read.error = "the denominator is zero";
        return read;
    }
    read.value = Divide(*top.value, *bottom.value);
    if (!read.value)
        read.error = "too many digits to keep exactly (at most 15 significant digits)";
    return read;
}

std::string FormatRational(const Rational& value) {
    if (value.den == 1)
        return std::to_string(value.num);
    return std::to_string(value.num) + "/" + std::to_string(value.den);
}

ExactWindow MakeExactWindow(Int128 lowNum, Int128 highNum, Int128 den) {
    ExactWindow w;
    w.hasLower = lowNum > 0;
    w.lowNum = w.hasLower ? static_cast<UInt128>(lowNum) : 0;
    w.highNum = highNum > 0 ? static_cast<UInt128>(highNum) : 0;
    w.den = static_cast<UInt128>(den);
    return w;
}

ExactWindow AbsoluteWindow(const Rational& target, const Rational& range) {
    const Int128 p = target.num, q = target.den, r = range.num, s = range.den;
    return MakeExactWindow(p * s - r * q, p * s + r * q, q * s);
}

}  // namespace tervane
