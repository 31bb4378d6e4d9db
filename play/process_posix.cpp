// The POSIX side of a play: private folders by mkdtemp, cores asked through
// dlopen, and RetroArch started by fork and exec (no shell) under a watcher.
//
// The start forks twice: the first child starts a session of its own, forks
// the watcher and exits at once, so that the starter reaps it straight away
// and the watcher is nobody's child the starter must wait for. The watcher
// forks RetroArch, learns through a close-on-exec pipe whether the exec
// worked, reports on the starter's pipe once (after the watch time, or when
// RetroArch ends sooner, once the folder is gone), and removes the folder when
// RetroArch has ended; after "running" it reports the end as well.
// Everything the children need is made before the first fork.
#include "play/process.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace quorvantis::play {

struct Launch::Channel {
    int fd = -1;
    ~Channel() {
        if (fd >= 0) ::close(fd);
    }
};

Launch::Launch(std::unique_ptr<Channel> channel, std::filesystem::path keptLog)
    : channel_(std::move(channel)), keptLog_(std::move(keptLog)) {}
Launch::~Launch() = default;

namespace os {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLogTail = 16 * 1024;

std::string errnoText(int error) { return std::generic_category().message(error); }

void writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void writeAll(int fd, const std::string& text) { writeAll(fd, text.data(), text.size()); }

// Every descriptor from `from` up, but keep.
void closeFrom(int from, int keep) {
    int top = static_cast<int>(::sysconf(_SC_OPEN_MAX));
    if (top < 0 || top > 65536) top = 65536;
    for (int fd = from; fd < top; ++fd)
        if (fd != keep) ::close(fd);
}

void sleepMs(long ms) {
    timespec t{ms / 1000, (ms % 1000) * 1000000};
    while (::nanosleep(&t, &t) < 0 && errno == EINTR) {
    }
}

// The last bytes of the log.
std::string logTail(const char* logFile) {
    const int fd = ::open(logFile, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat st{};
    if (::fstat(fd, &st) == 0 && st.st_size > static_cast<off_t>(kLogTail))
        ::lseek(fd, st.st_size - static_cast<off_t>(kLogTail), SEEK_SET);
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

int waitFor(pid_t pid, int options) {
    int status = 0;
    for (;;) {
        const pid_t r = ::waitpid(pid, &status, options);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return r == 0 ? -2 : -1;  // -2: still running
        return status;
    }
}

std::string endOf(int status) {
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "exited " + std::to_string(WEXITSTATUS(status));
}

// The watcher: never returns.
[[noreturn]] void runWatcher(char* const* argv, const char* program, const char* folder, const char* logFile,
                        const char* keptLog, long watchMs, int report) {
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGCHLD, SIG_DFL);
    ::signal(SIGINT, SIG_IGN);
    ::signal(SIGHUP, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Hold nothing of the starter's: not its terminal, not the pipes a caller
    // may be reading its output from.
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        if (null > 2) ::close(null);
    }
    closeFrom(3, report);

    // The folder goes before the word does, so that a starter told of the
    // end finds nothing left behind but, after a failure, the whole log
    // beside it (keptLogPath).
    const auto finish = [&](const std::string& word, bool withLog) {
        std::string message = word + "\n";
        if (withLog) message += logTail(logFile);
        if (withLog && word != "exited 0" && *keptLog) ::rename(logFile, keptLog);
        std::error_code ec;
        fs::remove_all(folder, ec);
        writeAll(report, message);
        ::close(report);
        ::_exit(0);
    };

    int execPipe[2];
    if (::pipe2(execPipe, O_CLOEXEC) < 0) finish("cannot-start cannot start " + std::string(program) + ": " + errnoText(errno), false);
    const pid_t child = ::fork();
    if (child < 0) finish("cannot-start cannot start " + std::string(program) + ": " + errnoText(errno), false);
    if (child == 0) {
        ::close(execPipe[0]);
        ::signal(SIGPIPE, SIG_DFL);
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGHUP, SIG_DFL);
        const int in = ::open("/dev/null", O_RDONLY);
        const int log = ::open(logFile, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || log < 0 || ::dup2(in, 0) < 0 || ::dup2(log, 1) < 0 || ::dup2(log, 2) < 0) {
            const int error = errno;
            writeAll(execPipe[1], reinterpret_cast<const char*>(&error), sizeof error);
            ::_exit(127);
        }
        closeFrom(3, execPipe[1]);
        ::execv(program, argv);
        const int error = errno;
        writeAll(execPipe[1], reinterpret_cast<const char*>(&error), sizeof error);
        ::_exit(127);
    }
    ::close(execPipe[1]);
    int error = 0;
    ssize_t got;
    while ((got = ::read(execPipe[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(execPipe[0]);
    if (got == static_cast<ssize_t>(sizeof error)) {
        waitFor(child, 0);
        finish("cannot-start cannot start " + std::string(program) + ": " + errnoText(error), false);
    }

    for (long waited = 0; waited < watchMs; waited += 50) {
        const int status = waitFor(child, WNOHANG);
        if (status >= 0) finish(endOf(status), true);
        if (status == -1) finish("cannot-start lost track of " + std::string(program) + ": " + errnoText(errno), true);
        sleepMs(50);
    }
    // Still running: said now, and how it ended said when it ends, for a
    // starter that still listens (the command has stopped listening by then).
    writeAll(report, std::string("running\n"));
    const int status = waitFor(child, 0);
    if (status < 0) finish("lost track of " + std::string(program), false);
    finish(endOf(status), true);
}

}  // namespace

Result<fs::path> makePrivateFolder(const fs::path& parent) {
    std::string pattern = (parent / "quorvantis-play-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        const int error = errno;
        return Error{"cannot create a private folder in " + parent.string() + ": " + errnoText(error), errnoText(error),
                     error};
    }
    return fs::path(pattern);
}

char pathListSeparator() { return ':'; }

bool isExecutable(const fs::path& file) {
    struct stat st{};
    return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0;
}

Result<std::string> askCoreLibraryName(const fs::path& core) {
    // The first fields of libretro's retro_system_info.
    struct SystemInfo {
        const char* libraryName;
        const char* libraryVersion;
        const char* validExtensions;
        bool needFullpath;
        bool blockExtract;
    };
    void* library = ::dlopen(core.c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
    if (!library) {
        const char* why = ::dlerror();
        return errorOf(why ? why : "it cannot be loaded");
    }
    Result<std::string> result = errorOf("it is not a libretro core (it has no retro_get_system_info)");
    if (void* symbol = ::dlsym(library, "retro_get_system_info")) {
        SystemInfo info{};
        reinterpret_cast<void (*)(SystemInfo*)>(symbol)(&info);
        if (info.libraryName && *info.libraryName)
            result = std::string(info.libraryName);
        else
            result = errorOf("it reports no library name");
    }
    ::dlclose(library);
    return result;
}

Result<std::unique_ptr<Launch>> startWatched(const std::vector<std::string>& argv, const fs::path& folder,
                                             const fs::path& logFile, std::chrono::milliseconds watch,
                                             const fs::path& keptLog) {
    if (argv.empty()) return errorOf("nothing to start");
    // Everything the children use, made before forking.
    std::vector<std::string> args = argv;
    std::vector<char*> pointers;
    for (std::string& a : args) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    const std::string folderText = folder.string(), logText = logFile.string(), keptText = keptLog.string();
    const long watchMs = static_cast<long>(watch.count());

    int report[2];
    if (::pipe2(report, O_CLOEXEC) < 0) {
        const int error = errno;
        return Error{"cannot start " + argv[0] + ": " + errnoText(error), errnoText(error), error};
    }
    const pid_t first = ::fork();
    if (first < 0) {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return Error{"cannot start " + argv[0] + ": " + errnoText(error), errnoText(error), error};
    }
    if (first == 0) {
        ::close(report[0]);
        ::setsid();
        const pid_t watcher = ::fork();
        if (watcher == 0)
            runWatcher(pointers.data(), pointers[0], folderText.c_str(), logText.c_str(), keptText.c_str(), watchMs,
                       report[1]);
        if (watcher < 0) {
            const std::string message = "cannot-start cannot start " + argv[0] + ": " + errnoText(errno) + "\n";
            writeAll(report[1], message);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    waitFor(first, 0);
    ::fcntl(report[0], F_SETFL, ::fcntl(report[0], F_GETFL) | O_NONBLOCK);
    auto channel = std::make_unique<Launch::Channel>();
    channel->fd = report[0];
    return std::make_unique<Launch>(std::move(channel), keptLog);
}

bool readChannel(Launch::Channel& channel, std::string& report, std::chrono::milliseconds timeout) {
    if (channel.fd < 0) return true;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool got = false;
    for (;;) {
        char buffer[4096];
        const ssize_t n = ::read(channel.fd, buffer, sizeof buffer);
        if (n > 0) {
            report.append(buffer, static_cast<std::size_t>(n));
            got = true;
            continue;
        }
        if (n == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return true;
        // What has come is handed over; the caller decides whether to wait on.
        if (got) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{channel.fd, POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
    }
}

void closeChannel(std::unique_ptr<Launch::Channel>& channel) { channel.reset(); }

}  // namespace os
}  // namespace quorvantis::play
