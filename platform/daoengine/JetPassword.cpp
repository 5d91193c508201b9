/*
 * Computes SHA-256 digests and builds and checks salted password records from them. HashPassword
 * draws a random salt, writes it as hex and stores scheme, salt and digest in one string;
 * PasswordMatches cuts that string apart and computes the digest again with the stored salt. Both
 * go through Digest, so the way salt and password are joined has to stay the same for stored
 * records to keep matching.
 */
#include "platform/daoengine/JetPassword.h"

#include <sys/random.h>

#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace jet {

namespace {

// Marks the stored form, and PasswordMatches refuses a string without it. It ends in a colon
// itself, which matters when the salt's end is searched for.
const char* const kScheme = "sha256:";

// One word for each round of Compress, used in order. A changed word changes the digests, and
// stored passwords would stop matching.
constexpr std::array<uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// n must lie between 1 and 31: at 0 the left shift would be by 32, which is undefined for this
// type.
uint32_t Rotate(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Mixes one block of 64 bytes into the running state h.
void Compress(std::array<uint32_t, 8>& h, const unsigned char* block)
{
    uint32_t w[64];
    // Words are read high byte first whatever the machine's order. The casts come before the
    // shifts because a byte would otherwise be shifted as a signed int.
    for (int i = 0; i < 16; ++i)
        w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 | uint32_t(block[4 * i + 2]) << 8
               | uint32_t(block[4 * i + 3]);
    for (int i = 16; i < 64; ++i) {
        const uint32_t s0 = Rotate(w[i - 15], 7) ^ Rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = Rotate(w[i - 2], 17) ^ Rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
    for (int i = 0; i < 64; ++i) {
        const uint32_t t1 = k + (Rotate(e, 6) ^ Rotate(e, 11) ^ Rotate(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
        const uint32_t t2 = (Rotate(a, 2) ^ Rotate(a, 13) ^ Rotate(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // The order matters: each variable takes its neighbour's old value before that neighbour
        // is overwritten.
        k = g; g = f; f = e; e = d + t1; d = c; c = b; b = a; a = t1 + t2;
    }
    h[0] += a; h[1] += b; h[2] += c; h[3] += d; h[4] += e; h[5] += f; h[6] += g; h[7] += k;
}

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // Reading as unsigned char keeps bytes from 0x80 up from giving a negative index. The byte
    // 0xAF becomes "af".
    for (unsigned char c : bytes) { out += digits[c >> 4]; out += digits[c & 15]; }
    return out;
}

// The digest of salt followed by the password's bytes.
std::string Digest(const std::string& saltHex, const std::string& password)
{
    // The salt goes in as its hex text, not as raw bytes, so checking needs no decoding.
    return Sha256Hex(saltHex + password);
}

// Compares without stopping at the first difference.
bool SameText(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (size_t k = 0; k < a.size(); ++k) diff |= static_cast<unsigned char>(a[k] ^ b[k]);
    return diff == 0;
}

}  // namespace

std::string Sha256Hex(const std::string& bytes)
{
    std::array<uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::string padded = bytes;
    // Padding is the byte 0x80, zeros up to 56 modulo 64, then eight length bytes. Three bytes
    // grow to 56 and then 64, one block; 56 bytes grow to 120 and then 128, two blocks.
    padded += static_cast<char>(0x80);
    while (padded.size() % 64 != 56) padded += '\0';
    // The length in bits of the input alone, without the padding.
    const uint64_t bits = static_cast<uint64_t>(bytes.size()) * 8;
    for (int i = 7; i >= 0; --i) padded += static_cast<char>((bits >> (8 * i)) & 0xFF);
    assert(padded.size() % 64 == 0);
    for (size_t k = 0; k < padded.size(); k += 64) Compress(h, reinterpret_cast<const unsigned char*>(padded.data() + k));
    std::string out;
    for (uint32_t v : h)
        for (int i = 3; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return Hex(out);
}

std::string HashPassword(const std::string& password)
{
    std::string salt(16, '\0');
    size_t got = 0;
    // getrandom may give fewer bytes than asked for. A failure throws, so that no password is
    // stored with a partly filled salt.
    while (got < salt.size()) {
        const ssize_t n = getrandom(salt.data() + got, salt.size() - got, 0);
        if (n <= 0) throw std::runtime_error("no random bytes for the password's salt");
        got += static_cast<size_t>(n);
    }
    const std::string saltHex = Hex(salt);
    return kScheme + saltHex + ":" + Digest(saltHex, password);
}

bool PasswordMatches(const std::string& stored, const std::string& password)
{
    const size_t scheme = std::strlen(kScheme);
    if (stored.compare(0, scheme, kScheme) != 0) return false;
    // Searched from behind the scheme, whose own colon would otherwise be found first.
    const size_t colon = stored.find(':', scheme);
    if (colon == std::string::npos) return false;
    return SameText(stored.substr(colon + 1), Digest(stored.substr(scheme, colon - scheme), password));
}

}  // namespace jet
