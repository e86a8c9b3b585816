#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zorvane::session {

// An output file's name as given to -o or --npy: a plain name, "-" for standard
// output, or a pattern with fields that each objects file fills in:
//   {name}  the objects file's base name without its extension ("frames/7.txt": 7)
//   {n}     its place in the list of files, counting from 1
//   {n:0W}  the same padded with zeros to W digits (1..20), e.g. {n:04}: 0007
//   {{ }}   a brace
// A brace outside these is an error, so a name with braces writes them doubled.
class OutputName {
public:
    // Reads `text` given to `option` (for the message); returns the error or "".
    static std::string parse(const std::string& text, std::string_view option, OutputName& name);

    bool given() const { return m_given; }
    bool standardOutput() const { return m_text == "-"; }
    bool isPattern() const { return m_fields > 0; }
    const std::string& text() const { return m_text; }

    // The name for the objects file `objectsFile` at place `n` (from 1).
    std::string expand(const std::string& objectsFile, std::size_t n) const;

private:
    struct Piece {
        enum class Kind { literal, name, number } kind;
        std::string text; // for literal
        int width = 0;    // for number: 0 is no padding
    };
    bool m_given = false;
    std::string m_text;
    std::vector<Piece> m_pieces;
    int m_fields = 0;
};

} // namespace zorvane::session
