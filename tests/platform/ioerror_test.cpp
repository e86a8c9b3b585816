/*
 * Checks how error numbers become messages: ioErrorText takes platform codes, while
 * systemErrorText and writeErrorText take errno values. The last test covers errorBoxText, which
 * finishes a message for display.
 */
#include "platform/ioerror.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace zorvane::platform {
namespace {

TEST(IoError, TextsByPlatformCode)
{
    EXPECT_EQ(ioErrorText(2), "File not found");
    EXPECT_EQ(ioErrorText(3), "Invalid filename");
    EXPECT_EQ(ioErrorText(4), "Too many open files");
    EXPECT_EQ(ioErrorText(5), "File access denied");
    EXPECT_EQ(ioErrorText(100), "Read beyond end of file");
    EXPECT_EQ(ioErrorText(101), "Disk full");
    EXPECT_EQ(ioErrorText(106), "Invalid numeric input");
    // A code without a text of its own is shown by its number.
    EXPECT_EQ(ioErrorText(103), "I/O error 103");
}

// On Linux EIO is 5, the number that ioErrorText turns into "File access denied", so the two
// numberings must be kept apart.
TEST(IoError, SystemErrorsGiveTheirRealReason)
{
    EXPECT_EQ(systemErrorText(ENOENT), "File not found");
    EXPECT_EQ(systemErrorText(ENOTDIR), "File not found");
    EXPECT_EQ(systemErrorText(EACCES), "File access denied");
    EXPECT_EQ(systemErrorText(EISDIR), "File access denied");
    EXPECT_EQ(systemErrorText(ENAMETOOLONG), "Invalid filename");
    EXPECT_EQ(systemErrorText(EMFILE), "Too many open files");
    // An errno that equals a platform code must not borrow that code's text.
    EXPECT_EQ(systemErrorText(EIO), "I/O error " + std::to_string(EIO));
    EXPECT_EQ(systemErrorText(ELOOP), "I/O error " + std::to_string(ELOOP));
}

// Write errors are worded more fully than in systemErrorText: EIO is "Input/output error" here and
// a numbered text there.
TEST(IoError, EveryErrorAWriteMeetsHasAReadableReason)
{
    struct Case {
        int errnoValue;
        const char* text;
    };
    const Case cases[] = {
        {ENOENT, "File not found"},       {EACCES, "File access denied"},
        {EISDIR, "File access denied"},   {ENOSPC, "Disk full"},
        {ENAMETOOLONG, "Invalid filename"}, {EROFS, "Read-only file system"},
        {EDQUOT, "Disk quota exceeded"},  {EFBIG, "File too large"},
        {EIO, "Input/output error"},      {ELOOP, "Too many levels of symbolic links"},
        {ETXTBSY, "Text file busy"},      {EOPNOTSUPP, "Operation not supported"},
        {ESTALE, "Stale file handle"},    {EPIPE, "Broken pipe"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(writeErrorText(c.errnoValue), c.text) << c.errnoValue;
}

// The last character is judged by its value against the full stop, 46. Blank (32), quote (39) and
// comma (44) lie below and get nothing, while slash (47) gets a full stop. The byte 0x82 must
// count as 130, since as a signed char it would be negative and fall below. An empty text has no
// last character and stays empty.
TEST(IoError, ErrorBoxAddsAFullStopUnlessTheLastCharacterIsAFullStopOrBelow)
{
    EXPECT_EQ(errorBoxText("File not found"), "File not found.");
    EXPECT_EQ(errorBoxText("'12 ' is not a valid integer value"), "'12 ' is not a valid integer value.");
    EXPECT_EQ(errorBoxText("Too many objects: the table holds at most 500."),
              "Too many objects: the table holds at most 500.");
    EXPECT_EQ(errorBoxText("ends with a blank "), "ends with a blank ");
    EXPECT_EQ(errorBoxText("comma,"), "comma,");
    EXPECT_EQ(errorBoxText("slash/"), "slash/.");
    EXPECT_EQ(errorBoxText("quote'"), "quote'");
    EXPECT_EQ(errorBoxText("\xC5\x82"), "\xC5\x82.");
    EXPECT_EQ(errorBoxText(""), "");
}

} // namespace
} // namespace zorvane::platform
