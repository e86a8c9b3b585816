#include "platform/ioerror.h"

#include <cerrno>

namespace zorvane::platform {

std::string ioErrorText(int code)
{
    switch (code) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 100: return "Read beyond end of file";
    case 101: return "Disk full";
    case 106: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(code);
    }
}

std::string systemErrorText(int errnoValue)
{
    switch (errnoValue) {
    case ENOENT:
    case ENOTDIR:
        return ioErrorText(2);
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
        return ioErrorText(3);
    case EMFILE:
    case ENFILE:
        return ioErrorText(4);
    case EACCES:
    case EPERM:
    case EISDIR:
        return ioErrorText(5);
    case ENOSPC:
        return ioErrorText(101);
    default:
        return "I/O error " + std::to_string(errnoValue);
    }
}

std::string errorBoxText(std::string_view message)
{
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        text += '.';
    return text;
}

} // namespace zorvane::platform
