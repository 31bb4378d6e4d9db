/*
 * Gives the subcommands their shared pieces: an option parser that fills Arguments and refuses bad
 * command lines with a named error, error lines in one fixed form, and Output. Output's Buffer
 * collects stream text in a 64 KiB array; on each drain the text passes through appendPrintable,
 * then writeAll sends it to the descriptor. A UTF-8 sequence cut at the end of one fill is held in
 * pending_ until the next drain or the final one, so escaping never splits a character. error()
 * skips Output entirely and writes straight to descriptor 2 with the same escaping.
 */
#include "tools/cli.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <streambuf>
#include <unistd.h>

#include "base/utf8.h"

namespace quorvantis::cli {

namespace {

constexpr std::string_view kHex = "0123456789abcdef";

// Writes all bytes to fd; returns 0 or the errno of the failure.
int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        // An interrupted write is retried with the same remaining bytes.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        // A write that accepts nothing would loop forever, so it counts as an I/O error.
        if (n == 0) return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// Appends "\xHH" for a byte.
void appendByteEscape(std::string& out, unsigned char b) {
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
}

// Appends the printable form of text; returns how many bytes at its end were
// left for later because they may begin a UTF-8 character that the next
// piece completes (never when final).
std::size_t appendPrintable(std::string& out, std::string_view text, bool final) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto b = static_cast<unsigned char>(text[pos]);
        if (b < 0x80) {
            // Tab and newline pass through so text keeps its layout; other ASCII controls such as
            // ESC become \x1b.
            if (isControl(b) && b != '\t' && b != '\n') {
                appendByteEscape(out, b);
            } else {
                out += static_cast<char>(b);
            }
            ++pos;
            continue;
        }
        char32_t cp = 0;
        const std::size_t length = decodeUtf8(text, pos, cp);
        // Length 0 means decodeUtf8 found no whole character at pos; the lead byte tells how long
        // its sequence would be.
        if (length == 0) {
            const std::size_t needed = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
            // More text may follow, so a sequence running past the end is held back: for text
            // ending in 0xE2 0x82, pos is size-2 and needed is 3, so 2 is returned. At most three
            // bytes are held back, since fewer than needed remain.
            if (!final && pos + needed > text.size()) return text.size() - pos;
            // Otherwise only the lead byte is escaped and decoding resumes at the next byte, so
            // each stray continuation byte gets its own escape.
            appendByteEscape(out, b);
            ++pos;
        } else if (isControl(cp)) {
            out += "\\u00";
            out += kHex[(cp >> 4) & 0xF];
            out += kHex[cp & 0xF];
            pos += length;
        } else {
            out.append(text.substr(pos, length));
            pos += length;
        }
    }
    return 0;
}

// Text as a terminal may show it: every control character but tab and newline
// (C0, DEL, C1) and every byte that is not UTF-8 is written as an escape,
// "\x1b" for a byte, "\u009b" for a C1 character.
std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // With final set nothing is held back, so the return is always 0 and can be ignored.
    appendPrintable(out, text, true);
    return out;
}

}  // namespace

std::string field(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return s;
}

void error(std::string_view message) {
    std::string line(kProgram);
    line += ": ";
    line += printable(message);
    line += '\n';
    writeAll(2, line);  // nowhere left to report a failure to
}

// The hint goes through error() with the message, so both lines are escaped and written to
// standard error in one write.
int usageError(std::string_view message) {
    std::string text(message);
    text += "\nTry '";
    text += kProgram;
    text += " --help'.";
    error(text);
    return kUsage;
}

void commandError(std::ostream& err, std::string_view command, std::string_view message) {
    err << kProgram << ": " << command << ": " << message << '\n';
}

int commandUsageError(std::ostream& err, std::string_view command, std::string_view usage, std::string_view message) {
    commandError(err, command, message);
    const std::size_t blank = usage.find("\n\n");
    // Keeps the usage up to and including the newline before the first blank line: for "usage:
    // x\n\nText", blank is 8 and "usage: x\n" is written. With no blank line, the whole usage is
    // written.
    err << usage.substr(0, blank == std::string_view::npos ? usage.size() : blank + 1);
    err << "Try '" << kProgram << ' ' << command << " --help' for more.\n";
    return kUsage;
}

bool Arguments::has(std::string_view flag) const {
    for (const std::string& f : flags)
        if (f == flag) return true;
    return false;
}

