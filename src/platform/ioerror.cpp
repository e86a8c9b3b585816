/*
 * Maps error numbers to fixed texts through switches that build on one another. writeErrorText
 * hands the errno values that have a platform code to systemErrorText, which translates them to
 * that code and takes the wording from ioErrorText, so those texts live in one place. No function
 * here reads errno itself; the caller passes the number in. The texts carry no final ".", which
 * errorBoxText adds for display.
 */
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
        // Not ioErrorText(errnoValue): the two numberings overlap, and EIO, 5 on Linux, would come
        // out as "File access denied".
        return "I/O error " + std::to_string(errnoValue);
    }
}

std::string writeErrorText(int errnoValue)
{
    switch (errnoValue) {
    // These labels must match the cases of systemErrorText: one missing here never reaches its
    // text there, and one missing there shows as a bare number.
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
    case EMFILE:
    case ENFILE:
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENOSPC:
        return systemErrorText(errnoValue);
    case EROFS: return "Read-only file system";
    case EDQUOT: return "Disk quota exceeded";
    case EFBIG: return "File too large";
    case EIO: return "Input/output error";
    case ELOOP: return "Too many levels of symbolic links";
    case ETXTBSY: return "Text file busy";
    case EBUSY: return "Device or resource busy";
    case EEXIST: return "File exists";
    case EXDEV: return "Cross-device link";
    case EMLINK: return "Too many links";
    case ENOMEM: return "Out of memory";
    case EAGAIN: return "Resource temporarily unavailable";
    case EINTR: return "Interrupted system call";
    case EPIPE: return "Broken pipe";
    case ENXIO: return "No such device or address";
    case ENODEV: return "No such device";
    case EOPNOTSUPP: return "Operation not supported";
    case EOVERFLOW: return "Value too large for defined data type";
    case ESTALE: return "Stale file handle";
    case ETIMEDOUT: return "Connection timed out";
    case ENOLCK: return "No locks available";
    case EBADF: return "Bad file descriptor";
    case ECONNRESET: return "Connection reset by peer";
    case ENOTCONN: return "Transport endpoint is not connected";
    case EHOSTDOWN: return "Host is down";
    case ENOLINK: return "Link has been severed";
    case EREMOTEIO: return "Remote I/O error";
    case EUCLEAN: return "Structure needs cleaning";
    case ENOTTY: return "Inappropriate ioctl for device";
    case ESPIPE: return "Illegal seek";
    case EFAULT: return "Bad address";
    default: return "I/O error " + std::to_string(errnoValue);
    }
}

std::string errorBoxText(std::string_view message)
{
    std::string text(message);
    // The casts make bytes from 0x80 up, such as the end of a UTF-8 letter, compare above "."
    // where char is signed. "Disk full" gains a "."; a text ending in "!" or ")" does not, and an
    // empty one stays empty.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        text += '.';
    return text;
}

} // namespace zorvane::platform
