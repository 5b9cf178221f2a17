// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The errors the program reports, each carrying the exact text the user sees. Engines throw
// them; the window's default handler or the command line tells the user. Header only, so that
// the pure naming and size-text rules can raise the conversion error without any I/O.

#include <stdexcept>
#include <string>
#include <string_view>

#include "base/Report.h"

namespace skarvel {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// An error of one file: what was done, the file, and the system's reason, which a caller that
// did the work under another name may tell again for the name the user knows.
class FileError : public Exception {
public:
    const std::string& Reason() const { return reason_; }

protected:
    FileError(std::string_view doing, std::string_view path, std::string_view reason)
        : Exception(std::string(doing) + "\"" + std::string(path) + "\". " + std::string(reason)), reason_(reason) {}

private:
    std::string reason_;
};

// A file could not be opened for reading. `path` is absolute, `reason` the system's text.
class EFOpenError : public FileError {
public:
    EFOpenError(std::string_view path, std::string_view reason) : FileError("Cannot open file ", path, reason) {}
};

// A file could not be created (or opened for writing).
class EFCreateError : public FileError {
public:
    EFCreateError(std::string_view path, std::string_view reason) : FileError("Cannot create file ", path, reason) {}
};

// Reading or writing an open file failed; `path` is absolute, `reason` what the system said.
class EReadError : public FileError {
public:
    EReadError(std::string_view path, std::string_view reason) : FileError("Stream read error: ", path, reason) {}
    // A file shorter than the bytes asked of it: it shrank while it was read.
    static EReadError EndedEarly(std::string_view path) { return EReadError(path, "Unexpected end of file"); }
};

class EWriteError : public FileError {
public:
    EWriteError(std::string_view path, std::string_view reason) : FileError("Stream write error: ", path, reason) {}
};

// The user asked to stop a running command (the window closed, a signal). Not an error to
// show: the command removes what it wrote and says so in its own way.
class OperationStopped : public std::exception {
public:
    const char* what() const noexcept override { return _(kStoppedText); }
};

// A text that does not convert to a number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
    static EConvertError NotAnInteger(std::string_view text) {
        return EConvertError("'" + std::string(text) + "' is not a valid integer value");
    }
    static EConvertError NotAFloat(std::string_view text) {
        return EConvertError("'" + std::string(text) + "' is not a valid floating point value");
    }
};

// A folder that cannot be entered: the input/output error with its code, 2 not found, 3 an
// invalid name, 4 too many open files, 5 access denied.
class EInOutError : public Exception {
public:
    explicit EInOutError(int code) : EInOutError(code, TextFor(code)) {}
    // A system error with no code of those four: "I/O error N", even where N is one of them.
    static EInOutError OtherError(int errorNumber) {
        return EInOutError(errorNumber, "I/O error " + std::to_string(errorNumber));
    }
    int Code() const { return code_; }

    static std::string TextFor(int code) {
        switch (code) {
            case 2: return "File not found";
            case 3: return "Invalid filename";
            case 4: return "Too many open files";
            case 5: return "File access denied";
            default: return "I/O error " + std::to_string(code);
        }
    }

private:
    EInOutError(int code, const std::string& text) : Exception(text), code_(code) {}

    int code_;
};

// A floating-point result too large for the number it has to go into.
class EOverflow : public Exception {
public:
    EOverflow() : Exception("Floating point overflow") {}
};

// A control's property set outside what the control allows.
class EPropertyOutOfRange : public Exception {
public:
    explicit EPropertyOutOfRange(std::string_view className)
        : Exception(std::string(className) + " property out of range") {}
};

// The text of an error box: a full stop is added when the message is not empty and its last
// character sorts after the full stop, so "!", ")", a quote, a blank or "." get none. A
// multi-byte UTF-8 character always gets one, as its bytes sort after every ASCII sign.
inline std::string WithClosingFullStop(std::string_view message) {
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}

}  // namespace skarvel
