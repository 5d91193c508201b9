// Numbers read where the scan meets them: whatever is taken this way is the
// double std::from_chars makes of the same text, bit for bit; whatever cannot
// be read exactly so is declined and left to it.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/cadhost/CadDxfNumber.h"

namespace {

uint64_t Bits(double V)
{
    uint64_t b;
    std::memcpy(&b, &V, sizeof b);
    return b;
}

// What the plain reader makes of Text: how many bytes it took (-1 for
// declined) and the value.
std::pair<long, double> Plain(const std::string& Text)
{
    double v = -12345;
    const char* end = dxfnumber::ReadPlainReal(Text.data(), Text.data() + Text.size(), v);
    return {end ? end - Text.data() : -1, v};
}

double Reference(const std::string& Text)
{
    double v = 0;
    std::from_chars(Text.data(), Text.data() + Text.size(), v);
    return v;
}

TEST(CadDxfNumber, PlainRealsAreReadAsFromCharsReadsThemOrDeclined)
{
    struct {
        const char* Text;
        long Taken;   // bytes read, -1 declined
    } cases[] = {
        {"0", 1},
        {"-0", 2},                    // a negative zero stays one
        {"-0.0", 4},
        {"5009.996841892833", 17},    // 16 digits: the mantissa is below 2^53
        {"0.1", 3},                   // no double is a tenth: rounded as from_chars rounds
        {"0.1234567890123456", 18},   // 17 digits, the leading zero among them
        {"9007199254740992", 16},     // 2^53: a double holds it
        {"5008.9940525156635", 18},   // 17 digits above 2^53: through the long double
        {"1234567890123456789", 19},  // 19 digits
        {"9999999999999999999", 19},  // the most 19 digits make
        {"00000000000000000001", -1}, // 20 digits, zeros or not
        // Halfway between two doubles: 2^53 + 1, exactly, and three whose
        // quotient rounded to 64 bits lands halfway, so that rounding it
        // again to a double would be one off.
        {"9007199254740993", -1},
        {"866079038.1702980399", -1},
        {"964790090636.1337280", -1},
        {"12110908656.35142231", -1},
        {"1.5e3", 3},                 // the exponent is not taken: the caller sees what follows
        {"2.5\r\n", 3},
        {"12 ", 2},
        {"5.", -1},                   // a point without digits after it
        {".5", -1},                   // nor before it
        {"-", -1},
        {"", -1},
        {"+1", -1},
        {" 1", -1},
        {"-x", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const auto [taken, value] = Plain(c.Text);
        EXPECT_EQ(taken, c.Taken);
        if (taken >= 0)
            EXPECT_EQ(Bits(value), Bits(Reference(std::string(c.Text, static_cast<size_t>(taken)))));
        else
            EXPECT_EQ(value, -12345);   // left alone
    }
    EXPECT_TRUE(std::signbit(Plain("-0").second));
}

// Random coordinates of every length and precision a writer uses: each one
// read is read to the same bits, every one of at most 15 digits is read
// (those always fit a double), and those of more seldom fall back.
TEST(CadDxfNumber, RandomCoordinatesReadToTheSameBits)
{
    std::mt19937_64 random(43);
    long declined = 0;
    for (int n = 0; n < 200000; ++n) {
        // Half of any length up to 19 digits, half of 16 to 19 as a writer
        // of shortest round trips puts many.
        const bool longOnes = n % 2;
        const int whole = 1 + static_cast<int>(random() % (longOnes ? 7 : 10));
        const int fraction = longOnes ? 16 - whole + static_cast<int>(random() % 4) : static_cast<int>(random() % 10);
        std::string text = random() % 4 == 0 ? "-" : "";
        text += static_cast<char>('1' + random() % 9);
        for (int i = 1; i < whole; ++i) text += static_cast<char>('0' + random() % 10);
        if (fraction > 0) {
            text += '.';
            for (int i = 0; i < fraction; ++i) text += static_cast<char>('0' + random() % 10);
        }
        SCOPED_TRACE(text);
        const auto [taken, value] = Plain(text);
        if (taken < 0) {
            ASSERT_GT(whole + fraction, 15);
            ++declined;
            continue;
        }
        ASSERT_EQ(taken, static_cast<long>(text.size()));
        ASSERT_EQ(Bits(value), Bits(Reference(text)));
    }
    EXPECT_LT(declined, 200000 / 500);
}

// Where the file goes on after a number, its digits are found eight at a
// time: every number is read as it is read at the very end of the bytes,
// to the same bits and the same length, or declined alike.
TEST(CadDxfNumber, NumbersReadTheSameWhereTheFileGoesOnAfterThem)
{
    std::vector<std::string> texts = {
        "0", "-0", "-0.0", "7", "5009.996841892833", "0.1", "0.1234567890123456", "9007199254740992",
        "5008.9940525156635", "1234567890123456789", "9999999999999999999", "00000000000000000001",
        "9007199254740993", "866079038.1702980399", "964790090636.1337280", "12110908656.35142231", "1.5e3", "12 ",
        "5.", ".5", "-", "", "+1", " 1", "-x", "1234567.5", "12345678.5", "123.12345678", "1.123456789012345",
        "1.1234567890123456", "123.1234567890123456", "1234567.123456789012", "1234567.1234567890123",
        "-0.00000000000000001", "5\xC3\xA9", "5.\xB0", "3.25\x80", "3.25\xBA", "3.25\x2F",
    };
    std::mt19937_64 random(4343);
    for (int n = 0; n < 100000; ++n) {
        std::string text = random() % 4 == 0 ? "-" : "";
        const int whole = 1 + static_cast<int>(random() % 10), fraction = static_cast<int>(random() % 19);
        for (int i = 0; i < whole; ++i) text += static_cast<char>('0' + random() % 10);
        if (fraction > 0) text += '.';
        for (int i = 0; i < fraction; ++i) text += static_cast<char>('0' + random() % 10);
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        const auto alone = Plain(text);
        for (const std::string& tail : {std::string("\n 20\n5000.25108935176\n 10\n5009.996841892833\n"),
                                        "\r\n 42\r\n-1\r\n" + std::string(32, '\n'), "\n" + std::string(40, '\0')}) {
            SCOPED_TRACE(text + " then " + std::to_string(tail.size()) + " bytes");
            const auto [taken, value] = Plain(text + tail);
            ASSERT_EQ(taken, alone.first);
            ASSERT_EQ(Bits(value), Bits(alone.second));
            if (taken >= 0) ASSERT_EQ(Bits(value), Bits(Reference(text.substr(0, static_cast<size_t>(taken)))));
        }
    }
}

// Every split of up to 20 digits between the whole part and the fraction,
// followed by each kind of byte that can end a run of digits and by 0 to 9
// more bytes before the end of the bytes (held in a buffer of exactly their
// size, so that a look past them is caught): what is taken is the plain
// number, to the bits std::from_chars makes of it; only a number of more
// than 19 digits, or one beyond 2^53 whose rounding the quick way cannot
// settle, is declined.
TEST(CadDxfNumber, DigitRunsOfEveryLengthEndWhereverTheBytesGoOn)
{
    const char enders[] = {'\n', '\r', ' ', '/', ':', '.', 'e', '-', '\0', '\x80', '\xFF', '\xB9'};
    std::mt19937_64 random(4444);
    for (int whole = 1; whole <= 20; ++whole) {
        for (int fraction = 0; whole + fraction <= 20; ++fraction) {
            std::string number = random() % 2 ? "-" : "";
            for (int i = 0; i < whole; ++i) number += static_cast<char>('0' + random() % 10);
            if (fraction > 0) number += '.';
            for (int i = 0; i < fraction; ++i) number += static_cast<char>('0' + random() % 10);
            for (const char ender : enders) {
                if (ender == '.' && fraction == 0) continue;   // a point there belongs to the number
                for (size_t after = 0; after <= 9; ++after) {
                    // The ender first, then digits: a reader that looks past the
                    // ender would take them.
                    const std::string text = number + (after > 0 ? ender + std::string(after - 1, '7') : "");
                    SCOPED_TRACE(testing::Message() << "\"" << number << "\" then " << int(ender) << " and "
                                                    << after << " bytes");
                    const auto bytes = std::make_unique<char[]>(text.size());
                    std::memcpy(bytes.get(), text.data(), text.size());
                    double value = -12345;
                    const char* end = dxfnumber::ReadPlainReal(bytes.get(), bytes.get() + text.size(), value);
                    const int digits = whole + fraction;
                    uint64_t mantissa = 0;
                    for (char c : number)
                        if (c >= '0' && c <= '9') mantissa = digits <= 19 ? mantissa * 10 + uint64_t(c - '0') : 0;
                    if (!end) {
                        EXPECT_TRUE(digits > 19 || mantissa > (uint64_t(1) << 53));
                        EXPECT_EQ(value, -12345);
                        continue;
                    }
                    ASSERT_LE(digits, 19);
                    ASSERT_EQ(end - bytes.get(), static_cast<long>(number.size()));
                    ASSERT_EQ(Bits(value), Bits(Reference(number)));
                }
            }
        }
    }
}

TEST(CadDxfNumber, PlainWholeNumbersAreReadOrDeclined)
{
    struct {
        const char* Text;
        long Taken;
        long Value;
    } cases[] = {
        {"0", 1, 0},
        {"250", 3, 250},
        {"-32768", 6, -32768},
        {"999999999999999999", 18, 999999999999999999L},
        {"1000000000000000000", -1, 0},   // a 19th digit: left to from_chars
        {"7\r\n", 1, 7},
        {"1.5", 1, 1},                    // the caller sees the point
        {"+3", -1, 0},
        {"-", -1, 0},
        {"", -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        long v = -1;
        const char* end = dxfnumber::ReadPlainInteger(c.Text, c.Text + std::strlen(c.Text), v);
        EXPECT_EQ(end ? end - c.Text : -1, c.Taken);
        EXPECT_EQ(v, end ? c.Value : -1);
    }
}

}  // namespace

namespace {

// What ShortestReal and std::to_chars write for V, given Room bytes.
std::pair<std::string, std::string> Written(double V, long Room = dxfnumber::kRealRoom)
{
    char ours[128], theirs[128];
    const char* end = dxfnumber::ShortestReal(ours, ours + Room, V);
    const char* reference = std::to_chars(theirs, theirs + sizeof theirs, V).ptr;
    return {std::string(ours, static_cast<size_t>(end - ours)), std::string(theirs, static_cast<size_t>(reference - theirs))};
}

// What ShortestRealWithPoint writes for V, within the room it is given.
std::string WrittenWithPoint(double V)
{
    char out[dxfnumber::kRealWithPointRoom];
    return std::string(out, dxfnumber::ShortestRealWithPoint(out, V));
}

// Whether Ours, written with a point for V, is Theirs (what std::to_chars
// writes) read as a real: Theirs itself when it has a point or an exponent,
// else Theirs and ".0".
bool IsTheRealOf(const std::string& Ours, const std::string& Theirs)
{
    if (Theirs.find_first_of(".en") != std::string::npos) return Ours == Theirs;
    return Ours == Theirs + ".0";
}

// Whether V is written as std::to_chars writes it, and with a point as a
// real; a failure names both texts and, when given, what V was read from.
// Counts into Differ, so that a broken writer stops a long loop early.
void ExpectWrittenAsToChars(double V, long& Differ, const std::string& ReadFrom = "")
{
    const auto [ours, theirs] = Written(V);
    const std::string real = WrittenWithPoint(V);
    if (ours == theirs && IsTheRealOf(real, theirs)) return;
    ++Differ;
    ADD_FAILURE() << ours << " and " << real << " written for " << theirs
                  << (ReadFrom.empty() ? "" : " (" + ReadFrom + ")");
}

// Values at the edges of the quick way (2^-10 and 2^53, powers of two,
// whose doubles below lie nearer), where the exponent form becomes the
// shorter (1e4 against 1e5, 0.001 against 0.0001), signed zeros, values
// whose shortest form has 15, 16 or 17 digits or rounds up to a power of
// ten, and the values the quick way leaves alone: all written as
// std::to_chars writes them, with room for the quick way and without.
TEST(CadDxfNumber, RealsAreWrittenAsToCharsWritesThem)
{
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> values = {
        0.0, -0.0, 1, -1, 0.5, 2, 0.1, 0.2, 0.3, 0.30000000000000004, 1.0 / 3, 2.0 / 3, -M_PI,
        10000, 100000, 120000, 1200000, 12000000, 1e15, 1e16, -1e6, 123456789012345.6,
        0.001, 0.0001, 0.00098, 0.000987654321, 0.0009765625, std::nextafter(0.0009765625, 0.0),
        std::nextafter(0.0009765625, 1.0), 9007199254740992.0, 9007199254740991.0, 4503599627370496.0,
        4503599627370495.5, 4503599627370497.0, std::nextafter(4503599627370496.0, 0.0),
        0.9999999999999999, 9.999999999999998, 99.99999999999999, 999999.9999999999, 1.0000000000000002,
        5009.996841892833, 5008.9940525156635, 500000.12345678904, 3300000.0000000005, 0.1234567890123456,
        125.5, -0.25, 0.45, 4.35, 2.675, 1.005, 1e-5, 5e-324, 2.2250738585072014e-308,
        1.7976931348623157e308, 1e300, inf, -inf, std::numeric_limits<double>::quiet_NaN()};
    for (int e = -12; e <= 54; ++e) {
        const double p = std::ldexp(1.0, e);
        for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, inf), 3 * p})
            values.push_back(v);
    }
    for (int e = -5; e <= 17; ++e) {
        const double p = std::pow(10.0, e);
        for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, inf), 5 * p, 9.5 * p})
            values.push_back(v);
    }
    for (double v : values) {
        for (long room : {dxfnumber::kRealRoom, dxfnumber::kRealRoom - 1, 25L}) {
            const auto [ours, theirs] = Written(v, room);
            EXPECT_EQ(ours, theirs) << "room " << room;
        }
    }
}

