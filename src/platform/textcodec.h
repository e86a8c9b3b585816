#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorvane::platform {

// Object names and file lines are kept as the file's bytes. To show them, the
// windows and the headless renderer read them as UTF-8 when the bytes are valid
// UTF-8, and otherwise as Windows-1250 (the Central European 8-bit code page the
// objects files were written in); either way the result is UTF-8.

namespace detail {

// Code points of the bytes 0x80..0xFF in Windows-1250. The five bytes the code page
// leaves undefined (0x81, 0x83, 0x88, 0x90, 0x98) map to the C1 control of the same
// value, as the system's own conversion does.
inline constexpr std::array<char16_t, 128> kWindows1250High = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, // F8
};

inline void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace detail

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
inline bool isValidUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra = 0;
        std::uint8_t lo = 0x80; // allowed range of the second byte
        std::uint8_t hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            if (b == 0xE0)
                lo = 0xA0; // overlong
            if (b == 0xED)
                hi = 0x9F; // surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            if (b == 0xF0)
                lo = 0x90; // overlong
            if (b == 0xF4)
                hi = 0x8F; // above U+10FFFF
        } else {
            return false;
        }
        if (n - i <= extra)
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto c = static_cast<std::uint8_t>(bytes[i + k]);
            if (k == 1 ? (c < lo || c > hi) : (c < 0x80 || c > 0xBF))
                return false;
        }
        i += extra + 1;
    }
    return true;
}

inline std::string windows1250ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char ch : bytes) {
        const auto b = static_cast<std::uint8_t>(ch);
        detail::appendUtf8(out, b < 0x80 ? char32_t{b} : char32_t{detail::kWindows1250High[b - 0x80u]});
    }
    return out;
}

// The bytes as the windows show them, as UTF-8.
inline std::string displayText(std::string_view bytes)
{
    return isValidUtf8(bytes) ? std::string(bytes) : windows1250ToUtf8(bytes);
}

// A text that a length limit may have cut (a name is at most 255 bytes): when it is
// exactly `limit` bytes long and valid UTF-8 but for a last character cut short, it
// was UTF-8 cut in the middle of that character, and is returned without it, so that
// it shows as UTF-8 rather than whole as Windows-1250. Any other text is returned as
// it is.
inline std::string_view withoutCutCharacter(std::string_view bytes, std::size_t limit)
{
    if (bytes.size() != limit || isValidUtf8(bytes))
        return bytes;
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto b = static_cast<std::uint8_t>(bytes[bytes.size() - back]);
        if (b >= 0x80 && b <= 0xBF)
            continue; // a continuation byte: the lead byte lies further back
        const std::size_t length = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
        if (length <= back)
            return bytes; // not a character cut short
        // The cut character is whole once its missing bytes follow (the smallest that
        // its lead byte allows), and everything before it must be UTF-8.
        std::string completed(bytes.substr(bytes.size() - back));
        while (completed.size() < length)
            completed += completed.size() == 1 && b == 0xE0 ? '\xA0' : completed.size() == 1 && b == 0xF0 ? '\x90' : '\x80';
        const std::string_view head = bytes.substr(0, bytes.size() - back);
        return isValidUtf8(completed) && isValidUtf8(head) ? head : bytes;
    }
    return bytes;
}

} // namespace zorvane::platform
