// Makes the synthetic game collection that the scan benchmark reads: one file
// for every release in the compiled-in release table, named as No-Intro names
// it ("<name>.nes", "<name>.sfc"), whose content has the release's size and
// CRC-32, so that `quorvantis-sheets scan` identifies every one by checksum.
// The same files are written again as one .zip and one .7z (LZMA) a release.
//
//   scan_collection ROOT     makes ROOT/plain, ROOT/zip and ROOT/7z, each
//                            with a folder NES and a folder SNES
//
// The content is made from a fixed seed and compresses about as real ROMs do
// (to roughly half): stretches of random bytes, of bytes from a few values
// (as code and tables), of filler runs and of repeats of earlier stretches.
// NES files carry an iNES header (NES 2.0 where iNES cannot say the size);
// SNES files a LoROM internal header, every third one a 512-byte copier
// header in front. A collection already made (ROOT/collection.stamp of this
// version) is left as it is. Prints the number of files and the sizes.
#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "rom/archive.h"
#include "rom/releases.h"
#include "rom/rom_image.h"
#include "rom_images.h"

namespace {

namespace fs = std::filesystem;
using namespace quorvantis;
using Bytes = std::vector<std::uint8_t>;

// Raise when the files made change, so that an old collection is made again.
constexpr const char* kStamp = "scan collection 1\n";

constexpr std::size_t kKiB = 1024;

// xorshift64*: fast, and the same bytes on every machine.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    std::uint64_t next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Dull;
    }
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }

private:
    std::uint64_t state_;
};

// Bytes of the size that compress to about half, as a ROM's do.
Bytes romContent(std::size_t size, std::uint64_t seed) {
    Bytes b(size);
    Random r(seed);
    std::size_t at = 0;
    while (at < size) {
        const std::size_t n = std::min(size - at, 256 + r.below(3840));
        const std::size_t kind = r.below(100);
        if (kind < 33) {  // compressed graphics, sound, random tables
            for (std::size_t i = 0; i < n; i += 8) {
                const std::uint64_t v = r.next();
                for (std::size_t k = 0; k < 8 && i + k < n; ++k) b[at + i + k] = static_cast<std::uint8_t>(v >> (8 * k));
            }
        } else if (kind < 68) {  // code and tables: a few values, unevenly used
            std::uint8_t alphabet[16];
            for (std::uint8_t& a : alphabet) a = static_cast<std::uint8_t>(r.next());
            for (std::size_t i = 0; i < n; i += 16) {
                std::uint64_t v = r.next();
                for (std::size_t k = 0; k < 16 && i + k < n; ++k, v >>= 4) {
                    const unsigned pick = static_cast<unsigned>(v & 15);
                    b[at + i + k] = alphabet[pick < 8 ? pick & 3 : pick];
                }
            }
        } else if (kind < 85 && at >= 4096) {  // an earlier stretch again, a few bytes changed
            const std::size_t back = 1 + r.below(std::min<std::size_t>(at, 32 * kKiB) - n % 1024);
            for (std::size_t i = 0; i < n; ++i) b[at + i] = b[at - back + i % back];
            for (std::size_t i = 0; i < n / 64; ++i) b[at + r.below(n)] = static_cast<std::uint8_t>(r.next());
        } else {  // unused space
            std::fill_n(b.begin() + static_cast<std::ptrdiff_t>(at), n, r.below(3) ? 0xFF : 0x00);
        }
        at += n;
    }
    return b;
}

// The iNES (or NES 2.0) header for a content of size bytes: PRG in 16 KiB
// units, the rest CHR in 8 KiB units; a size that is no whole number of
// 8 KiB banks gets a NES 2.0 header whose CHR size is given in the exponent
// form (2^E x 1, 3, 5 or 7). Empty when no header can say the size.
Bytes nesHeader(std::size_t size) {
    const std::size_t prgUnits = size / (16 * kKiB);
    const std::size_t rest = size % (16 * kKiB);
    if (prgUnits == 0 || prgUnits > 0xFF) return {};
    Bytes h{'N', 'E', 'S', 0x1A, static_cast<std::uint8_t>(prgUnits), 0, 0x10, 0};  // mapper 1
    h.resize(16, 0);
    if (rest % (8 * kKiB) == 0) {
        h[5] = static_cast<std::uint8_t>(rest / (8 * kKiB));
        return h;
    }
    for (unsigned exponent = 0; exponent < 64; ++exponent)
        for (unsigned m = 0; m < 4; ++m)
            if ((std::size_t{1} << exponent) * (2 * m + 1) == rest) {
                h[5] = static_cast<std::uint8_t>(exponent << 2 | m);
                h[7] = 0x08;  // NES 2.0
                h[9] = 0xF0;  // CHR size in the exponent form
                return h;
            }
    return {};
}