// Doubles of any bits, coordinates of a map in survey coordinates to the
// last bit, and values of every number of digits up to 17 read from text:
// each written as std::to_chars writes it.
TEST(CadDxfNumber, RandomRealsAreWrittenAsToCharsWritesThem)
{
    std::mt19937_64 random(70);
    long differ = 0;
    for (int n = 0; n < 300000 && differ < 10; ++n) {
        const uint64_t r = random();
        double bits;
        std::memcpy(&bits, &r, sizeof bits);
        const int digits = 1 + static_cast<int>(random() % 17);
        std::string text = std::to_string(random()).substr(0, static_cast<size_t>(digits));
        text.insert(1 + random() % text.size(), ".");
        const double read = Reference(text) * std::pow(10.0, static_cast<int>(random() % 12) - 4);
        const double coordinate = 500000 + static_cast<double>(r % 1000000) / 3;
        const double near = 3300000 + std::ldexp(static_cast<double>(r >> 40), -30);
        for (double v : {bits, read, -coordinate, near}) ExpectWrittenAsToChars(v, differ);
    }
}

// Where ways of this kind go wrong, each written as std::to_chars writes
// it, alone and with a minus, with room for the quick way and without.
TEST(CadDxfNumber, RealsAtTheEdgesOfTheShortestDigitsAreWrittenAsToCharsWritesThem)
{
    struct {
        double Value;
        const char* Text;
    } cases[] = {
        // 17 digits, as no 16 read back.
        {5008.9940525156635, "5008.9940525156635"},
        {500000.12345678906, "500000.12345678906"},
        {3300000.0000000005, "3300000.0000000005"},
        {0.30000000000000004, "0.30000000000000004"},
        {1.0000000000000002, "1.0000000000000002"},
        // One more digit: only the digits cut there lie within, or only the
        // next above; both, and the nearer is taken; both exactly as near
        // (V ends in a 5 one place further), and the even one is taken.
        {883888.5336257672, "883888.5336257672"},
        {920200.1872476145, "920200.1872476145"},
        {3676186.4062998164, "3676186.4062998164"},
        {2335056.6512723817, "2335056.6512723817"},
        {3462260.53955078125, "3462260.5395507812"},
        {2413505.65185546875, "2413505.6518554688"},
        // The same with the one digit the span of 2^50 to 2^51 gives: a
        // quarter lies as near to two tenths as to three, three quarters to
        // seven and to eight.
        {1125899906842624.25, "1125899906842624.2"},
        {1125899906842624.75, "1125899906842624.8"},
        {1125899906842625.25, "1125899906842625.2"},
        {2251799813685247.75, "2251799813685247.8"},
        // One digit fewer: the multiple of ten below, the one above.
        {2300881.604983414, "2300881.604983414"},
        {2408875.661477502, "2408875.661477502"},
        // Powers of two, whose lower neighbour is half as far as the upper,
        // and the doubles below them.
        {0.5, "0.5"},
        {1024.0, "1024"},
        {1023.9999999999999, "1023.9999999999999"},
        {0.9999999999999999, "0.9999999999999999"},
        {4503599627370496.0, "4503599627370496"},
        {4503599627370495.5, "4503599627370495.5"},
        // The quick way's edges: 2^-10 and the doubles beside it, 2^53 and
        // the double below it.
        {0.0009765625, "0.0009765625"},
        {0.0009765624999999999, "0.0009765624999999999"},
        {0.0009765625000000002, "0.0009765625000000002"},
        {9007199254740992.0, "9007199254740992"},
        {9007199254740991.0, "9007199254740991"},
        // Rounded up across nines to fewer digits; the doubles just below
        // powers of ten, whose next digit would carry.
        {0.3, "0.3"},
        {0.7, "0.7"},
        {0.001, "0.001"},
        {0.0009999999999999998, "0.0009999999999999998"},
        {0.09999999999999999, "0.09999999999999999"},
        {9.999999999999998, "9.999999999999998"},
        {99999.99999999999, "99999.99999999999"},
        {999999.9999999999, "999999.9999999999"},
        // Where the exponent form becomes the shorter, and where it ties
        // (the fixed form is kept).
        {10000.0, "10000"},
        {100000.0, "1e+05"},
        {120000.0, "120000"},
        {1200000.0, "1200000"},
        {12000000.0, "1.2e+07"},
        {12300000.0, "12300000"},
        {1234567890000000.0, "1.23456789e+15"},
        {9007199254740990.0, "9007199254740990"},
        {0.00098, "0.00098"},
        {0.000999, "0.000999"},
        // An end of the span that is a short decimal itself (from 2^53 up;
        // below, every end has more digits than the shortest): taken for an
        // even significand, as from_chars rounds halfway to even, not for an
        // odd one.
        {4.7299999999999995e21, "4.73e+21"},
        {4.7300000000000005e21, "4.730000000000001e+21"},
    };
    for (const auto& c : cases) {
        for (const double v : {c.Value, -c.Value}) {
            const std::string text = (v < 0 ? "-" : "") + std::string(c.Text);
            for (long room : {dxfnumber::kRealRoom, dxfnumber::kRealRoom - 1}) {
                const auto [ours, theirs] = Written(v, room);
                EXPECT_EQ(ours, text) << "room " << room;
                EXPECT_EQ(theirs, text);
            }
        }
    }
}

