// A variant made, copied, moved, assigned or dropped again and again, for
// counting the instructions one value costs under callgrind:
//   valgrind --tool=callgrind --toggle-collect='*RunProbe*' variant_probe KIND COUNT
// Instructions counted divided by COUNT is the cost of one value. The values
// come out of a function the compiler does not see through, as a data
// source's answers do.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/ole/Variant.h"

namespace {

// Keeps a value alive in memory as a caller that reads it would.
template <typename T>
inline void ProbeKeep(T& Value)
{
    asm volatile("" : : "r"(&Value) : "memory");
}

[[gnu::noinline]] Variant ProbeSourceInt(int I) { return Variant(I % 1000); }
[[gnu::noinline]] Variant ProbeSourceDouble(int I) { return Variant(I * 0.5); }
[[gnu::noinline]] Variant ProbeSourceText(const String& S) { return Variant(S); }

const String kShortText = "borehole ZK12";
const String kLongText = "a text too long to be kept inside the string itself";

const Variant kInt(42), kDouble(2.5), kText(kShortText), kNull = Null();

// One loop a kind, each in a function of its own as a caller's loop would be.
using TProbeLoop = long (*)(int Count);

struct TProbe {
    const char* Kind;
    TProbeLoop Loop;
};

const TProbe kProbes[] = {
    {"int", [](int Count) { for (int i = 0; i < Count; ++i) { Variant v(i); ProbeKeep(v); } return 0L; }},
    {"double", [](int Count) { for (int i = 0; i < Count; ++i) { Variant v(i * 0.5); ProbeKeep(v); } return 0L; }},
    {"bool", [](int Count) { for (int i = 0; i < Count; ++i) { Variant v((i & 1) != 0); ProbeKeep(v); } return 0L; }},
    {"date", [](int Count) { for (int i = 0; i < Count; ++i) { Variant v = VarFromDateTime(i * 0.5); ProbeKeep(v); } return 0L; }},
    {"empty", [](int Count) { for (int i = 0; i < Count; ++i) { Variant v; ProbeKeep(v); } return 0L; }},
    {"null", [](int Count) { for (int i = 0; i < Count; ++i) { Variant v = Null(); ProbeKeep(v); } return 0L; }},
    {"text", [](int Count) { for (int i = 0; i < Count; ++i) { Variant v(kShortText); ProbeKeep(v); } return 0L; }},
    {"longtext", [](int Count) { for (int i = 0; i < Count; ++i) { Variant v(kLongText); ProbeKeep(v); } return 0L; }},
    {"source-int", [](int Count) { for (int i = 0; i < Count; ++i) { Variant v = ProbeSourceInt(i); ProbeKeep(v); } return 0L; }},
    {"source-double", [](int Count) { for (int i = 0; i < Count; ++i) { Variant v = ProbeSourceDouble(i); ProbeKeep(v); } return 0L; }},
    {"source-text", [](int Count) { for (int i = 0; i < Count; ++i) { Variant v = ProbeSourceText(kShortText); ProbeKeep(v); } return 0L; }},
    {"copy-int", [](int Count) { for (int i = 0; i < Count; ++i) { Variant v(kInt); ProbeKeep(v); } return 0L; }},
    {"copy-text", [](int Count) { for (int i = 0; i < Count; ++i) { Variant v(kText); ProbeKeep(v); } return 0L; }},
    {"move-int", [](int Count) { for (int i = 0; i < Count; ++i) { Variant v(i); Variant w(std::move(v)); ProbeKeep(w); } return 0L; }},
    {"assign-int", [](int Count) { Variant v; for (int i = 0; i < Count; ++i) { v = (i & 1) ? kInt : kDouble; ProbeKeep(v); } return 0L; }},
    {"assign-moved", [](int Count) { Variant v; for (int i = 0; i < Count; ++i) { v = ProbeSourceInt(i); ProbeKeep(v); } return 0L; }},
    {"tests", [](int Count) {
         const Variant* values[] = {&kInt, &kDouble, &kText, &kNull};
         long sum = 0;
         for (int i = 0; i < Count; ++i) {
             const Variant& v = *values[i & 3];
             ProbeKeep(v);
             sum += v.VarType() + VarIsNull(v) + VarIsEmpty(v) + VarIsStr(v) + VarIsArray(v);
         }
         return sum;
     }},
};

[[gnu::noinline]] long RunProbe(TProbeLoop Loop, int Count) { return Loop(Count); }

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: variant_probe KIND COUNT\n");
        return 2;
    }
    for (const TProbe& probe : kProbes)
        if (!std::strcmp(probe.Kind, argv[1])) {
            std::printf("%ld\n", RunProbe(probe.Loop, std::atoi(argv[2])));
            return 0;
        }
    std::fprintf(stderr, "unknown kind %s\n", argv[1]);
    return 2;
}