const std::string* Arguments::value(std::string_view name) const {
    const auto it = values.find(name);
    return it == values.end() ? nullptr : &it->second;
}

std::vector<std::string> Arguments::all(std::string_view name) const {
    const auto it = lists.find(name);
    return it == lists.end() ? std::vector<std::string>{} : it->second;
}

Status parseArguments(const std::vector<std::string>& args, std::initializer_list<std::string_view> valueOptions,
                      std::initializer_list<std::string_view> flagOptions, Arguments& out,
                      std::initializer_list<std::string_view> repeatableOptions) {
    const auto among = [](std::string_view name, std::initializer_list<std::string_view> names) {
        for (std::string_view n : names)
            if (n == name) return true;
        return false;
    };
    // Becomes false after "--"; from then on every argument, even one starting with '-', is
    // positional.
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!options || !arg.starts_with("-") || arg == "-") {
            out.positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options = false;
            continue;
        }
        const std::size_t equals = arg.find('=');
        // The name is the part before the first '=', so --out=a=b has the name --out and the value
        // a=b.
        const std::string name = arg.substr(0, equals);
        // A name in both lists counts as repeatable, since repeatableOptions is checked first.
        const bool repeatable = among(name, repeatableOptions);
        if (repeatable || among(name, valueOptions)) {
            std::string value;
            if (equals != std::string::npos) {
                value = arg.substr(equals + 1);
            } else if (i + 1 < args.size() && !(args[i + 1].starts_with("-") && args[i + 1] != "-")) {
                value = args[++i];
            } else {
                return errorOf(name + " needs a value");
            }
            // Repeatable values accumulate in order, so a second --enable adds to the list instead
            // of failing.
            if (repeatable)
                out.lists[name].push_back(std::move(value));
            else if (!out.values.emplace(name, value).second)
                return errorOf(name + " is given more than once");
        } else if (among(name, flagOptions)) {
            if (equals != std::string::npos) return errorOf(name + " takes no value");
            if (out.has(name)) return errorOf(name + " is given more than once");
            out.flags.push_back(name);
        } else {
            return errorOf("unknown option " + name);
        }
    }
    return {};
}

// Collects output and writes it in pieces, made printable; the first failure
// is kept and later writes are dropped.
class Output::Buffer : public std::streambuf {
public:
    explicit Buffer(int fd) : fd_(fd) { setp(space_, space_ + sizeof space_); }

    int error() const { return error_; }

    bool drain(bool final) {
        // Held-back bytes go first and the put area's bytes after them, so a character split
        // across two fills is decoded whole.
        std::string text = std::move(pending_);
        pending_.clear();
        text.append(pbase(), pptr());
        // The put area is reset before writing, so the stream can keep filling it even after a
        // failed write.
        setp(space_, space_ + sizeof space_);
        std::string out;
        const std::size_t left = appendPrintable(out, text, final);
        pending_ = text.substr(text.size() - left);
        // After the first failure nothing more is written, but text is still consumed, so the
        // stream keeps accepting output.
        if (error_ == 0) error_ = writeAll(fd_, out);
        return error_ == 0;
    }

protected:
    // Called when the array is full: it drains the array and stores c as the first character of
    // the fresh area. Returning EOF tells the stream that the write failed.
    int_type overflow(int_type c) override {
        if (!drain(false)) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    // A flush keeps a split character pending, since more output may follow.
    int sync() override { return drain(false) ? 0 : -1; }

private:
    int fd_;
    int error_ = 0;
    char space_[1 << 16];
    std::string pending_;
};

// stream_ gets buffer_'s pointer; this works because buffer_ is declared before stream_ and so is
// built first.
Output::Output(int fd, std::string name)
    : buffer_(std::make_unique<Buffer>(fd)),
      stream_(buffer_.get()),
      name_(std::move(name)) {}

// Text left unflushed without a call to finish is still drained here, but a failure at this point
// is never reported.
Output::~Output() { buffer_->drain(true); }

int Output::finish(int status, std::string_view command) {
    buffer_->drain(true);
    const int e = buffer_->error();
    if (e == 0) return status;
    // told_ keeps a second finish from printing the same failure again; it still returns kFailed.
    if (!told_) {
        std::string message(command);
        if (!message.empty()) message += ": ";
        error(message + "cannot write " + name_ + ": " + std::strerror(e));
        told_ = true;
    }
    return kFailed;
}

}  // namespace quorvantis::cli
