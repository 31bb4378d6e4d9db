/*
 * Checks the Game Genie codec for both consoles. Known codes decode to fixed patches, lower case
 * and a SNES code without its hyphen are accepted, and NES codes whose third letter disagrees with
 * their length report their canonical spelling. Every rejected code has an exact error message.
 * Encoding random patches and decoding them gives the patches back. clashes() reports index pairs
 * of codes that patch the same byte with different values, and describe() prints fixed-width
 * upper-case hex.
 */
#include "genie/genie.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using quorvantis::genie::clashes;
using quorvantis::genie::Console;
using quorvantis::genie::decode;
using quorvantis::genie::describe;
using quorvantis::genie::encode;
using quorvantis::genie::Patch;

// A code, its console, and the text describe() must give for its patch.
struct Known {
    const char* code;
    Console console;
    const char* description;
};

// Published decodings of both consoles' codes.
TEST(GenieDecode, KnownCodesDecodeToTheirPublishedPatches) {
    const Known cases[] = {
        {"SXIOPO", Console::NES, "$91D9 = $AD"},          {"SLXPLOVS", Console::NES, "$9123 = $BD if $DE"},
        {"YEUZUGAA", Console::NES, "$ACB3 = $07 if $00"}, {"DD32-6DAD", Console::SNES, "$00E2D3 = $00"},
        {"C222-D4DD", Console::SNES, "$00D0D8 = $AD"},    {"C264-64D7", Console::SNES, "$008E28 = $AD"},
    };
    for (const Known& known : cases) {
        SCOPED_TRACE(known.code);
        // Each code is decoded twice, with its console given and with the console inferred, and
        // both results must match.
        for (const auto& result : {decode(known.code, known.console), decode(known.code)}) {
            ASSERT_TRUE(result) << result.error().message;
            EXPECT_EQ(result->patch.console, known.console);
            EXPECT_EQ(describe(result->patch), known.description);
            EXPECT_TRUE(result->isCanonical);
            EXPECT_EQ(result->canonical, known.code);
        }
    }
}

TEST(GenieDecode, AnyCaseAndTheSnesHyphenLeftOut) {
    const auto lower = decode("slxplovs");
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->canonical, "SLXPLOVS");
    EXPECT_TRUE(lower->isCanonical);

    // With the console named, eight bare hex digits are accepted, and the canonical form puts the
    // hyphen after the fourth digit.
    const auto bare = decode("c2226dad", Console::SNES);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->canonical, "C222-6DAD");
}

