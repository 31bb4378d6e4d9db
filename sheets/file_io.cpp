/*
 * Reads a whole file within a size limit, and writes files whole by staging each into a temporary
 * file beside its target and renaming it over. The POSIX branch checks the file's kind with stat
 * before opening and with fstat after, then reads in chunks up to one byte past the limit;
 * elsewhere std::filesystem and streams make the same checks. Writing runs stage, then commit:
 * stage creates and fills the temporary file, commit renames it over the target and syncs the
 * folder, and discard removes a staged file that will not be committed. writeFilesWhole stages
 * every file before it commits any.
 */
#include "sheets/file_io.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
// Set only on Unix-like systems, where it picks the open/read/fsync branch below over the
// std::filesystem one.
#define QUORVANTIS_POSIX_FILES 1
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quorvantis::sheets {

namespace fs = std::filesystem;

namespace {

std::string readError(const fs::path& path, std::string_view cause) {
    return "cannot read " + path.string() + ": " + std::string(cause);
}

std::string writeError(const fs::path& path, std::string_view cause) {
    return "cannot write " + path.string() + ": " + std::string(cause);
}

std::string tooLarge(const fs::path& path, std::size_t maxBytes) {
    return readError(path, "the file is larger than the limit of " + std::to_string(maxBytes) + " bytes");
}

// A name in the target's folder that no other writer picks: the target's name,
// a counter of this process and a random number.
fs::path temporaryBeside(const fs::path& target) {
    // Shared by every call in the process, so each call seeds its generator differently even with
    // the same seed.
    static std::atomic<unsigned> counter{0};
    static const std::uint64_t seed = [] {
        std::random_device device;
        return (std::uint64_t{device()} << 32) ^ device();
    }();
    // A fresh generator seeded with the seed plus this call's counter value; the modulo keeps the
    // number at most twelve digits.
    std::mt19937_64 mix(seed + counter.fetch_add(1));
    // A bare file name has an empty parent, and '.' keeps the temporary file in the working
    // folder, where the target is.
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    // For a target notes.txt this gives a name like .notes.txt.482913004117.tmp, which the leading
    // dot hides from plain listings on Unix.
    return folder / ("." + target.filename().string() + "." + std::to_string(mix() % 1000000000000ULL) + ".tmp");
}

#ifdef QUORVANTIS_POSIX_FILES

std::string errnoText(int error) { return std::strerror(error); }

FileRead readPosix(const fs::path& path, std::size_t maxBytes) {
    FileRead result;
    struct stat info {};
    // Look before opening: opening a FIFO for reading would wait for a writer.
    if (::stat(path.c_str(), &info) != 0) {
        result.error = readError(path, errnoText(errno));
        return result;
    }
    if (S_ISDIR(info.st_mode)) {
        result.error = readError(path, "it is a folder, not a file");
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.error = readError(path, "it is not a regular file");
        return result;
    }
    // The size from stat is only a first check; the read loop below checks again, since the file
    // may change in between.
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        result.error = tooLarge(path, maxBytes);
        return result;
    }
    // O_NONBLOCK: should the path have become a FIFO since, opening still returns.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        result.error = readError(path, errnoText(errno));
        return result;
    }
    // The path may have been replaced between stat and open; fstat checks the file actually
    // opened.
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        result.error = readError(path, "it is not a regular file");
        return result;
    }
    // Sized to the file as it is now; a file that shrank ends the loop at n == 0 and is trimmed to
    // what was read.
    result.bytes.resize(static_cast<std::size_t>(opened.st_size));
    std::size_t have = 0;
    for (;;) {
        // Read one byte past the limit to notice a file that grew meanwhile.
        if (have == result.bytes.size()) result.bytes.resize(std::min(have + 65536, maxBytes + 1));
        // The buffer grows by 64 KiB at most and is capped at maxBytes + 1: with maxBytes 100 and
        // a file of 100 bytes it grows to 101, and when the buffer is full at that size, the loop
        // stops here.
        if (have == result.bytes.size()) break;
        const ssize_t n = ::read(fd, result.bytes.data() + have, result.bytes.size() - have);
        // A read interrupted by a signal is retried.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // errno is saved before close can overwrite it.
            const int error = errno;
            ::close(fd);
            return FileRead{{}, readError(path, errnoText(error))};
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // More than maxBytes bytes means the file grew after stat; the bytes read are dropped and only
    // the message returned.
    if (have > maxBytes) return FileRead{{}, tooLarge(path, maxBytes)};
    result.bytes.resize(have);
    return result;
}

