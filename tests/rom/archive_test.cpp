// ROMs inside archives made by the tests (zip, 7z, gzip, tar.xz) around
// synthetic images: members found by their content, several ROMs in one
// archive, and a table of bad archives, each refused with a message naming
// the archive, the member and the cause.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "archive_images.h"
#include "rom/archive.h"
#include "rom/rom_image.h"
#include "rom_images.h"

namespace {

namespace fs = std::filesystem;
using namespace quorvantis::rom;
using namespace quorvantis::rom_test;
using namespace quorvantis::archive_test;
using Result = quorvantis::Result<RomImage>;

// Archives are written into a per-process temp folder that is removed after each test.
class RomArchives : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("quorvantis-archive-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path file(const std::string& name, const Bytes& bytes) {
        const fs::path p = dir_ / name;
        writeFile(p, bytes);
        return p;
    }
    fs::path dir_;
};

// Whatever the container, reading the archive must give the same content and console as reading
// the member's bytes directly. The fourth field gives the member name the reader reports.
TEST_F(RomArchives, OneRomReadsAsThePlainFileWhateverTheArchive) {
    const Bytes nes = inesImage(2, 1);
    const Bytes snes = snesImage(0x80000, Mapping::HiROM, "ARCHIVED GAME");
    struct Case {
        const char* archive;
        Kind kind;
        Member member;
        const char* memberName;  // as the reader names it
    };
    const Case cases[] = {
        {"Game (USA).zip", Kind::Zip, {"Game (USA).nes", nes}, "Game (USA).nes"},
        {"Game (USA).7z", Kind::SevenZip, {"sub/Game (USA).sfc", snes}, "sub/Game (USA).sfc"},
        {"Game (USA).sfc.gz", Kind::Gzip, {"data", snes}, "Game (USA).sfc"},
        {"Game (USA).tar.xz", Kind::TarXz, {"Game (USA).nes", nes}, "Game (USA).nes"},
        // Known by its content: a SNES internal header, an iNES header.
        {"dump.zip", Kind::Zip, {"image.bin", snes}, "image.bin"},
        {"dump.7z", Kind::SevenZip, {"image", nes}, "image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        std::vector<Member> members{c.member};
        // A readme goes before the ROM so the reader has to pass over a member that is no ROM.
        // gzip holds a single stream, so it gets none.
        if (c.kind != Kind::Gzip) members.insert(members.begin(), {"readme.txt", Bytes(300, 'r')});
        const fs::path path = file(c.archive, makeArchive(c.kind, members));
        ASSERT_TRUE(isArchiveFile(path));
        const Result read = readRom(path);
        ASSERT_TRUE(read) << read.error().message;
        // The member's bytes are read as a plain file to serve as the reference.
        const Result plain = readRomBytes(c.member.name, std::span<const std::uint8_t>(c.member.bytes));
        ASSERT_TRUE(plain);
        EXPECT_EQ(read->content, plain->content);
        EXPECT_EQ(read->console, plain->console);
        // archiveMember keeps folder parts such as "sub/", and fileName is only the last
        // component. For gzip both come from the archive name with ".gz" dropped.
        EXPECT_EQ(read->archiveMember, c.memberName);
        EXPECT_EQ(read->fileName, fs::path(c.memberName).filename().string());
    }
    // A plain ROM is no archive, and reads as before.
    const fs::path plain = file("plain.nes", nes);
    EXPECT_FALSE(isArchiveFile(plain));
    ASSERT_TRUE(readRom(plain));
    EXPECT_TRUE(readRom(plain)->archiveMember.empty());
}

TEST_F(RomArchives, SeveralRomsAreListedAndEachReadByName) {
    const Bytes nes = inesImage(2, 1);
    const Bytes snes = snesImage(0x40000, Mapping::LoROM, "SECOND");
    // A 7z writes its members in one solid block: many small members around
    // the ROMs, all streamed through.
    std::vector<Member> members;
    // There are 200 notes of 100 to 299 bytes. The NES ROM goes in at index 50 and the SNES ROM at
    // the end, 202 members in all.
    for (int i = 0; i < 200; ++i) members.push_back({"notes/" + std::to_string(i) + ".txt", Bytes(100 + i, 'n')});
    members.insert(members.begin() + 50, {"First (USA).nes", nes});
    members.push_back({"Second (Japan).sfc", snes});
    for (const Kind kind : {Kind::Zip, Kind::SevenZip}) {
        SCOPED_TRACE(kind == Kind::Zip ? "zip" : "7z");
        const fs::path path = file(kind == Kind::Zip ? "two.zip" : "two.7z", makeArchive(kind, members));
        // Only ROM members are listed, in the order they were stored.
        const auto names = listArchiveRoms(path);
        ASSERT_TRUE(names) << names.error().message;
        EXPECT_EQ(*names, (std::vector<std::string>{"First (USA).nes", "Second (Japan).sfc"}));

        const Result second = readArchiveRom(path, "Second (Japan).sfc");
        ASSERT_TRUE(second) << second.error().message;
        EXPECT_EQ(second->console, Console::SNES);
        EXPECT_EQ(second->snes.title, "SECOND");
        // An unknown member name is refused with the archive path and the quoted name.
        const Result missing = readArchiveRom(path, "Third.nes");
        ASSERT_FALSE(missing);
        EXPECT_EQ(missing.error().message,
                  path.string() + ": the archive holds no ROM member named \"Third.nes\"");
        // Taken as one ROM, the archive asks which.
        const Result single = readRom(path);
        ASSERT_FALSE(single);
        EXPECT_NE(single.error().message.find("holds 2 ROMs (First (USA).nes, Second (Japan).sfc); choose one"),
                  std::string::npos)
            << single.error().message;
    }
}

TEST_F(RomArchives, BadArchivesAreRefusedNamingArchiveMemberAndCause) {
    const Bytes nes = inesImage(2, 1);
    // Cutting the zip to half its size loses its end records and part of the data.
    Bytes truncated = makeArchive(Kind::Zip, {{"Game.nes", Bytes(inesImage(8, 8))}});
    truncated.resize(truncated.size() / 2);
    // The 7z holds two ROMs and loses its last 40 bytes.
    Bytes truncated7z = makeArchive(Kind::SevenZip, {{"Game.nes", nes}, {"Other.nes", nes}});
    truncated7z.resize(truncated7z.size() - 40);
    // It starts with the zip local-header signature PK\3\4, and the rest is filler.
    Bytes garbage{'P', 'K', 3, 4};
    garbage.resize(4096, 0x5A);
    // Members of zeros that compress to almost nothing and would unpack to
    // more than any collection holds.
    std::vector<Member> bomb;
    // Thirteen members of 20 MiB each make 260 MiB. Twelve of them make 240 MiB, so the 256 MiB
    // limit is passed at the thirteenth, filler12.bin, which the message must name.
    for (int i = 0; i < 13; ++i) bomb.push_back({"filler" + std::to_string(i) + ".bin", Bytes(20u << 20, 0)});
    Bytes brokenNes = inesImage(2, 1);
    // Cutting 100 bytes off leaves the iNES header promising more data than the file holds.
    brokenNes.resize(brokenNes.size() - 100);

    struct Case {
        const char* archive;
        Bytes bytes;
        const char* member;  // named in the message, or "" for the archive alone
        const char* cause;
    };
    // Each case gives the member the message must name, or "" when only the archive is named, and
    // a part of the cause text.
    const Case cases[] = {
        {"bomb.zip", makeArchive(Kind::Zip, bomb), "filler12.bin", "would unpack to more than 256 MiB"},
        {"locked.zip", makeArchive(Kind::Zip, {{"Game.nes", nes}}, {.passphrase = "secret"}), "Game.nes",
         "the member is encrypted"},
        {"truncated.zip", truncated, "", "damaged or truncated"},
        {"truncated.7z", truncated7z, "", "damaged or truncated"},
        {"garbage.zip", garbage, "", "damaged or truncated"},
        {"empty.zip", makeArchive(Kind::Zip, {}), "", "the archive holds no NES or SNES ROM"},
        {"empty.7z", makeArchive(Kind::SevenZip, {}), "", "the archive holds no NES or SNES ROM"},
        {"readme.zip", makeArchive(Kind::Zip, {{"readme.txt", Bytes(0x8000, 'x')}}), "",
         "the archive holds no NES or SNES ROM"},
        {"escape.zip", makeArchive(Kind::Zip, {{"../../Game.nes", nes}}), "../../Game.nes", "leads out of the archive"},
        {"root.7z", makeArchive(Kind::SevenZip, {{"/tmp/Game.nes", nes}}), "/tmp/Game.nes", "leads out of the archive"},
        {"huge.sfc.gz", makeArchive(Kind::Gzip, {{"data", Bytes(kMaxRomBytes + 1024, 0)}}), "huge.sfc",
         "larger than the limit of 16777216 bytes"},
        {"huge.7z", makeArchive(Kind::SevenZip, {{"Huge.sfc", Bytes(kMaxRomBytes + 1024, 0)}}), "Huge.sfc",
         "larger than the limit of 16777216 bytes"},
        {"broken.zip", makeArchive(Kind::Zip, {{"Broken.nes", brokenNes}}), "Broken.nes",
         "the iNES header announces"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        const fs::path path = file(c.archive, c.bytes);
        const Result read = readRom(path);
        ASSERT_FALSE(read);
        const std::string& message = read.error().message;
        // Every message starts with the archive path and ": ".
        EXPECT_TRUE(message.starts_with(path.string() + ": ")) << message;
        // A named member must appear between ": " separators.
        if (*c.member) {
            EXPECT_NE(message.find(std::string(": ") + c.member + ": "), std::string::npos) << message;
        }
        EXPECT_NE(message.find(c.cause), std::string::npos) << message;
        // The message ends with the cause field of the error, so callers can show the cause alone.
        EXPECT_TRUE(message.ends_with(read.error().cause)) << message;
        // The list for a picker says the same.
        const auto names = listArchiveRoms(path);
        ASSERT_FALSE(names);
        EXPECT_EQ(names.error().message, message);
    }
}

// An escaping path and an oversized member sit before a good ROM. Neither may stop the good ROM
// from being read.
TEST_F(RomArchives, BadMembersBesideAGoodRomLeaveItReadable) {
    const Bytes nes = inesImage(2, 1);
    const fs::path path = file("mixed.zip", makeArchive(Kind::Zip, {{"../evil.nes", nes},
                                                                   {"big.iso", Bytes(kMaxRomBytes + 1, 0)},
                                                                   {"Good.nes", nes}}));
    // next() returns a Result holding an optional member; an empty optional marks the end of the
    // archive.
    quorvantis::Result<ArchiveReader> reader = ArchiveReader::open(path);
    ASSERT_TRUE(reader);
    std::vector<std::pair<std::string, bool>> seen;
    for (;;) {
        auto member = reader->next();
        ASSERT_TRUE(member) << member.error().message;
        if (!*member) break;
        // Each member is recorded by name and by whether it was taken as a ROM.
        seen.emplace_back((*member)->name, bool((*member)->rom));
    }
    // The oversized member that claims to be no ROM is passed over unread.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{{"../evil.nes", false}, {"Good.nes", true}}));
    // readRom passes over the bad members and takes Good.nes.
    const Result read = readRom(path);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(read->archiveMember, "Good.nes");
}

}  // namespace