// The third letter's high bit disagreeing with the length: the same patch,
// reported with the code that sets the bit right.
TEST(GenieDecode, NonCanonicalNesCodesGiveTheirCanonicalForm) {
    struct Case {
        const char* code;
        const char* canonical;
        const char* description;
    };
    const Case cases[] = {
        {"SXSOPO", "SXIOPO", "$91D9 = $AD"},  // six letters, bit set
        {"SLZPLOVS", "SLXPLOVS", "$9123 = $BD if $DE"},  // eight letters, bit clear
        {"YELZUGAA", "YEUZUGAA", "$ACB3 = $07 if $00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const auto result = decode(c.code, Console::NES);
        ASSERT_TRUE(result) << result.error().message;
        EXPECT_FALSE(result->isCanonical);
        EXPECT_EQ(result->canonical, c.canonical);
        EXPECT_EQ(describe(result->patch), c.description);
        // Decoding the canonical spelling gives the same patch, so the disagreeing bit changes
        // only the spelling.
        const auto canonical = decode(result->canonical, Console::NES);
        ASSERT_TRUE(canonical);
        EXPECT_TRUE(canonical->isCanonical);
        EXPECT_EQ(canonical->patch, result->patch);
    }
}

TEST(GenieDecode, EveryErrorNamesItsFault) {
    struct Case {
        const char* code;
        std::optional<Console> console;
        const char* error;
    };
    // Positions start at 1 and count bytes, including a SNES hyphen ("DD3-26DAD" has its hyphen at
    // 4) and each byte of UTF-8 ('\xC3' at 8). An empty code is a length error when NES is named
    // but "empty code" when no console is given.
    const Case cases[] = {
        {"SXIOP", Console::NES, "6 or 8 letters expected, got 5"},
        {"SXIOPOS", Console::NES, "6 or 8 letters expected, got 7"},
        {"SLXPLOVSA", Console::NES, "6 or 8 letters expected, got 9"},
        {"", Console::NES, "6 or 8 letters expected, got 0"},
        {"SXBOPO", Console::NES, "'B' at position 3 is not a NES Game Genie letter"},
        {"SXIOP0", Console::NES, "'0' at position 6 is not a NES Game Genie letter"},
        {"SXIO PO", Console::NES, "' ' at position 5 is not a NES Game Genie letter"},
        {"SXIOPQ", std::nullopt, "'Q' at position 6 is not a NES Game Genie letter"},
        {"DD32-6DA", Console::SNES, "8 hexadecimal digits expected (XXXX-XXXX), got 7"},
        {"DD32-6DAD0", Console::SNES, "8 hexadecimal digits expected (XXXX-XXXX), got 9"},
        {"DD3-26DAD", Console::SNES, "'-' at position 4 is not a hexadecimal digit"},
        {"DD326DAD0", Console::SNES, "8 hexadecimal digits expected (XXXX-XXXX), got 9"},
        {"DD32 6DAD", Console::SNES, "' ' at position 5 is not a hexadecimal digit"},
        {"DD32-6DOD", std::nullopt, "'O' at position 8 is not a hexadecimal digit"},
        {"D-D326DAD", Console::SNES, "'-' at position 2 is not a hexadecimal digit"},
        {"DD32-6D\xC3\xA4", Console::SNES, "'\\xC3' at position 8 is not a hexadecimal digit"},
        {"", std::nullopt, "empty code"},
        {"SXBOPO", std::nullopt, "'B' at position 3 is not a NES Game Genie letter"},
        {"DDBFEDOD", std::nullopt, "'O' at position 7 is not a hexadecimal digit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const auto result = c.console ? decode(c.code, *c.console) : decode(c.code);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message, c.error);
    }
}

// Encoding any patch and decoding the code gives the patch back, and the code
// is canonical.
TEST(GenieEncode, RoundTripOverRandomPatches) {
    // A fixed seed makes a failing patch reproducible.
    std::mt19937 random(20261213);
    std::uniform_int_distribution<std::uint32_t> any;
    for (int i = 0; i < 20000; ++i) {
        Patch patch;
        const std::uint32_t bits = any(random);
        patch.value = static_cast<std::uint8_t>(bits >> 24);
        // i % 3 cycles through a NES patch without a compare, a NES patch with one, and a SNES
        // patch.
        switch (i % 3) {
            case 0:
                patch.console = Console::NES;
                // Forces the address into $8000-$FFFF; for bits 0x12345678 the address is 0x8000 |
                // 0x5678 = $D678, the value is $12, and in case 1 the compare is low byte of
                // 0x2468, so $68.
                patch.address = 0x8000 | (bits & 0x7FFF);
                break;
            case 1:
                patch.console = Console::NES;
                patch.address = 0x8000 | (bits & 0x7FFF);
                patch.compare = static_cast<std::uint8_t>(bits >> 15);
                break;
            default:
                patch.console = Console::SNES;
                // SNES addresses take a fresh draw masked to 24 bits.
                patch.address = any(random) & 0xFFFFFF;
        }
        const std::string code = encode(patch);
        const auto result = decode(code, patch.console);
        ASSERT_TRUE(result) << code << ": " << result.error().message;
        ASSERT_EQ(result->patch, patch) << code;
        ASSERT_TRUE(result->isCanonical) << code;
        ASSERT_EQ(result->canonical, code);
        // SNES codes are 9 characters with the hyphen, and NES codes are 8 letters with a compare
        // and 6 without.
        ASSERT_EQ(code.size(), patch.console == Console::SNES ? 9u : patch.compare ? 8u : 6u);
        const auto guessed = decode(code);
        ASSERT_TRUE(guessed) << code;
        ASSERT_EQ(guessed->patch, patch) << code;
    }
}

TEST(GenieClashes, OnlyPairsThatPatchOneByteWithDifferentValues) {
    const Patch a{Console::NES, 0x91D9, 0xAD, std::nullopt};
    Patch b = a;
    b.value = 0x01;
    Patch c = a;
    c.address = 0x91DA;
    Patch withCompare1 = a;
    withCompare1.compare = 0x10;
    Patch withCompare2 = withCompare1;
    withCompare2.value = 0x22;
    Patch otherBank = withCompare1;
    otherBank.compare = 0x11;
    otherBank.value = 0x33;

    const std::vector<std::string> codes = {
        encode(a), encode(b),        encode(c), "NOTACODE", encode(withCompare1), encode(withCompare2),
        encode(a), encode(otherBank)};
    // "NOTACODE" (3) and c (2, another address) never pair, and the identical codes 0 and 6 don't
    // clash. An unconditional patch clashes with a conditional one of another value (0-5, 6-7),
    // but patches with different compares (4-7, 5-7) don't.
    const std::vector<std::pair<std::size_t, std::size_t>> expected = {{0, 1}, {0, 5}, {0, 7}, {1, 4}, {1, 5},
                                                                       {1, 6}, {1, 7}, {4, 5}, {5, 6}, {6, 7}};
    EXPECT_EQ(clashes(codes, Console::NES), expected);

    // A duplicated code sets the same value, so it is no clash.
    EXPECT_TRUE(clashes({"DD32-6DAD", "C222-D4DD", "DD32-6DAD"}, Console::SNES).empty());
    const Patch s{Console::SNES, 0x7E0DBE, 0x05, std::nullopt};
    Patch t = s;
    t.value = 0x09;
    EXPECT_EQ(clashes({encode(s), encode(t)}, Console::SNES),
              (std::vector<std::pair<std::size_t, std::size_t>>{{0, 1}}));
}

TEST(GenieDescribe, UpperCaseHexOfFixedWidth) {
    // NES addresses print as 4 hex digits and SNES addresses as 6, values as 2, all zero-padded
    // upper case, with " if $" before a compare.
    EXPECT_EQ(describe(Patch{Console::NES, 0xD851, 0x09, 0x03}), "$D851 = $09 if $03");
    EXPECT_EQ(describe(Patch{Console::SNES, 0x7E0DBE, 0x05, std::nullopt}), "$7E0DBE = $05");
    EXPECT_EQ(describe(Patch{Console::SNES, 0x000001, 0x0A, std::nullopt}), "$000001 = $0A");
}

}  // namespace
