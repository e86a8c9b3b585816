/*
 * Writes a picture of a traced dipole as an SVG document, parses that text back as XML and
 * compares the elements with the data that went in. The fixture builds the inputs before each test
 * and picture() gathers them into one description. The checks cover the element order that decides
 * what covers what, the precision of numbers, the PNG embedded as base64, and names with
 * characters that XML must escape or cannot hold.
 */
#include "render/svg.h"

#include "fieldlines/equipotentials.h"
#include "fieldlines/fieldlines.h"
#include "objects/loader.h"
#include "svgreader.h"

#include <gtest/gtest.h>

#include <charconv>
#include <map>
#include <sstream>

namespace zorvane::render {
namespace {

using testing::Element;
using testing::fromBase64;
using testing::number;
using testing::Parsed;
using testing::parseXml;
using testing::points;

class Svg : public ::testing::Test {
protected:
    void SetUp() override
    {
        objects::ObjectTable table;
        ASSERT_TRUE(objects::readObjectsFile(std::string(ZORVANE_EXAMPLES_DIR) + "/dipole.txt", table).ok());
        const fieldlines::Sources sources(table.inUse());
        m_lines = fieldlines::traceFieldLines(sources, {}, {});
        ASSERT_TRUE(fieldlines::traceEquipotentials(sources, fieldlines::potentialGrid(sources, {}), {}, m_levels).ok());
        m_threads = {{0, 0, 6, 0}, {8, 8, 8, 14}};
        // The first marker shows its name, the second does not. The name mixes markup characters,
        // two code points that XML does not allow, and letters outside ASCII.
        m_markers = {{200, 250, true, true, 203, 253, "plus <&> \"\x01\xEF\xBF\xBE\" zażółć"},
                     {300, 250, true, false, 303, 253, ""}};
    }

    SvgPicture picture() const
    {
        return {.background = kButtonFace,
                .fieldImagePng = m_png,
                .threads = m_threads,
                .fieldLines = m_lines,
                .equipotentials = m_levels.lines,
                .markers = m_markers};
    }

    // The length 16 is given because the literal holds NUL bytes; without it the string would end
    // before the first of them. The tests compare the PNG as plain bytes, so it need not be a
    // whole image.
    std::string m_png = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + "some bytes";
    std::vector<fieldlines::FieldLine> m_lines;
    fieldlines::Equipotentials m_levels;
    std::vector<ThreadStroke> m_threads;
    std::vector<MarkerItem> m_markers;
};

TEST_F(Svg, ParsesAsXmlAndKeepsItsContract)
{
    const std::string svg = svgDocument(picture());
    const Parsed doc = parseXml(svg);
    ASSERT_TRUE(doc.ok) << doc.error;
    ASSERT_FALSE(doc.elements.empty());
    const Element& root = doc.elements.front();
    EXPECT_EQ(root.name, "svg");
    EXPECT_EQ(root.attributes.at("xmlns"), "http://www.w3.org/2000/svg");
    EXPECT_EQ(root.attributes.at("version"), "1.1");
    EXPECT_EQ(root.attributes.at("width"), "500");
    EXPECT_EQ(root.attributes.at("height"), "500");
    EXPECT_EQ(root.attributes.at("viewBox"), "0 0 500 500");

    // These counters also index the expected data: the k-th element of a kind is compared with the
    // k-th input, so a changed order fails too. The ASSERT_LT checks in the loop keep that index
    // in range.
    std::size_t fieldLines = 0;
    std::size_t levels = 0;
    std::size_t arrowheads = 0;
    // SVG paints later elements over earlier ones, so comparing first places checks the stacking.
    // at() throws for a kind that is absent, which fails the test as well.
    std::map<std::string, std::size_t> firstAt; // element kind -> its first place
    for (std::size_t k = 0; k < doc.elements.size(); ++k) {
        const Element& e = doc.elements[k];
        std::string kind = e.name;
        if (e.hasClass("field-line")) {
            kind = "field-line";
            ASSERT_EQ(e.name, "polyline");
            ASSERT_LT(fieldLines, m_lines.size());
            const auto got = points(e.attributes.at("points"));
            const auto& want = m_lines[fieldLines].points;
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t p = 0; p < got.size(); ++p) {
                // Rounding to four decimals is off by at most 0.00005; the small extra allows for
                // the error of binary fractions.
                EXPECT_NEAR(got[p].x, want[p].x, 5.001e-5); // four decimals
                EXPECT_NEAR(got[p].y, want[p].y, 5.001e-5);
            }
            ++fieldLines;
        } else if (e.hasClass("equipotential")) {
            kind = "equipotential";
            ASSERT_EQ(e.name, "polyline");
            ASSERT_LT(levels, m_levels.lines.size());
            const fieldlines::Equipotential& want = m_levels.lines[levels];
            const std::string& value = e.attributes.at("data-level");
            // Exact equality is right here, because 17 significant digits identify a double: 0.1,
            // for instance, prints as 0.10000000000000001.
            EXPECT_EQ(number(value), want.level) << "round trip of %.17g";
            char printed[64];
            std::snprintf(printed, sizeof printed, "%.17g", want.level);
            EXPECT_EQ(value, printed);
            EXPECT_EQ(points(e.attributes.at("points")).size(), want.points.size());
            ++levels;
        } else if (e.hasClass("arrowhead")) {
            kind = "arrowhead";
            EXPECT_EQ(e.name, "polygon");
            EXPECT_EQ(points(e.attributes.at("points")).size(), 3u);
            ++arrowheads;
        } else if (e.name == "rect" && e.depth == 2) {
            kind = "dot or tip";
        }
        // try_emplace leaves an existing key alone, so the first place of each kind stays.
        firstAt.try_emplace(kind, k);
    }
    // The loop stops at an element too many; these counts catch one too few.
    EXPECT_EQ(fieldLines, m_lines.size());
    EXPECT_EQ(levels, m_levels.lines.size());
    std::size_t arrows = 0;
    for (const auto& line : m_lines)
        arrows += line.arrows.size();
    EXPECT_EQ(arrowheads, arrows);

