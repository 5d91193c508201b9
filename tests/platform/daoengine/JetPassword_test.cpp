// The password digest the catalogue keeps.

#include <gtest/gtest.h>

#include <string>

#include "platform/daoengine/JetPassword.h"

namespace {

// The inputs differ in how they fall into SHA-256's 64-byte blocks: 1000 bytes fill 15 blocks and
// leave 40, so the state must carry over correctly from block to block.
TEST(JetPasswordTest, DigestsAreSha256)
{
    struct Case { std::string text; const char* digest; };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the first block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000, 'a'), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.digest, jet::Sha256Hex(c.text)) << c.text.size();
}

// Two hashes of one password differ, so a stored form can be checked only through PasswordMatches,
// not by hashing again and comparing the texts.
TEST(JetPasswordTest, StoredFormsMatchOnlyTheirPassword)
{
    const std::string stored = jet::HashPassword("Lv#Sect2006Geo!Prof9");
    // Searching backwards from position 0 can match only at the very start, so this tests for the
    // prefix.
    EXPECT_EQ(0u, stored.rfind("sha256:", 0));
    EXPECT_NE(stored, jet::HashPassword("Lv#Sect2006Geo!Prof9")) << "a fresh salt each time";
    struct Case { std::string stored; std::string password; bool match; };
    // The last two entries have the right prefix but break off at a colon; such a cut-short form
    // must be refused, not matched.
    const Case cases[] = {
        {stored, "Lv#Sect2006Geo!Prof9", true},
        {stored, "Lv#Sect2006Geo!Prof", false},
        {stored, "", false},
        {jet::HashPassword(""), "", true},
        {"Lv#Sect2006Geo!Prof9", "Lv#Sect2006Geo!Prof9", false},   // not a digest
        {"sha256:", "", false},
        {"sha256:00:", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.match, jet::PasswordMatches(c.stored, c.password)) << c.stored;
}

}  // namespace