// A million doubles of the quick way's magnitudes: of random bits from 2^-10
// to 2^53, map coordinates in [1e5, 1e7), and those within a thousand
// doubles of a power of ten or of two. Each written as std::to_chars writes it.
TEST(CadDxfNumber, AMillionRealsOfAMapsMagnitudesAreWrittenAsToCharsWritesThem)
{
    std::mt19937_64 random(2026);
    std::uniform_real_distribution<double> coordinate(1e5, 1e7);
    const auto nearby = [&](double P) {
        uint64_t bits = Bits(P) + random() % 2001 - 1000;
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    };
    long differ = 0;
    for (int n = 0; n < 250000 && differ < 10; ++n) {
        const uint64_t r = random();
        const double bits = std::ldexp(static_cast<double>(r >> 11 | uint64_t(1) << 52), static_cast<int>(r % 63) - 62);
        const double ten = nearby(std::pow(10.0, static_cast<int>(random() % 19) - 3));
        const double two = nearby(std::ldexp(1.0, static_cast<int>(random() % 63) - 10));
        for (double v : {r & 1024 ? -bits : bits, coordinate(random), ten, two}) ExpectWrittenAsToChars(v, differ);
    }
}

// A real written where a reader must take it as one: a whole number, zero
// and a minus zero among them, gets a point and a zero; one with a point or
// an exponent, and infinities and NaN, are written as they are. On either
// side of the quick way's edges (2^-10, 2^53) and of the exponent form.
TEST(CadDxfNumber, RealsWrittenWithAPointReadBackAsReals)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct {
        double Value;
        const char* Text;
    } cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1, "1.0"},
        {-12, "-12.0"},
        {0.5, "0.5"},
        {10000, "10000.0"},
        {100000, "1e+05"},
        {120000, "120000.0"},
        {12000000, "1.2e+07"},
        {500123.456, "500123.456"},
        {4503599627370496.0, "4503599627370496.0"},
        {4503599627370495.5, "4503599627370495.5"},
        {9007199254740991.0, "9007199254740991.0"},
        {9007199254740992.0, "9007199254740992.0"},
        {9007199254740994.0, "9007199254740994.0"},
        {1e16, "1e+16"},
        {1e22, "1e+22"},
        {0.0009765625, "0.0009765625"},
        {0.0009765624999999999, "0.0009765624999999999"},
        {1e-5, "1e-05"},
        {5e-324, "5e-324"},
        {inf, "inf"},
        {-inf, "-inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(WrittenWithPoint(c.Value), c.Text);
    EXPECT_EQ(WrittenWithPoint(std::numeric_limits<double>::quiet_NaN()), "nan");
}

