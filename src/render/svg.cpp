#include "render/svg.h"

#include "field/fieldstate.h"
#include "render/overlaydrawing.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <version>

namespace zorvane::render {

namespace {

// Numbers are written with std::to_chars, which ignores the locale (a program with
// a Polish locale would print a decimal comma with printf).
void appendFixed(std::string& out, double v)
{
    std::array<char, 64> buffer{};
#if defined(__cpp_lib_to_chars)
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, std::chars_format::fixed, 4);
    std::string_view text(buffer.data(), ec == std::errc{} ? static_cast<std::size_t>(end - buffer.data()) : 0);
#else
    // A standard library without to_chars for doubles (the WebAssembly build's,
    // whose printf knows only the C locale): the same digits from printf.
    const int length = std::snprintf(buffer.data(), buffer.size(), "%.4f", v);
    std::string_view text(buffer.data(), length > 0 ? static_cast<std::size_t>(length) : 0);
#endif
    if (text.find('.') != std::string_view::npos) {
        while (text.back() == '0')
            text.remove_suffix(1);
        if (text.back() == '.')
            text.remove_suffix(1);
    }
    if (text == "-0")
        text = "0";
    out += text;
}

void appendInteger(std::string& out, std::int64_t v)
{
    out += std::to_string(v);
}

// As printf's %.17g in the C locale.
std::string general17(double v)
{
    std::array<char, 64> buffer{};
#if defined(__cpp_lib_to_chars)
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, std::chars_format::general, 17);
    return ec == std::errc{} ? std::string(buffer.data(), end) : std::string();
#else
    const int length = std::snprintf(buffer.data(), buffer.size(), "%.17g", v);
    return length > 0 ? std::string(buffer.data(), static_cast<std::size_t>(length)) : std::string();
#endif
}

// Red comes first in the text although it is the value's low byte: kAqua, 0xFFFF00, becomes
// #00ffff. The buffer holds the seven characters and the terminating zero.
std::string colour(ColourValue v)
{
    const Rgb rgb = toRgb(v);
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", rgb.red, rgb.green, rgb.blue);
    return buffer;
}

// Writes x,y pairs separated by single spaces, such as 12.5,3 14,3.25; no points give an empty
// list.
void appendPoints(std::string& out, std::span<const fieldlines::Point> points)
{
    bool first = true;
    for (const fieldlines::Point& p : points) {
        if (!first)
            out += ' ';
        first = false;
        appendFixed(out, p.x);
        out += ',';
        appendFixed(out, p.y);
    }
}

// Turns each three bytes into four digits of six bits. One byte left over gives two digits and two
// '=': the letter M, 0x4D, has the six-bit groups 19 and 16 and becomes TQ==. Two left over give
// three digits and one '='.
std::string base64(std::string_view bytes)
{
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t k = 0;
    // Comparing k + 2 with the size avoids size - 2, which would wrap round for fewer than two
    // bytes.
    for (; k + 2 < bytes.size(); k += 3) {
        // The casts to unsigned char matter where char is signed: a byte of 0x80 or more would
        // otherwise spread its sign over the other bits.
        const auto v = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k]) << 16 |
                                                  static_cast<unsigned char>(bytes[k + 1]) << 8 |
                                                  static_cast<unsigned char>(bytes[k + 2]));
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += kDigits[(v >> 6) & 63];
        out += kDigits[v & 63];
    }
    if (const std::size_t rest = bytes.size() - k; rest > 0) {
        const std::uint32_t v = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k]) << 16) |
                                (rest == 2 ? static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k + 1]) << 8) : 0u);
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += rest == 2 ? kDigits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Text content: markup characters escaped, and every character XML 1.0 does not
// allow (controls other than tab, line feed and carriage return; U+FFFE, U+FFFF)
// replaced by U+FFFD. `utf8` is valid UTF-8.
std::string xmlText(std::string_view utf8)
{
    std::string out;
    for (std::size_t k = 0; k < utf8.size(); ++k) {
        // Going byte by byte is enough: in UTF-8 the bytes of a longer sequence are all 0x80 or
        // above, so none is mistaken for markup or a control character.
        const auto b = static_cast<unsigned char>(utf8[k]);
        switch (b) {
        case '&': out += "&amp;"; continue;
        case '<': out += "&lt;"; continue;
        case '>': out += "&gt;"; continue;
        case '"': out += "&quot;"; continue;
        default: break;
        }
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r') {
            out += "\xEF\xBF\xBD";
            continue;
        }
        // U+FFFE and U+FFFF: EF BF BE, EF BF BF.
        if (b == 0xEF && k + 2 < utf8.size() && static_cast<unsigned char>(utf8[k + 1]) == 0xBF &&
            (static_cast<unsigned char>(utf8[k + 2]) & 0xFE) == 0xBE) {
            out += "\xEF\xBF\xBD";
            // Together with the loop's own step this passes the three bytes of the replaced
            // character.
            k += 2;
            continue;
        }
        out += static_cast<char>(b);
    }
    return out;
}

} // namespace

