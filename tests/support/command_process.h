// The quorvantis-sheets program run as a real process, for the tests of its
// commands: its exit status (or the signal that ended it) and what it wrote
// to standard output and standard error.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_files.h"

namespace quorvantis::command_test {

struct ProcessResult {
    int status = -1;  // exit status, or -1 when a signal ended the process
    int signal = 0;
    std::string out, err;
};

struct ProcessLimits {
    std::string stdoutPath;  // empty: captured
    rlim_t fileSize = RLIM_INFINITY;  // RLIMIT_FSIZE: the largest file the process may write
    bool ignoreFileSizeSignal = true;  // false: SIGXFSZ kills the process at the limit
};

using test::slurp;

// Runs program with args; its standard output and error go to the files
// "stdout" and "stderr" in dir, which are read back.
inline ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                                const std::filesystem::path& dir, const ProcessLimits& limits = {}) {
    const std::filesystem::path out = dir / "stdout", err = dir / "stderr";
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string stdoutPath = limits.stdoutPath.empty() ? out.string() : limits.stdoutPath;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int o = ::open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(127);
        const rlimit size{limits.fileSize, limits.fileSize}, core{0, 0};
        ::setrlimit(RLIMIT_FSIZE, &size);
        ::setrlimit(RLIMIT_CORE, &core);
        ::signal(SIGXFSZ, limits.ignoreFileSizeSignal ? SIG_IGN : SIG_DFL);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    ProcessResult r;
    if (WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) r.signal = WTERMSIG(wstatus);
    if (limits.stdoutPath.empty()) r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

}  // namespace quorvantis::command_test