// Values of every number of digits before the point (1 to 16) and after it
// (none to as many as 17 digits leave), as a map's coordinates are typed
// and read: their digits end in every number of zeros the fewest digits are
// cut from, and the digits after the point fall on either side of the 8
// and 12 where the way of writing them changes. Of each, digits that count
// up, nines that round up across the point when a digit is lost, and a
// last digit 5; each, its neighbours a double away and their negatives
// written as std::to_chars writes them, and with a point as a real.
TEST(CadDxfNumber, RealsOfEveryCountOfDigitsAndDecimalsAreWrittenAsToCharsWritesThem)
{
    for (int whole = 1; whole <= 16; ++whole)
        for (int decimals = 0; whole + decimals <= 17; ++decimals)
            for (const char* digits : {"12345678901234567", "99999999999999999", "30000000000000005"}) {
                std::string text(digits, static_cast<size_t>(whole + decimals));
                if (decimals > 0) text.insert(static_cast<size_t>(whole), ".");
                const double read = Reference(text);
                for (const double v : {read, std::nextafter(read, 0.0), std::nextafter(read, 1e300)})
                    for (const double value : {v, -v}) {
                        const auto [ours, theirs] = Written(value);
                        EXPECT_EQ(ours, theirs) << text;
                        EXPECT_PRED2(IsTheRealOf, WrittenWithPoint(value), theirs) << text;
                    }
            }
}

// Map coordinates typed with none to six decimals, of up to nine whole
// digits, read as a file reads them, and the doubles beside each: written
// as std::to_chars writes them, and with a point as a real.
TEST(CadDxfNumber, CoordinatesOfAFewDecimalsAreWrittenAsToCharsWritesThem)
{
    std::mt19937_64 random(936);
    long differ = 0;
    for (int n = 0; n < 200000 && differ < 10; ++n) {
        const uint64_t r = random();
        const int decimals = static_cast<int>(r % 7);
        std::string text = std::to_string(r / 7 % 1000000000);
        if (decimals > 0) {
            const std::string fraction = std::to_string(1000000 + random() % 1000000);
            text += "." + fraction.substr(1, static_cast<size_t>(decimals));
        }
        const double read = Reference(text);
        for (const double v : {read, std::nextafter(read, 0.0), std::nextafter(read, 1e300), -read})
            ExpectWrittenAsToChars(v, differ, text);
    }
}

}  // namespace