std::string svgDocument(const SvgPicture& picture)
{
    // One user unit per pixel of the picture.
    const std::string size = std::to_string(field::kPictureSize);
    const std::string box = "width=\"" + size + "\" height=\"" + size + "\"";
    std::string out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\" " +
           box + " viewBox=\"0 0 " + size + " " + size + "\">\n";
    out += "<rect x=\"0\" y=\"0\" " + box + " fill=\"" + colour(picture.background) + "\"/>\n";
    if (!picture.fieldImagePng.empty()) {
        out += "<image x=\"0\" y=\"0\" " + box + " image-rendering=\"optimizeSpeed\" "
               "preserveAspectRatio=\"none\" xlink:href=\"data:image/png;base64,";
        out += base64(picture.fieldImagePng);
        out += "\"/>\n";
    }

    // Grid coordinates: the cell (i, j) is the pixel whose centre is (i + 0.5, j + 0.5).
    out += "<g transform=\"translate(0.5 0.5)\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
    if (!picture.threads.empty()) {
        out += "<g stroke=\"" + colour(kYellow) + "\" stroke-width=\"1\">\n";
        for (const ThreadStroke& t : picture.threads) {
            out += "<line x1=\"";
            appendInteger(out, t.x0);
            out += "\" y1=\"";
            appendInteger(out, t.y0);
            out += "\" x2=\"";
            appendInteger(out, t.x1);
            out += "\" y2=\"";
            appendInteger(out, t.y1);
            out += "\"/>\n";
        }
        out += "</g>\n<g fill=\"" + colour(kAqua) + "\">\n";
        for (const ThreadStroke& t : picture.threads) {
            out += "<rect x=\"";
            appendInteger(out, std::int64_t{t.x1});
            out += "\" y=\"";
            appendInteger(out, std::int64_t{t.y1});
            out += "\" width=\"1\" height=\"1\" transform=\"translate(-0.5 -0.5)\"/>\n";
        }
        out += "</g>\n";
    }
    if (!picture.fieldLines.empty()) {
        out += "<g fill=\"none\" stroke=\"" + colour(kFieldLineColour) + "\" stroke-width=\"1\">\n";
        for (const fieldlines::FieldLine& line : picture.fieldLines) {
            out += "<polyline class=\"field-line\" points=\"";
            appendPoints(out, line.points);
            out += "\"/>\n";
        }
        out += "</g>\n<g fill=\"" + colour(kFieldLineColour) + "\" stroke=\"none\">\n";
        for (const fieldlines::FieldLine& line : picture.fieldLines) {
            for (const fieldlines::Arrow& arrow : line.arrows) {
                out += "<polygon class=\"arrowhead\" points=\"";
                appendPoints(out, arrowHead(arrow));
                out += "\"/>\n";
            }
        }
        out += "</g>\n";
    }
    if (!picture.equipotentials.empty()) {
        out += "<g fill=\"none\" stroke=\"" + colour(kEquipotentialColour) + "\" stroke-width=\"1\">\n";
        const auto& lines = picture.equipotentials;
        for (std::size_t k = 0; k < lines.size();) {
            const std::string level = general17(lines[k].level);
            out += "<g class=\"level\" data-level=\"" + level + "\">\n";
            for (; k < lines.size() && general17(lines[k].level) == level; ++k) {
                out += "<polyline class=\"equipotential\" data-level=\"" + level + "\" points=\"";
                appendPoints(out, lines[k].points);
                out += "\"/>\n";
            }
            for (const fieldlines::LevelLabel& label : picture.levelLabels) {
                if (general17(label.level) != level)
                    continue;
                // Centred on its point, as the picture's text is.
                std::string at = " x=\"";
                appendFixed(at, label.at.x);
                at += "\" y=\"";
                appendFixed(at, label.at.y + 3.5);
                at += "\" text-anchor=\"middle\" font-family=\"sans-serif\" font-size=\"9\"";
                out += "<text class=\"equipotential-halo\"" + at +
                       " fill=\"#ffffff\" stroke=\"#ffffff\" stroke-width=\"2\" stroke-opacity=\"0.85\">" +
                       xmlText(label.text) + "</text>\n";
                out += "<text class=\"equipotential-label\"" + at + " fill=\"" + colour(kEquipotentialColour) +
                       "\" stroke=\"none\">" + xmlText(label.text) + "</text>\n";
            }
            out += "</g>\n";
        }
        out += "</g>\n";
    }
    if (!picture.placedFieldLines.empty() || !picture.placedEquipotentials.empty()) {
        const auto cell = [](fieldlines::PlacedPoint p) {
            return " data-x=\"" + std::to_string(p.x) + "\" data-y=\"" + std::to_string(p.y) + "\"";
        };
        out += "<g fill=\"none\" stroke=\"" + colour(kFieldLineColour) + "\" stroke-width=\"1\">\n";
        for (const fieldlines::PlacedFieldLine& placed : picture.placedFieldLines) {
            out += "<polyline class=\"field-line placed\"" + cell(placed.through) + " points=\"";
            appendPoints(out, placed.line.points);
            out += "\"/>\n";
        }
        out += "</g>\n<g fill=\"" + colour(kFieldLineColour) + "\" stroke=\"none\">\n";
        for (const fieldlines::PlacedFieldLine& placed : picture.placedFieldLines) {
            for (const fieldlines::Arrow& arrow : placed.line.arrows) {
                out += "<polygon class=\"arrowhead\" points=\"";
                appendPoints(out, arrowHead(arrow));
                out += "\"/>\n";
            }
        }
        out += "</g>\n<g fill=\"none\" stroke=\"" + colour(kEquipotentialColour) + "\" stroke-width=\"1\">\n";
        for (const fieldlines::PlacedEquipotential& placed : picture.placedEquipotentials) {
            const std::string level = general17(placed.line.level);
            out += "<polyline class=\"equipotential placed\" data-level=\"" + level + "\"" + cell(placed.through) +
                   " points=\"";
            appendPoints(out, placed.line.points);
            out += "\"/>\n";
            if (placed.label) {
                std::string at = " x=\"";
                appendFixed(at, placed.label->at.x);
                at += "\" y=\"";
                appendFixed(at, placed.label->at.y + 3.5);
                at += "\" text-anchor=\"middle\" font-family=\"sans-serif\" font-size=\"9\"";
                out += "<text class=\"equipotential-halo\"" + at +
                       " fill=\"#ffffff\" stroke=\"#ffffff\" stroke-width=\"2\" stroke-opacity=\"0.85\">" +
                       xmlText(placed.label->text) + "</text>\n";
                out += "<text class=\"equipotential-label\"" + at + " fill=\"" + colour(kEquipotentialColour) +
                       "\" stroke=\"none\">" + xmlText(placed.label->text) + "</text>\n";
            }
        }
        out += "</g>\n";
    }
    bool anyDot = false;
    bool anyDisc = false;
    for (const MarkerItem& m : picture.markers) {
        anyDot = anyDot || (m.dot && m.radius == 0);
        anyDisc = anyDisc || m.radius > 0;
    }
    if (anyDisc) {
        // The signed markers: a light ring, the disc, its sign.
        out += "<g class=\"charges\" stroke=\"" + colour(kChargeLight) + "\">\n";
        for (const MarkerItem& m : picture.markers) {
            if (m.radius <= 0)
                continue;
            const ColourValue fill = m.sign > 0 ? kPositiveCharge : m.sign < 0 ? kNegativeCharge : kNeutralCharge;
            const std::string x = std::to_string(m.x);
            const std::string y = std::to_string(m.y);
            char r[32];
            std::snprintf(r, sizeof r, "%.4g", m.radius + 0.5);
            out += "<circle class=\"charge " + std::string(m.sign > 0 ? "positive" : m.sign < 0 ? "negative" : "neutral") +
                   "\" cx=\"" + x + "\" cy=\"" + y + "\" r=\"" + r + "\" fill=\"" + colour(fill) +
                   "\" stroke-width=\"1\"/>\n";
            const double arm = std::max(1.0, std::floor(m.radius * 0.55)) + 0.5;
            char a[32];
            std::snprintf(a, sizeof a, "%.4g", arm);
            out += "<path d=\"M" + x + "," + y + "m-" + a + ",0h" + a + "h" + a;
            if (m.sign > 0)
                out += "M" + x + "," + y + "m0,-" + a + "v" + a + "v" + a;
            out += m.sign != 0 ? "\" stroke-width=\"1\" fill=\"none\"/>\n" : "\" stroke-width=\"0\"/>\n";
        }
        out += "</g>\n";
    }
    if (anyDot) {
        out += "<g fill=\"" + colour(kYellow) + "\">\n";
        for (const MarkerItem& m : picture.markers) {
            if (!m.dot || m.radius > 0)
                continue;
            out += "<rect x=\"";
            appendInteger(out, m.x);
            out += "\" y=\"";
            appendInteger(out, m.y);
            out += "\" width=\"1\" height=\"1\" transform=\"translate(-0.5 -0.5)\"/>\n";
        }
        out += "</g>\n";
    }
    out += "</g>\n";

    bool anyName = false;
    bool signedNames = false;
    for (const MarkerItem& m : picture.markers) {
        anyName = anyName || m.name;
        signedNames = signedNames || m.placed;
    }
    // The names' <text>s, each at its text box's top-left corner (nameX, nameY), its
    // baseline the font's ascent below.
    const auto names = [&](int ascent) {
        for (const MarkerItem& m : picture.markers) {
            if (!m.name)
                continue;
            out += "<text xml:space=\"preserve\" x=\"";
            appendInteger(out, m.nameX);
            out += "\" y=\"";
            appendInteger(out, std::int64_t{m.nameY} + ascent);
            out += "\">" + xmlText(m.text) + "</text>\n";
        }
        out += "</g>\n";
    };
    if (anyName && signedNames) {
        // Beside the signed markers: black with a light halo, legible on any background.
        out += "<g class=\"names\" fill=\"" + colour(kNameInk) + "\" stroke=\"" + colour(kChargeLight) +
               "\" stroke-width=\"2\" paint-order=\"stroke\" stroke-linejoin=\"round\" "
               "font-family=\"DejaVu Sans, sans-serif\" font-size=\"10\">\n";
        names(9);
    } else if (anyName) {
        out += "<g fill=\"" + colour(kLime) + "\" font-family=\"MS Sans Serif, sans-serif\" font-size=\"11\">\n";
        names(10);
    }
    if (!picture.legendPng.empty()) {
        out += "<image class=\"legend\" x=\"" + std::to_string(picture.legendX) + "\" y=\"" +
               std::to_string(picture.legendY) + "\" width=\"" + std::to_string(picture.legendWidth) +
               "\" height=\"" + std::to_string(picture.legendHeight) +
               "\" preserveAspectRatio=\"none\" xlink:href=\"data:image/png;base64,";
        out += base64(picture.legendPng);
        out += "\"/>\n";
    }
    out += "</svg>\n";
    return out;
}

} // namespace zorvane::render
