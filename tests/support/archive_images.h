// Archives for the tests and the fuzz seeds, written with libarchive into
// memory: zip, 7z (one solid block), a gzip-compressed single file and
// tar.xz, with members of chosen names and bytes, encrypted on request.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvantis::archive_test {

using Bytes = std::vector<std::uint8_t>;

// Gzip uses libarchive's raw format, which holds the data of a single member.
enum class Kind { Zip, SevenZip, Gzip, TarXz };

struct Member {
    std::string name;
    Bytes bytes;
};

struct Options {
    // Applied only when set; it is honoured through the "zip:" option prefix.
    const char* passphrase = nullptr;  // zip only: traditional PKWARE encryption
};

inline Bytes makeArchive(Kind kind, const std::vector<Member>& members, Options options = {}) {
    struct archive* a = archive_write_new();
    // Return codes below ARCHIVE_WARN are failures, while warnings pass. On failure the writer is
    // freed before throwing, and the message carries libarchive's error text.
    const auto check = [a](int r, const char* what) {
        if (r < ARCHIVE_WARN) {
            const std::string text = std::string(what) + ": " + (archive_error_string(a) ? archive_error_string(a) : "");
            archive_write_free(a);
            throw std::runtime_error(text);
        }
    };
    switch (kind) {
        case Kind::Zip:
            check(archive_write_set_format_zip(a), "zip");
            break;
        case Kind::SevenZip:
            check(archive_write_set_format_7zip(a), "7z");
            break;
        case Kind::Gzip:
            check(archive_write_set_format_raw(a), "raw");
            check(archive_write_add_filter_gzip(a), "gzip");
            break;
        case Kind::TarXz:
            check(archive_write_set_format_pax_restricted(a), "tar");
            check(archive_write_add_filter_xz(a), "xz");
            break;
    }
    if (options.passphrase) {
        check(archive_write_set_options(a, "zip:encryption=zipcrypt"), "encryption");
        check(archive_write_set_passphrase(a, options.passphrase), "passphrase");
    }
    // Grows as libarchive writes: archive_write_open_memory needs a fixed
    // buffer, so the callbacks collect the bytes instead.
    Bytes out;
    // A lambda with no captures converts to the C callback pointer, and the output vector reaches
    // it as the client data.
    const auto write = [](struct archive*, void* data, const void* buffer, size_t n) -> la_ssize_t {
        auto* bytes = static_cast<Bytes*>(data);
        const auto* b = static_cast<const std::uint8_t*>(buffer);
        bytes->insert(bytes->end(), b, b + n);
        return static_cast<la_ssize_t>(n);
    };
    // Stops libarchive padding the last block, so the output ends where the archive data ends
    // rather than at a block boundary.
    archive_write_set_bytes_in_last_block(a, 1);
    check(archive_write_open2(a, &out, nullptr, write, nullptr, nullptr), "open");
    for (const Member& m : members) {
        struct archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, m.name.c_str());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, static_cast<la_int64_t>(m.bytes.size()));
        // A fixed modification time, so the bytes do not depend on when the test runs.
        archive_entry_set_mtime(e, 1700000000, 0);
        check(archive_write_header(a, e), "header");
        // An empty member gets only its header. A negative return from archive_write_data is
        // mapped to ARCHIVE_FATAL so `check` treats it as a failure.
        if (!m.bytes.empty())
            check(static_cast<int>(archive_write_data(a, m.bytes.data(), m.bytes.size()) < 0 ? ARCHIVE_FATAL : ARCHIVE_OK),
                  "data");
        archive_entry_free(e);
    }
    // Closing flushes the compressor and the archive trailer through the callback, so `out` is
    // complete only after this call.
    check(archive_write_close(a), "close");
    archive_write_free(a);
    return out;
}

inline void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    // Writes the bytes to path in binary mode, replacing any existing file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace quorvantis::archive_test
