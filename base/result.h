// How the libraries report failure: a function that can fail returns a
// Result<T>, which holds either its value or an Error; one that returns
// nothing on success returns a Status (Result<void>). Nothing below ui/
// throws across a library's edge, and no other form is used: no empty-string
// or optional<string> "error" returns, no error fields beside a value.
//
//   Result<RomImage> read = readRom(path);
//   if (!read) return fail(read.error().message);
//   use(*read);
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace quorvantis {

// Why something failed. `message` is the whole sentence a user is shown, naming
// the thing and the fault ("cannot read roms/x.nes: Permission denied");
// `cause` is the fault alone ("Permission denied"), for a caller that names the
// thing its own way; `code` is the system's error number (errno) where one
// applies, otherwise 0.
struct Error {
    std::string message;
    std::string cause;
    int code = 0;
};

// An Error whose message is also its cause, for faults that need no file name.
inline Error errorOf(std::string message) {
    Error e{std::move(message), {}, 0};
    e.cause = e.message;
    return e;
}

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { assert(ok()); return std::get<0>(state_); }
    const T& value() const& { assert(ok()); return std::get<0>(state_); }
    T&& value() && { assert(ok()); return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const Error& error() const { assert(!ok()); return std::get<1>(state_); }

private:
    std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)) {}

    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }
    const Error& error() const { assert(!ok()); return *error_; }

private:
    std::optional<Error> error_;
};

using Status = Result<void>;

}  // namespace quorvantis