// A LoROM internal header with the title, and checksum and complement that add up.
void snesHeader(Bytes& content, std::string_view name) {
    constexpr std::size_t base = 0x7FC0;
    if (content.size() < base + 0x40) return;
    std::string title;
    for (char c : name.substr(0, name.find(" (")))
        if (title.size() < 21) title.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c >= 0x20 && c < 0x7F ? c : ' ');
    title.resize(21, ' ');
    std::copy(title.begin(), title.end(), content.begin() + base);
    content[base + 0x15] = 0x20;
    content[base + 0x16] = 0x02;
    content[base + 0x17] = 0x0C;
    content[base + 0x1C] = 0x5A;
    content[base + 0x1D] = 0xA5;
    content[base + 0x1E] = 0xA5;
    content[base + 0x1F] = 0x5A;
    content[base + 0x3C] = 0x00;
    content[base + 0x3D] = 0x80;
}

struct Release {
    rom::ReleaseRecord record;
    std::string fileName;
    bool copierHeader = false;
};

// The releases, each once: a release that belongs to two entries of the
// same game has one record under each key, and one file.
std::vector<Release> releases() {
    std::vector<Release> out;
    std::set<std::string> seen;
    std::size_t sns = 0;
    for (const rom::ReleaseRecord& r : rom::compiledReleases()) {
        const bool snes = r.console() == rom::Console::SNES;
        std::string fileName = r.name + (snes ? ".sfc" : ".nes");
        if (!seen.insert(fileName).second) continue;
        out.push_back({r, std::move(fileName), snes && sns++ % 3 == 0});
    }
    return out;
}

// The file's bytes: header, content of the release's size and CRC-32.
Bytes romFile(const Release& release) {
    const rom::ReleaseRecord& r = release.record;
    Bytes content = romContent(r.size, std::uint64_t{r.crc32} << 32 | r.size);
    Bytes file;
    if (r.console() == rom::Console::NES) {
        file = nesHeader(r.size);
        if (file.empty()) {
            std::cerr << release.fileName << ": no iNES header can say a size of " << r.size << " bytes\n";
            std::exit(1);
        }
    } else {
        snesHeader(content, r.name);
        if (release.copierHeader) {
            file.assign(512, 0);
            file[0] = static_cast<std::uint8_t>(r.size / (8 * kKiB));
            file[1] = static_cast<std::uint8_t>(r.size / (8 * kKiB) >> 8);
        }
    }
    rom_test::forgeCrc(content, r.crc32);
    file.insert(file.end(), content.begin(), content.end());
    return file;
}

// What the scan will make of the file: the release, by checksum.
bool identifiedAsItself(const Release& release, const Bytes& file) {
    const std::span<const std::uint8_t> head(file.data(), std::min<std::size_t>(file.size(), 262));
    if (rom::isArchiveBytes(head)) return false;
    const Result<rom::RomImage> image = rom::readRomBytes(release.fileName, std::span<const std::uint8_t>(file));
    if (!image) return false;
    const rom::Identification id = rom::identify(*image, image->fileName);
    return id.kind == rom::MatchKind::Checksum &&
           std::any_of(id.matches.begin(), id.matches.end(),
                       [&](const rom::ReleaseMatch& m) { return m.name == release.record.name; });
}

enum class Format { Zip, SevenZip };

