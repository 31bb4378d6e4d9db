#include "base/file_io.h"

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
#define QUORVANTIS_POSIX_FILES 1
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quorvantis {

namespace fs = std::filesystem;

namespace {

Error readError(const fs::path& path, std::string_view cause, int code = 0) {
    return Error{"cannot read " + path.string() + ": " + std::string(cause), std::string(cause), code};
}

Error writeFailure(const fs::path& path, int code, std::string cause) {
    return Error{"cannot write " + path.string() + ": " + cause, cause, code};
}

Error writeFailure(const fs::path& path, int code) { return writeFailure(path, code, std::strerror(code)); }

Error tooLarge(const fs::path& path, std::size_t maxBytes) {
    return readError(path, "the file is larger than the limit of " + std::to_string(maxBytes) + " bytes");
}

// A name in the target's folder that no other writer picks: the target's name,
// a counter of this process and a random number.
fs::path temporaryBeside(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    static const std::uint64_t seed = [] {
        std::random_device device;
        return (std::uint64_t{device()} << 32) ^ device();
    }();
    std::mt19937_64 mix(seed + counter.fetch_add(1));
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::string name = ".";  // appended piece by piece, as GCC 12 warns about "." + a temporary
    name += target.filename().string();
    name += '.';
    name += std::to_string(mix() % 1000000000000ULL);
    name += ".tmp";
    return folder / name;
}

#ifdef QUORVANTIS_POSIX_FILES

Error readErrno(const fs::path& path, int code) { return readError(path, std::strerror(code), code); }

Result<std::string> readPosix(const fs::path& path, std::size_t maxBytes) {
    std::string bytes;
    struct stat info {};
    // Look before opening: opening a FIFO for reading would wait for a writer.
    if (::stat(path.c_str(), &info) != 0) return readErrno(path, errno);
    if (S_ISDIR(info.st_mode)) return readError(path, "it is a folder, not a file");
    if (!S_ISREG(info.st_mode)) return readError(path, "it is not a regular file");
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) return tooLarge(path, maxBytes);
    // O_NONBLOCK: should the path have become a FIFO since, opening still returns.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return readErrno(path, errno);
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return readError(path, "it is not a regular file");
    }
    bytes.resize(static_cast<std::size_t>(opened.st_size));
    std::size_t have = 0;
    for (;;) {
        // Read one byte past the limit to notice a file that grew meanwhile.
        if (have == bytes.size()) bytes.resize(std::min(have + 65536, maxBytes + 1));
        if (have == bytes.size()) break;
        const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return readErrno(path, error);
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (have > maxBytes) return tooLarge(path, maxBytes);
    bytes.resize(have);
    return bytes;
}

// Whether an existing file may be replaced by this process, as an editor
// asks: the system's own answer for the user, and for root, whom the system
// lets write anything, whether anyone may write it at all.
int writeRefusal(const fs::path& path, const struct stat& info) {
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES) return EACCES;
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return EACCES;
    return 0;
}

// Writes bytes into a new temporary file beside path, flushed and synced,
// with the permission bits of the file it is to replace; on failure nothing
// is left behind.
Status stage(const fs::path& path, std::string_view bytes, fs::path& temporary) {
    // A symbolic link is replaced, not followed: only a file at the target
    // itself hands on its permissions, or refuses to be replaced.
    struct stat replaced {};
    const bool replacing = ::lstat(path.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode);
    if (replacing)
        if (const int refused = writeRefusal(path, replaced)) return writeFailure(path, refused);
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = temporaryBeside(path);
        // O_EXCL with O_CREAT never follows a symbolic link, and 0666 lets the
        // umask decide the permissions as for any new file.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 16)) return writeFailure(path, errno);
    }
    const auto fail = [&](int error) -> Status {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        return writeFailure(path, error);
    };
    if (replacing && ::fchmod(fd, replaced.st_mode & 0777) != 0) return fail(errno);
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(errno);
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) return fail(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail(errno);
    return {};
}

// Renames a staged file over its target; on failure the temporary file is removed.
Status commit(const fs::path& temporary, const fs::path& path) {
    // rename replaces a symbolic link at the target itself, never what it points to.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return writeFailure(path, error);
    }
    // Make the rename itself durable; a folder that cannot be synced is no failure of the write.
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

