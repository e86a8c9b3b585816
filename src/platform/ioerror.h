#pragma once

#include <string>
#include <string_view>

namespace zorvane::platform {

// The I/O error texts by the platform's own codes: 2 "File not found",
// 3 "Invalid filename", 4 "Too many open files", 5 "File access denied",
// 100 "Read beyond end of file", 101 "Disk full", 106 "Invalid numeric input",
// any other code "I/O error <code>".
std::string ioErrorText(int code);

// The text for a failure the operating system reported with `errnoValue`: the
// reasons the platform has a code for get that code's text; anything else is
// "I/O error <errno>", so the user still sees which error it was.
std::string systemErrorText(int errnoValue);

// The text for a failure met while writing a file: the texts above where the
// platform has a code, and a readable reason for every other error a write can meet
// ("Read-only file system", "Disk quota exceeded", ...), so no bare number reaches
// the user; "I/O error <errno>" only for an error no write is known to give.
std::string writeErrorText(int errnoValue);

// The error box's message: the text with "." added unless its last character is
// "." or a character below it in the character set.
std::string errorBoxText(std::string_view message);

} // namespace zorvane::platform
