/*
 * Turns an XML string into a flat list of elements, and attribute text into values a test can
 * compare. parseXml feeds the whole string to Expat in one call, and the callbacks fill a State on
 * its stack; nesting survives only as a depth. The remaining functions decode attribute strings
 * independently of the parser, except that points relies on number, which reports bad text as a
 * gtest failure.
 */
#pragma once

// Reading SVG pictures back in tests: the document parsed with Expat into its
// elements, and the numbers and points of their attributes.
#include "fieldlines/geometry.h"

#include <expat.h>
#include <gtest/gtest.h>

#include <charconv>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace zorvane::testing {

// The document as a parser sees it: every element in document order, with its
// attributes and its text.
struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;
    int depth = 0;

    bool hasClass(const std::string& c) const
    {
        const auto it = attributes.find("class");
        if (it == attributes.end())
            return false;
        // Whole words are compared, so "line" does not match class="field-line".
        std::istringstream words(it->second);
        std::string word;
        while (words >> word)
            if (word == c)
                return true;
        return false;
    }
};

struct Parsed {
    bool ok = false;
    std::string error;
    std::vector<Element> elements;
};

inline Parsed parseXml(const std::string& xml)
{
    struct State {
        Parsed parsed;
        // Indices of the elements not yet closed, innermost last; pointers would dangle when the
        // vector grows.
        std::vector<std::size_t> open;
    } state;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            auto& s = *static_cast<State*>(data);
            Element e{name, {}, {}, static_cast<int>(s.open.size())};
            for (int k = 0; attributes[k] != nullptr; k += 2)
                e.attributes[attributes[k]] = attributes[k + 1];
            s.open.push_back(s.parsed.elements.size());
            s.parsed.elements.push_back(std::move(e));
        },
        [](void* data, const XML_Char*) { static_cast<State*>(data)->open.pop_back(); });
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* text, int length) {
        auto& s = *static_cast<State*>(data);
        // Expat may deliver one text in several pieces, hence the append. Text belongs to the
        // innermost open element, not to its parents.
        if (!s.open.empty())
            s.parsed.elements[s.open.back()].text.append(text, static_cast<std::size_t>(length));
    });
    // The final 1 marks the end of input, so an unclosed element is an error. Elements read before
    // an error stay in the list.
    state.parsed.ok = XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), 1) == XML_STATUS_OK;
    if (!state.parsed.ok)
        state.parsed.error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
                             std::to_string(XML_GetCurrentLineNumber(parser));
    XML_ParserFree(parser);
    return state.parsed;
}

inline std::string fromBase64(std::string_view text)
{
    static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        if (c == '=')
            break;
        bits = (bits << 6) | static_cast<std::uint32_t>(digits.find(c));
        count += 6;
        // "TWE=" gives 19, 22, 4: after two digits 12 bits yield "M" and leave 4, the third makes
        // 10 and yields "a"; the last 2 are dropped.
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

inline double number(std::string_view text)
{
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be consumed: "12px" fails the test but still returns 12.
    EXPECT_TRUE(ec == std::errc{} && end == text.data() + text.size()) << "not a number: " << text;
    return v;
}

inline std::vector<fieldlines::Point> points(const std::string& text)
{
    std::vector<fieldlines::Point> out;
    std::istringstream in(text);
    std::string pair;
    while (in >> pair) {
        const auto comma = pair.find(',');
        out.push_back({number(std::string_view(pair).substr(0, comma)), number(std::string_view(pair).substr(comma + 1))});
    }
    return out;
}

} // namespace zorvane::testing
