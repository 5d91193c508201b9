#pragma once
// Damaged copies of a good file, for the tests of readers of outside bytes: a
// reader must refuse each cleanly or read it whole. The same seed gives the
// same copies on every run and machine, so that a failure can be replayed.

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// A small generator of its own: the standard distributions may differ
// between library versions, this one does not.
class MutationRandom {
public:
    explicit MutationRandom(uint64_t seed) : state_(seed * 2654435761u + 1) {}
    uint32_t Next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<uint32_t>(state_ >> 16);
    }
    size_t Below(size_t n) { return n ? Next() % n : 0; }

private:
    uint64_t state_;
};

struct Mutation {
    std::string bytes;
    std::string what;   // how the copy was damaged, for the failure message
};

// `count` damaged copies of `good`. Half of the damage falls into the first
// `headerBytes`, where sizes and counts are kept.
inline std::vector<Mutation> Mutations(const std::string& good, uint64_t seed, int count, size_t headerBytes = 64)
{
    static const uint32_t wide[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFF4u, 0x00010000u, 0, 1};
    static const uint8_t narrow[] = {0x00, 0xFF, 0x7F, 0x80, 0x01, 0xFE};
    MutationRandom r(seed);
    std::vector<Mutation> out;
    for (int i = 0; i < count; ++i) {
        std::string b = good;
        auto where = [&] { return r.Below(2) && b.size() > headerBytes ? r.Below(headerBytes) : r.Below(b.size()); };
        std::string what;
        switch (r.Below(7)) {
        case 0: {
            size_t at = where();
            int bit = static_cast<int>(r.Below(8));
            b[at] = static_cast<char>(b[at] ^ (1 << bit));
            what = "bit " + std::to_string(bit) + " of byte " + std::to_string(at) + " flipped";
            break;
        }
        case 1: {
            size_t at = where();
            b[at] = static_cast<char>(narrow[r.Below(sizeof narrow)]);
            what = "byte " + std::to_string(at) + " set";
            break;
        }
        case 2: {
            size_t at = where();
            uint32_t v = wide[r.Below(sizeof wide / sizeof wide[0])];
            bool big = r.Below(2);
            for (size_t k = 0; k < 4 && at + k < b.size(); ++k)
                b[at + k] = static_cast<char>(v >> (8 * (big ? 3 - k : k)));
            what = "4 bytes at " + std::to_string(at) + " set to " + std::to_string(v);
            break;
        }
        case 3: {
            size_t keep = r.Below(b.size());
            b.resize(keep);
            what = "cut to " + std::to_string(keep) + " bytes";
            break;
        }
        case 4: {
            size_t at = where(), n = 1 + r.Below(16);
            b.erase(at, n);
            what = std::to_string(n) + " bytes at " + std::to_string(at) + " removed";
            break;
        }
        case 5: {
            size_t at = where(), n = 1 + r.Below(32);
            b.insert(at, b.substr(at, n));
            what = std::to_string(n) + " bytes at " + std::to_string(at) + " doubled";
            break;
        }
        default: {
            int n = 2 + static_cast<int>(r.Below(7));
            for (int k = 0; k < n; ++k) b[r.Below(b.size())] = static_cast<char>(r.Next());
            what = std::to_string(n) + " random bytes";
            break;
        }
        }
        out.push_back({std::move(b), "copy " + std::to_string(i) + ": " + what});
    }
    return out;
}

}  // namespace testsupport