    // Bottom to top: image, threads, field lines and their arrowheads,
    // equipotentials, names.
    EXPECT_LT(firstAt.at("image"), firstAt.at("line"));
    EXPECT_LT(firstAt.at("line"), firstAt.at("field-line"));
    EXPECT_LT(firstAt.at("field-line"), firstAt.at("arrowhead"));
    EXPECT_LT(firstAt.at("arrowhead"), firstAt.at("equipotential"));
    EXPECT_LT(firstAt.at("equipotential"), firstAt.at("text"));
}

TEST_F(Svg, EmbedsThePngAndWritesNamesAsText)
{
    const Parsed doc = parseXml(svgDocument(picture()));
    ASSERT_TRUE(doc.ok) << doc.error;
    // Pointers into doc.elements, which stay valid because doc is not changed after parsing.
    std::vector<const Element*> images;
    std::vector<const Element*> texts;
    for (const Element& e : doc.elements) {
        if (e.name == "image")
            images.push_back(&e);
        if (e.name == "text")
            texts.push_back(&e);
    }
    ASSERT_EQ(images.size(), 1u);
    const std::string href = images[0]->attributes.at("xlink:href");
    const std::string prefix = "data:image/png;base64,";
    ASSERT_EQ(href.substr(0, prefix.size()), prefix);
    EXPECT_EQ(fromBase64(href.substr(prefix.size())), m_png);
    EXPECT_EQ(images[0]->attributes.at("width"), "500");

    ASSERT_EQ(texts.size(), 1u) << "only the object whose name is shown";
    // XML cannot hold U+0001 or U+FFFE: they become U+FFFD.
    EXPECT_EQ(texts[0]->text, "plus <&> \"\xEF\xBF\xBD\xEF\xBF\xBD\" zażółć");
    EXPECT_EQ(texts[0]->attributes.at("x"), "203");
}

TEST_F(Svg, EmbeddedBytesOfEveryLengthRoundTrip)
{
    // Lengths 1, 2 and 3 leave remainders 1, 2 and 0 modulo 3, which take two, one and no padding
    // characters in base64. The run of 0xFF bytes would come out wrong if a signed char were
    // widened without masking.
    for (const std::string& png : {std::string("\x89"), std::string("\x89P"), std::string("\x89PN"),
                                  std::string("\x89PNG"), std::string(1000, '\xff')}) {
        const Parsed doc = parseXml(svgDocument({.fieldImagePng = png}));
        ASSERT_TRUE(doc.ok) << doc.error;
        for (const Element& e : doc.elements) {
            if (e.name == "image") {
                // 22 is the length of the prefix "data:image/png;base64," that comes before the
                // encoded bytes.
                EXPECT_EQ(fromBase64(e.attributes.at("xlink:href").substr(22)), png);
            }
        }
    }
}

TEST_F(Svg, AnEmptyPictureIsTheBackground)
{
    const Parsed doc = parseXml(svgDocument({}));
    ASSERT_TRUE(doc.ok) << doc.error;
    std::vector<std::string> names;
    for (const Element& e : doc.elements)
        names.push_back(e.name);
    // Without PNG bytes no image element is written, while the g element is still there with
    // nothing inside it.
    EXPECT_EQ(names, (std::vector<std::string>{"svg", "rect", "g"}));
    EXPECT_EQ(doc.elements[1].attributes.at("fill"), "#f0f0f0");
}

} // namespace
} // namespace zorvane::render
