// Checks the file properties of the committed artwork: the windows show the
// logo unscaled at a fixed size, and the icon must load as 48 x 48 RGBA.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Reads from the source tree's resources folder. A missing file gives an empty vector, which the
// size assertions in the tests then catch.
Bytes readResource(const std::string& name) {
    std::ifstream in(std::string(QUORVANTIS_SOURCE_DIR) + "/resources/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// GIF stores its 16-bit fields little-endian. For example, bytes 0x41 0x01 give 0x0141, which is
// 321.
unsigned le16(const Bytes& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }

// PNG stores its 32-bit fields big-endian.
std::uint32_t be32(const Bytes& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           std::uint32_t{b[at + 3]};
}

// What a walk through the blocks of a GIF file finds.
struct GifLayout {
    // fullFrame starts true and is cleared by any image descriptor that is not at 0,0 with the
    // screen's size. interlaced and transparency latch to true if any image or graphic control
    // block sets them.
    unsigned width = 0, height = 0;
    bool globalTable = false;
    unsigned globalTableSize = 0;
    int images = 0;
    bool fullFrame = true;
    bool interlaced = false;
    bool transparency = false;
    bool trailerLast = false;
    std::string error;
};

// The logical screen descriptor fills bytes 6 to 12. A global table holds 2^(n+1) three-byte
// entries, so flags with low bits 7 give 256 entries and put the first block at 13 + 768 = 781.
GifLayout walkGif(const Bytes& b) {
    GifLayout g;
    if (b.size() < 13) {
        g.error = "too short";
        return g;
    }
    g.width = le16(b, 6);
    g.height = le16(b, 8);
    const unsigned flags = b[10];
    g.globalTable = (flags & 0x80) != 0;
    g.globalTableSize = 1u << ((flags & 7) + 1);
    std::size_t pos = 13 + (g.globalTable ? 3 * g.globalTableSize : 0);

    // Data sub-blocks: a size byte and that many bytes, up to a size of 0.
    auto skipSubBlocks = [&]() {
        while (pos < b.size() && b[pos] != 0) pos += 1 + b[pos];
        // Steps past the zero-size terminator, or past the end when no terminator is found.
        ++pos;
    };
    while (pos < b.size()) {
        const unsigned char kind = b[pos];
        // 0x3B is the GIF trailer. trailerLast holds only when no byte follows it.
        if (kind == 0x3B) {
            g.trailerLast = pos + 1 == b.size();
            return g;
        }
        // 0x21 starts an extension. For a graphic control extension (label 0xF9), the byte at
        // pos+3 is its packed field, and bit 0 there is the transparency flag.
        if (kind == 0x21 && pos + 1 < b.size()) {
            if (b[pos + 1] == 0xF9 && pos + 3 < b.size() && (b[pos + 3] & 1)) g.transparency = true;
            pos += 2;
            skipSubBlocks();
        } else if (kind == 0x2C && pos + 10 < b.size()) {
            ++g.images;
            if (le16(b, pos + 1) != 0 || le16(b, pos + 3) != 0 || le16(b, pos + 5) != g.width ||
                le16(b, pos + 7) != g.height)
                g.fullFrame = false;
            const unsigned packed = b[pos + 9];
            g.interlaced = g.interlaced || (packed & 0x40) != 0;
            pos += 10;
            // The local table is sized by the same 2^(n+1) rule as the global one.
            if (packed & 0x80) pos += 3 * (1u << ((packed & 7) + 1));
            ++pos;  // LZW minimum code size
            skipSubBlocks();
        } else {
            // Any other byte stops the walk and records where the walk went wrong.
            g.error = "unknown block at " + std::to_string(pos);
            return g;
        }
    }
    // Running off the end without meeting 0x3B.
    g.error = "no trailer";
    return g;
}

// The windows show the logo at its own pixel size, so it must be exactly one full-frame, opaque,
// non-interlaced image with a 256-colour global table.
TEST(Artwork, LogoIsOneFrameGif89aOf321By246With256Colours) {
    const Bytes gif = readResource("logo.gif");
    ASSERT_GE(gif.size(), 13u) << "logo.gif missing or truncated";
    EXPECT_EQ(std::string(gif.begin(), gif.begin() + 6), "GIF89a");

    const GifLayout g = walkGif(gif);
    ASSERT_EQ(g.error, "");
    EXPECT_EQ(g.width, 321u);
    EXPECT_EQ(g.height, 246u);
    EXPECT_TRUE(g.globalTable);
    EXPECT_EQ(g.globalTableSize, 256u);
    EXPECT_EQ(g.images, 1);
    EXPECT_TRUE(g.fullFrame);
    EXPECT_FALSE(g.interlaced);
    EXPECT_FALSE(g.transparency);
    EXPECT_TRUE(g.trailerLast);
    EXPECT_EQ(gif.back(), 0x3B);
}

// The icons, and the logo drawn twice as fine for dense screens.
TEST(Artwork, PngPicturesAreRgbaOfTheirSize) {
    const struct {
        const char* file;
        std::uint32_t width, height;
    } cases[] = {{"icon.png", 48, 48}, {"icon@2x.png", 96, 96}, {"icon-256.png", 256, 256}, {"logo@2x.png", 642, 492}};
    const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Bytes png = readResource(c.file);
        // 33 bytes is the 8-byte signature, IHDR's length and type (4 bytes each), its 13 data
        // bytes and its 4-byte CRC.
        ASSERT_GE(png.size(), 33u) << "missing or truncated";
        EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
        // IHDR comes first: length 13, then width, height, bit depth, colour type.
        EXPECT_EQ(be32(png, 8), 13u);
        EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
        EXPECT_EQ(be32(png, 16), c.width);
        EXPECT_EQ(be32(png, 20), c.height);
        EXPECT_EQ(png[24], 8) << "bit depth";
        EXPECT_EQ(png[25], 6) << "colour type RGBA";
        // Byte 28 is the interlace method; bytes 26 and 27, compression and filter, are not
        // checked.
        EXPECT_EQ(png[28], 0) << "not interlaced";
    }
}

}  // namespace