// Writes bytes into a new temporary file beside path, flushed and synced;
// on failure nothing is left behind.
std::optional<std::string> stage(const fs::path& path, std::string_view bytes, fs::path& temporary) {
    int fd = -1;
    // Up to 17 names are tried; only EEXIST, a name already taken, leads to another try, and any
    // other error ends at once.
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = temporaryBeside(path);
        // O_EXCL with O_CREAT never follows a symbolic link, and 0666 lets the
        // umask decide the permissions as for any new file.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 16)) return writeError(path, errnoText(errno));
    }
    // Closes the descriptor if still open and unlinks the temporary file, so a failure after the
    // file exists leaves nothing behind.
    const auto fail = [&](int error) -> std::optional<std::string> {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        return writeError(path, errnoText(error));
    };
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(errno);
        done += static_cast<std::size_t>(n);
    }
    // The bytes must reach the disk before commit renames the file over its target.
    if (::fsync(fd) != 0) return fail(errno);
    const int closed = ::close(fd);
    // Marked closed before the result is checked, so fail does not close it a second time.
    fd = -1;
    if (closed != 0) return fail(errno);
    return std::nullopt;
}

// Renames a staged file over its target; on failure the temporary file is removed.
std::optional<std::string> commit(const fs::path& temporary, const fs::path& path) {
    // rename replaces a symbolic link at the target itself, never what it points to.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        // errno is saved before unlink can overwrite it.
        const int error = errno;
        ::unlink(temporary.c_str());
        return writeError(path, errnoText(error));
    }
    // Make the rename itself durable; a folder that cannot be synced is no failure of the write.
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return std::nullopt;
}

void discard(const fs::path& temporary) { ::unlink(temporary.c_str()); }

#else

FileRead readPortable(const fs::path& path, std::size_t maxBytes) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec) return FileRead{{}, readError(path, ec.message())};
    if (fs::is_directory(status)) return FileRead{{}, readError(path, "it is a folder, not a file")};
    if (!fs::is_regular_file(status)) return FileRead{{}, readError(path, "it is not a regular file")};
    // The size may still change before the stream reads; the gcount and peek checks below catch
    // that.
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return FileRead{{}, readError(path, ec.message())};
    if (size > maxBytes) return FileRead{{}, tooLarge(path, maxBytes)};
    std::ifstream in(path, std::ios::binary);
    if (!in) return FileRead{{}, readError(path, "it cannot be opened")};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Fewer bytes than the size means the file shrank or reading failed.
    if (in.gcount() != static_cast<std::streamsize>(bytes.size())) return FileRead{{}, readError(path, "read error")};
    // A byte left after the expected size means the file grew after file_size, which is reported
    // with the size-limit message.
    if (in.peek() != std::char_traits<char>::eof()) return FileRead{{}, tooLarge(path, maxBytes)};
    return FileRead{std::move(bytes), {}};
}

std::optional<std::string> stage(const fs::path& path, std::string_view bytes, fs::path& temporary) {
    temporary = temporaryBeside(path);
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return writeError(path, "the folder cannot take a new file");
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // flush pushes the stream's buffer out, so a write error shows in the stream state; this
    // branch does not sync to disk.
    out.flush();
    if (!out) {
        out.close();
        std::error_code ec;
        fs::remove(temporary, ec);
        return writeError(path, "write error");
    }
    return std::nullopt;
}

std::optional<std::string> commit(const fs::path& temporary, const fs::path& path) {
    std::error_code ec;
    // fs::rename replaces an existing target.
    fs::rename(temporary, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return writeError(path, ec.message());
    }
    return std::nullopt;
}

void discard(const fs::path& temporary) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
}

#endif

}  // namespace

// Picks the branch chosen at compile time; both give bytes with an empty error, or an error with
// no bytes.
FileRead readFileBounded(const fs::path& path, std::size_t maxBytes) {
#ifdef QUORVANTIS_POSIX_FILES
    return readPosix(path, maxBytes);
#else
    return readPortable(path, maxBytes);
#endif
}

// stage removes its own temporary file on failure and commit removes it when the rename fails, so
// no temporary file is left on either path.
std::optional<std::string> writeFileWhole(const fs::path& path, std::string_view bytes) {
    fs::path temporary;
    if (auto failed = stage(path, bytes, temporary)) return failed;
    return commit(temporary, path);
}

std::optional<std::string> writeFilesWhole(std::span<const FileContent> files) {
    std::vector<fs::path> staged;
    staged.reserve(files.size());
    for (const FileContent& file : files) {
        fs::path temporary;
        // A failed stage removes its own file and the files staged before it are discarded; no
        // target has been touched yet.
        if (auto failed = stage(file.path, file.bytes, temporary)) {
            for (const fs::path& t : staged) discard(t);
            return failed;
        }
        staged.push_back(std::move(temporary));
    }
    // Renamed in the order given, staged[i] belonging to files[i].
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (auto failed = commit(staged[i], files[i].path)) {
            // Files already renamed stay renamed; commit has removed staged[i], and the temporary
            // files after it are discarded.
            for (std::size_t k = i + 1; k < files.size(); ++k) discard(staged[k]);
            return failed;
        }
    }
    return std::nullopt;
}

}  // namespace quorvantis::sheets
