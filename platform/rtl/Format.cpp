// Format: "%" [index ":"] ["-"] [width] ["." precision] type, with '*' taking
// a width or precision from the arguments.

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "platform/rtl/SysUtils.h"

namespace {

// Being noreturn, this lets callers below leave a variable unset on the branch that ends here.
[[noreturn]] void Invalid(const String& Fmt)
{
    throw EConvertError("Format '" + Fmt + "' invalid or incompatible with argument");
}

[[noreturn]] void NoArgument(const String& Fmt)
{
    throw EConvertError("No argument for format '" + Fmt + "'");
}

bool IsInteger(const TVarRec& a)
{
    return a.VType == TVarRec::vtInteger || a.VType == TVarRec::vtInt64;
}

String FixedText(double v, int prec, TFloatFormat f)
{
    // Large values keep all their integer digits instead of turning scientific.
    int precision = std::fabs(v) >= 1e15 ? 17 : 15;
    // The third argument counts significant digits, the fourth decimal places, so prec goes last.
    return FloatToStrF(v, f, precision, prec);
}

}  // namespace

// Copies plain text and replaces each specifier in one pass. The lambdas share two cursors: i into
// Fmt and next into Args.
String Format(const String& Fmt, const std::vector<TVarRec>& Args)
{
    String out;
    std::size_t next = 0;
    std::size_t i = 0;
    auto takeArg = [&]() -> const TVarRec& {
        if (next >= Args.size()) NoArgument(Fmt);
        return Args[next++];
    };
    // Reads digits or '*' at i and returns false, with i unmoved, when neither is there. A '*'
    // uses up an argument, so "%*.*f" takes width, precision and value in that order: 8, 2 and
    // 3.14159 give "    3.14".
    auto readNumber = [&](int& value) -> bool {
        if (i < Fmt.size() && Fmt[i] == '*') {
            const TVarRec& a = takeArg();
            if (a.VType != TVarRec::vtInteger) Invalid(Fmt);
            value = static_cast<int>(a.VInt);
            ++i;
            return true;
        }
        if (i >= Fmt.size() || Fmt[i] < '0' || Fmt[i] > '9') return false;
        value = 0;
        while (i < Fmt.size() && Fmt[i] >= '0' && Fmt[i] <= '9') {
            value = value * 10 + (Fmt[i] - '0');
            // Tested after each digit, so value never passes 10000009 and the int cannot overflow.
            if (value > 1000000) Invalid(Fmt);
            ++i;
        }
        return true;
    };

    while (i < Fmt.size()) {
        char c = Fmt[i++];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i >= Fmt.size()) Invalid(Fmt);
        if (Fmt[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // index ':'
        bool left = false;
        int width = -1, prec = -1;
        {
            // Digits here may be an index or a width, and only a ':' after them decides. Looking
            // ahead with j leaves i in place, so "%10d" still has its 10 to be read as a width.
            std::size_t j = i;
            while (j < Fmt.size() && Fmt[j] >= '0' && Fmt[j] <= '9') ++j;
            if (j > i && j < Fmt.size() && Fmt[j] == ':') {
                int index = 0;
                readNumber(index);
                // Later specifiers carry on from here: "%1:s %s" takes arguments 1 and then 2,
                // counted from 0.
                next = static_cast<std::size_t>(index);
                ++i;
            }
        }
        if (i < Fmt.size() && Fmt[i] == '-') {
            left = true;
            ++i;
        }
        if (!readNumber(width)) width = -1;
        if (i < Fmt.size() && Fmt[i] == '.') {
            ++i;
            // -1 stands for no precision, and each type below then picks its own default.
            if (!readNumber(prec)) prec = -1;
        }
        if (i >= Fmt.size()) Invalid(Fmt);
        char type = Fmt[i++];
        if (type >= 'A' && type <= 'Z') type = static_cast<char>(type + 32);

        String text;
        switch (type) {
        case 'd':
        case 'u':
        case 'x': {
            const TVarRec& a = takeArg();
            if (!IsInteger(a)) Invalid(Fmt);
            int64_t v = a.VInt;
            bool neg = false;
            if (type == 'd') {
                neg = v < 0;
                // Negated as unsigned, because the lowest int64_t has no positive counterpart: it
                // gives 9223372036854775808 here.
                uint64_t mag = neg ? static_cast<uint64_t>(0) - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
                text = std::to_string(mag);
            } else {
                uint64_t u = static_cast<uint64_t>(v);
                // A 32-bit argument shows only its own 32 bits, so -1 under 'x' gives FFFFFFFF and
                // not sixteen F's.
                if (a.VType == TVarRec::vtInteger) u &= 0xFFFFFFFFull;
                char buf[32];
                std::snprintf(buf, sizeof buf, type == 'u' ? "%" PRIu64 : "%" PRIX64, u);
                text = buf;
            }
            if (prec >= 0 && static_cast<int>(text.size()) < prec)
                text.insert(0, static_cast<std::size_t>(prec) - text.size(), '0');
            // The sign goes on after the zeros, so the precision counts digits only: -5 with
            // "%.3d" gives "-005".
            if (neg) text.insert(0, 1, '-');
            break;
        }
        case 'e':
        case 'f':
        case 'g':
        case 'n':
        case 'm': {
            const TVarRec& a = takeArg();
            double v;
            if (a.VType == TVarRec::vtExtended) v = a.VExtended;
            else if (IsInteger(a)) v = static_cast<double>(a.VInt);
            else Invalid(Fmt);
            switch (type) {
            case 'e':
                // For 'e' and 'g' the precision means significant digits, 15 unless given and at
                // most 17. For 'f', 'n' and 'm' it means decimal places.
                text = FloatToStrF(v, ffExponent, prec < 0 ? 15 : (prec > 17 ? 17 : prec), 3);
                break;
            case 'f':
                text = FixedText(v, prec < 0 ? 2 : prec, ffFixed);
                break;
            case 'g':
                text = FloatToStrF(v, ffGeneral, prec < 0 ? 15 : (prec > 17 ? 17 : prec), 3);
                break;
            case 'n':
                text = FixedText(v, prec < 0 ? 2 : prec, ffNumber);
                break;
            default:
                text = FixedText(v, prec < 0 ? FormatSettings().CurrencyDecimals : prec, ffCurrency);
                break;
            }
            break;
        }
        case 's': {
            const TVarRec& a = takeArg();
            if (a.VType != TVarRec::vtString) Invalid(Fmt);
            // The precision is the longest length allowed: "%.3s" turns "abcdef" into "abc".
            text = prec >= 0 ? Copy(a.VString, 1, prec) : a.VString;
            break;
        }
        case 'p': {
            const TVarRec& a = takeArg();
            uintptr_t p;
            if (a.VType == TVarRec::vtPointer) p = reinterpret_cast<uintptr_t>(a.VPointer);
            else if (IsInteger(a)) p = static_cast<uintptr_t>(a.VInt);
            else Invalid(Fmt);
            // Two hex digits for each byte of a pointer, so the width follows the platform: 16 on
            // a 64-bit one.
            text = IntToHex(static_cast<int64_t>(p), static_cast<int>(sizeof(void*) * 2));
            break;
        }
        default:
            Invalid(Fmt);
        }
        int len = Length(text);
        // Width only pads and never cuts, so longer text goes out whole. With "%-5d" 42 gets three
        // spaces after it, without the '-' three before it.
        if (width > len) {
            String pad(static_cast<std::size_t>(width - len), ' ');
            text = left ? text + pad : pad + text;
        }
        out += text;
    }
    return out;
}
