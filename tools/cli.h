// What the subcommands of quorvantis-sheets share: argument parsing that names
// what is wrong, output that reports its own failures, and text made safe for
// a terminal.
#pragma once

#include <initializer_list>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace quorvantis::cli {

inline constexpr std::string_view kProgram = "quorvantis-sheets";

// Exit statuses: 0 done, 1 the work failed or found issues, 2 the command line
// was wrong.
inline constexpr int kOk = 0;
inline constexpr int kFailed = 1;
inline constexpr int kUsage = 2;

// A field of a tab-separated line: tabs and line breaks become spaces.
std::string field(std::string_view text);

// Writes "quorvantis-sheets: " and the message (made printable) as one line to
// standard error.
void error(std::string_view message);

// A wrong command line before any subcommand: prints "quorvantis-sheets:
// MESSAGE" and a hint to --help; returns kUsage.
int usageError(std::string_view message);

// One subcommand of quorvantis-sheets: a line of the general usage, its own
// usage, and how it runs. The dispatcher keeps them in a table; a new
// subcommand is one more row.
struct Subcommand {
    std::string_view name;  // "find"
    std::string_view synopsis;  // its arguments, for the general usage: "WORD..."
    std::string_view summary;  // what it does, in a few words
    // Its own usage, printed by "COMMAND --help": the lines "usage:
    // quorvantis-sheets COMMAND ..." (more forms on lines that begin with
    // spaces), a blank line, then what it does. After a wrong command line
    // the lines up to the blank one follow the message.
    std::string_view usage;
    // Runs it with the arguments after its name (never with --help, which
    // the dispatcher answers); returns the exit status. Messages go to err,
    // each through commandError or commandUsageError.
    int (*run)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

// An error of a subcommand: "quorvantis-sheets: COMMAND: MESSAGE" as one line
// on err.
void commandError(std::ostream& err, std::string_view command, std::string_view message);

// A wrong command line of a subcommand: commandError's line, the synopsis of
// its usage (the lines before the first blank one) and a hint to its
// --help; returns kUsage.
int commandUsageError(std::ostream& err, std::string_view command, std::string_view usage, std::string_view message);

// A parsed command line of one subcommand.
struct Arguments {
    std::map<std::string, std::string, std::less<>> values;  // --name VALUE or --name=VALUE
    std::map<std::string, std::vector<std::string>, std::less<>> lists;  // repeatable --name VALUE, in order
    std::vector<std::string> flags;  // --name without a value, in order
    std::vector<std::string> positional;

    bool has(std::string_view flag) const;
    const std::string* value(std::string_view name) const;
    // Every value of a repeatable option, in order (none: empty).
    std::vector<std::string> all(std::string_view name) const;
};

// Parses args against the subcommand's options, the one rule every
// subcommand follows. Refuses, with an Error that names the argument: an
// unknown option, a value option without its value, a flag given a value,
// an option other than a repeatable one given twice. An option never takes
// the next option as its value: "--codes --dry-run" is "--codes needs a
// value" (a value that starts with "-" is given as --name=VALUE). "--" ends
// the options; "-" alone is an argument. The caller answers an Error with
// commandUsageError (exit status 2).
Status parseArguments(const std::vector<std::string>& args, std::initializer_list<std::string_view> valueOptions,
                      std::initializer_list<std::string_view> flagOptions, Arguments& out,
                      std::initializer_list<std::string_view> repeatableOptions = {});

// An output stream over a file descriptor (standard output by default) that
// makes every text printable and remembers why a write failed, so that a full
// disk or a closed descriptor ends in a message and a non-zero exit status.
class Output {
public:
    explicit Output(int fd = 1, std::string name = "standard output");
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    std::ostream& stream() { return stream_; }
    template <typename T>
    Output& operator<<(const T& value) {
        stream_ << value;
        return *this;
    }

    // Flushes. On a failure to write, prints "quorvantis-sheets: COMMAND:
    // cannot write NAME: CAUSE" (without "COMMAND: " when there is none) and
    // returns kFailed; otherwise returns status. Only the first failure is
    // kept, and it is told once.
    int finish(int status, std::string_view command = {});

private:
    class Buffer;
    std::unique_ptr<Buffer> buffer_;
    std::ostream stream_;
    std::string name_;
    bool told_ = false;
};

}  // namespace quorvantis::cli