void discard(const fs::path& temporary) { ::unlink(temporary.c_str()); }

#else

Result<std::string> readPortable(const fs::path& path, std::size_t maxBytes) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec) return readError(path, ec.message(), ec.value());
    if (fs::is_directory(status)) return readError(path, "it is a folder, not a file");
    if (!fs::is_regular_file(status)) return readError(path, "it is not a regular file");
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return readError(path, ec.message(), ec.value());
    if (size > maxBytes) return tooLarge(path, maxBytes);
    std::ifstream in(path, std::ios::binary);
    if (!in) return readError(path, "it cannot be opened");
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.gcount() != static_cast<std::streamsize>(bytes.size())) return readError(path, "read error");
    if (in.peek() != std::char_traits<char>::eof()) return tooLarge(path, maxBytes);
    return bytes;
}

Error writeFailure(const fs::path& path, const std::error_code& error) {
    return writeFailure(path, error.value(), error.message());
}

Status stage(const fs::path& path, std::string_view bytes, fs::path& temporary) {
    std::error_code ec;
    const fs::file_status replaced = fs::symlink_status(path, ec);
    const bool replacing = !ec && fs::is_regular_file(replaced);
    if (replacing && (replaced.permissions() & (fs::perms::owner_write | fs::perms::group_write |
                                                fs::perms::others_write)) == fs::perms::none)
        return writeFailure(path, std::make_error_code(std::errc::permission_denied));
    temporary = temporaryBeside(path);
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return writeFailure(path, std::make_error_code(std::errc::permission_denied));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
        out.close();
        std::error_code ec;
        fs::remove(temporary, ec);
        return writeFailure(path, std::make_error_code(std::errc::io_error));
    }
    out.close();
    if (replacing) fs::permissions(temporary, replaced.permissions(), ec);
    return {};
}

Status commit(const fs::path& temporary, const fs::path& path) {
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return writeFailure(path, ec);
    }
    return {};
}

void discard(const fs::path& temporary) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
}

#endif

}  // namespace

Result<std::string> readFileBounded(const fs::path& path, std::size_t maxBytes) {
#ifdef QUORVANTIS_POSIX_FILES
    return readPosix(path, maxBytes);
#else
    return readPortable(path, maxBytes);
#endif
}

Status writeFileWhole(const fs::path& path, std::string_view bytes) {
    fs::path temporary;
    if (Status staged = stage(path, bytes, temporary); !staged) return staged;
    return commit(temporary, path);
}

Status writeFilesWhole(std::span<const FileContent> files) {
    std::vector<fs::path> staged;
    staged.reserve(files.size());
    for (const FileContent& file : files) {
        fs::path temporary;
        if (Status written = stage(file.path, file.bytes, temporary); !written) {
            for (const fs::path& t : staged) discard(t);
            return written;
        }
        staged.push_back(std::move(temporary));
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (Status renamed = commit(staged[i], files[i].path); !renamed) {
            for (std::size_t k = i + 1; k < files.size(); ++k) discard(staged[k]);
            return renamed;
        }
    }
    return {};
}

Status createFolders(const fs::path& folder, std::vector<fs::path>& created) {
    // The missing folders, from the innermost out.
    std::vector<fs::path> missing;
    std::error_code ec;
    for (fs::path at = folder; !at.empty(); at = at.parent_path()) {
        const fs::file_status status = fs::symlink_status(at, ec);
        if (status.type() != fs::file_type::not_found && status.type() != fs::file_type::none) break;
        missing.push_back(at);
        if (at == at.parent_path()) break;
    }
    const std::size_t before = created.size();
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        const bool made = fs::create_directory(*it, ec);
        if (ec) {
            Error failure{"cannot create " + it->string() + ": " + ec.message(), ec.message(), ec.value()};
            removeFolders(std::span<const fs::path>(created).subspan(before));
            created.resize(before);
            return failure;
        }
        if (made) created.push_back(*it);  // not one that another process made meanwhile
    }
    return {};
}

void removeFolders(std::span<const fs::path> created) {
    std::error_code ignored;
    for (auto it = created.rbegin(); it != created.rend(); ++it) fs::remove(*it, ignored);  // only an empty one
}

}  // namespace quorvantis
