#include "session/outputname.h"

#include <charconv>
#include <filesystem>

namespace zorvane::session {

namespace {
constexpr int kMaxWidth = 20;

std::string badValue(const std::string& text, std::string_view option, const std::string& why)
{
    return "bad value '" + text + "': " + std::string(option) + " " + why;
}

// "n:0W" -> W, or 0 when the field is not of that form.
int paddedWidth(std::string_view field)
{
    if (!field.starts_with("n:0") || field.size() < 4)
        return 0;
    int width = 0;
    const char* first = field.data() + 3;
    const char* last = field.data() + field.size();
    const auto [end, ec] = std::from_chars(first, last, width);
    return ec == std::errc{} && end == last && width >= 1 && width <= kMaxWidth ? width : 0;
}
} // namespace

std::string OutputName::parse(const std::string& text, std::string_view option, OutputName& name)
{
    OutputName result;
    result.m_given = true;
    result.m_text = text;
    std::string literal;
    const auto endLiteral = [&] {
        if (!literal.empty())
            result.m_pieces.push_back({Piece::Kind::literal, std::move(literal), 0});
        literal.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
            literal += c;
            ++i;
        } else if (c == '}') {
            return badValue(text, option, "has a '}' without its '{' (a brace is written }})");
        } else if (c == '{') {
            const auto close = text.find('}', i);
            if (close == std::string::npos)
                return badValue(text, option, "has a '{' without its '}' (a brace is written {{)");
            const std::string_view field(text.data() + i + 1, close - i - 1);
            endLiteral();
            if (field == "name")
                result.m_pieces.push_back({Piece::Kind::name, {}, 0});
            else if (field == "n")
                result.m_pieces.push_back({Piece::Kind::number, {}, 0});
            else if (const int width = paddedWidth(field); width > 0)
                result.m_pieces.push_back({Piece::Kind::number, {}, width});
            else
                return badValue(text, option,
                                "knows the fields {name}, {n} and {n:0W} (W 1..20), not {" + std::string(field) + "}");
            ++result.m_fields;
            i = close;
        } else {
            literal += c;
        }
    }
    endLiteral();
    name = std::move(result);
    return {};
}

std::string OutputName::expand(const std::string& objectsFile, std::size_t n) const
{
    std::string out;
    for (const Piece& piece : m_pieces) {
        switch (piece.kind) {
        case Piece::Kind::literal: out += piece.text; break;
        case Piece::Kind::name: out += std::filesystem::path(objectsFile).stem().string(); break;
        case Piece::Kind::number: {
            const std::string digits = std::to_string(n);
            if (static_cast<int>(digits.size()) < piece.width)
                out.append(static_cast<std::size_t>(piece.width) - digits.size(), '0');
            out += digits;
            break;
        }
        }
    }
    return out;
}

} // namespace zorvane::session