Bytes archiveOf(Format format, const std::string& member, const Bytes& bytes) {
    struct archive* a = archive_write_new();
    const auto check = [a](int r, const char* what) {
        if (r < ARCHIVE_WARN) {
            std::cerr << "libarchive: " << what << ": " << (archive_error_string(a) ? archive_error_string(a) : "")
                      << '\n';
            std::exit(1);
        }
    };
    if (format == Format::Zip) {
        check(archive_write_set_format_zip(a), "zip");
        check(archive_write_set_options(a, "zip:compression=deflate"), "deflate");
    } else {
        check(archive_write_set_format_7zip(a), "7z");
        // LZMA at a low level: the collection is made in minutes, and
        // unpacking LZMA costs about the same whatever the level.
        check(archive_write_set_options(a, "7zip:compression=lzma1,7zip:compression-level=1"), "lzma");
    }
    Bytes out;
    const auto write = [](struct archive*, void* data, const void* buffer, size_t n) -> la_ssize_t {
        auto* b = static_cast<Bytes*>(data);
        b->insert(b->end(), static_cast<const std::uint8_t*>(buffer), static_cast<const std::uint8_t*>(buffer) + n);
        return static_cast<la_ssize_t>(n);
    };
    archive_write_set_bytes_in_last_block(a, 1);
    check(archive_write_open2(a, &out, nullptr, write, nullptr, nullptr), "open");
    struct archive_entry* e = archive_entry_new();
    archive_entry_set_pathname_utf8(e, member.c_str());
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    archive_entry_set_size(e, static_cast<la_int64_t>(bytes.size()));
    archive_entry_set_mtime(e, 1700000000, 0);
    check(archive_write_header(a, e), "header");
    if (archive_write_data(a, bytes.data(), bytes.size()) < 0) check(ARCHIVE_FATAL, "data");
    archive_entry_free(e);
    check(archive_write_close(a), "close");
    archive_write_free(a);
    return out;
}

void writeFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        std::cerr << "cannot write " << path << '\n';
        std::exit(1);
    }
}

std::string mib(std::uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f MiB", static_cast<double>(bytes) / (1 << 20));
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: scan_collection ROOT\n";
        return 2;
    }
    const fs::path root = argv[1];
    const fs::path stamp = root / "collection.stamp";
    const std::vector<Release> all = releases();
    {
        std::ifstream in(stamp);
        std::stringstream text;
        text << in.rdbuf();
        if (in && text.str().starts_with(kStamp)) {
            std::cout << text.str().substr(std::string_view(kStamp).size());
            return 0;
        }
    }
    fs::remove_all(root);
    for (const char* folder : {"plain", "zip", "7z"})
        for (const char* console : {"NES", "SNES"}) fs::create_directories(root / folder / console);

    std::atomic<std::size_t> nextRelease{0};
    std::atomic<std::uint64_t> plainBytes{0}, zipBytes{0}, sevenBytes{0};
    std::atomic<bool> failed{false};
    const auto work = [&] {
        for (std::size_t i; (i = nextRelease++) < all.size();) {
            const Release& release = all[i];
            const Bytes file = romFile(release);
            if (!identifiedAsItself(release, file)) {
                std::cerr << release.fileName << ": the scan would not identify it by checksum\n";
                failed = true;
                return;
            }
            // A folder a console, as collections are kept: the two consoles
            // share names, and the archives are named without extension.
            const std::string console(rom::consoleName(release.record.console()));
            writeFile(root / "plain" / console / release.fileName, file);
            const Bytes zip = archiveOf(Format::Zip, release.fileName, file);
            writeFile(root / "zip" / console / (release.record.name + ".zip"), zip);
            const Bytes seven = archiveOf(Format::SevenZip, release.fileName, file);
            writeFile(root / "7z" / console / (release.record.name + ".7z"), seven);
            plainBytes += file.size();
            zipBytes += zip.size();
            sevenBytes += seven.size();
        }
    };
    {
        std::vector<std::jthread> workers;
        for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i) workers.emplace_back(work);
    }
    if (failed) return 1;

    std::ostringstream summary;
    summary << "collection: " << all.size() << " releases (" << rom::compiledReleases().size()
            << " rows of the release table; a release of two entries is one file), " << mib(plainBytes)
            << " plain, zip " << mib(zipBytes) << " (" << zipBytes * 100 / plainBytes << "%), 7z " << mib(sevenBytes)
            << " (" << sevenBytes * 100 / plainBytes << "%)\n";
    std::ofstream(stamp) << kStamp << summary.str();
    std::cout << summary.str();
    return 0;
}
