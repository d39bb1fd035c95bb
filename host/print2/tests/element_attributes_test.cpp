// The attributes of a layout element as the engine reads them once: numbers,
// flags and texts with references, each under the key the engine names.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "../ElementAttributes.h"
#include "ravo/print2/PrintException.h"

using ravo::print2::PrintException;
using ravo::print2::detail::Attr;
using ravo::print2::detail::AttributeSlot;
using ravo::print2::detail::ElementAttributes;
using ravo::print2::detail::readElementAttributes;

namespace {

using Attributes = std::map<std::string, std::string, std::less<>>;
using Number = AttributeSlot::Number;

// Reading sorts each number into a kind and does not throw, even for text that is no number; only
// a Literal carries a value that can be used without going back to the text.
TEST(ElementAttributes, NumbersAreReadOnceOrLeftForEveryUse) {
    struct Case {
        const char* text;
        Number kind;
        double value;
    };
    // A decimal comma counts as a point, so "12,5" gives 12.5, and blanks around a number are
    // dropped. Trailing text spoils the whole: "12 mm" is Invalid, not 12.
    const Case cases[] = {
        {"12,5", Number::Literal, 12.5}, {" 3 ", Number::Literal, 3.0},   {"-0.25", Number::Literal, -0.25},
        {"  ", Number::Blank, 0.0},      {"", Number::Blank, 0.0},        {"fuenf", Number::Invalid, 0.0},
        {"1e300", Number::Invalid, 0.0}, {"12 mm", Number::Invalid, 0.0}, {"${abstand}", Number::WithReferences, 0.0},
    };
    for (const auto& c : cases) {
        const Attributes attributes{{"xpos", c.text}};
        const ElementAttributes read = readElementAttributes(attributes, 7);
        const AttributeSlot& slot = read[Attr::xpos];
        EXPECT_EQ(slot.number, c.kind) << c.text;
        // This compares addresses: the slot points at the string inside the map, so the map must
        // outlive what was read from it.
        EXPECT_EQ(slot.text, &attributes.at("xpos")) << c.text;
        if (c.kind == Number::Literal) {
            EXPECT_DOUBLE_EQ(slot.value, c.value) << c.text;
        }
        // A key missing from the map is Absent with a null text, unlike an empty attribute, which
        // is Blank and still has its text.
        EXPECT_EQ(read[Attr::ypos].number, Number::Absent) << c.text;
        EXPECT_EQ(read[Attr::ypos].text, nullptr) << c.text;
    }
}

TEST(ElementAttributes, AnInvalidNumberIsRefusedWithItsKeyAndLine) {
    const Attributes attributes{{"breite", " 1,5cm "}};
    const ElementAttributes read = readElementAttributes(attributes, 12);
    // Must stop here on failure, since the text is dereferenced below.
    ASSERT_EQ(read[Attr::breite].number, Number::Invalid);
    try {
        ravo::print2::detail::parseNumber(*read[Attr::breite].text, "breite", 0.0, 12);
        FAIL() << "no refusal";
    } catch (const PrintException& e) {
        // The message quotes the text trimmed and with its comma turned into a point: " 1,5cm "
        // appears as '1.5cm'.
        EXPECT_STREQ(e.what(), "Druckvorlage: ungueltiger Zahlenwert '1.5cm' im Attribut 'breite' (Zeile 12)");
    }
}

TEST(ElementAttributes, FlagsSayYesOnlyInTheirThreeWords) {
    struct Case {
        const char* text;
        bool yes;
        bool references;
    };
    // Flags are compared exactly, without the trimming numbers get, so "JA" and " ja" mean no.
    // With a reference, yes stays false and references tells that the answer is still open.
    const Case cases[] = {
        {"ja", true, false},  {"true", true, false}, {"1", true, false},    {"nein", false, false},
        {"JA", false, false}, {"", false, false},    {" ja", false, false}, {"${fett}", false, true},
    };
    for (const auto& c : cases) {
        const Attributes attributes{{"fett", c.text}};
        const ElementAttributes read = readElementAttributes(attributes, 1);
        const AttributeSlot& slot = read[Attr::fett];
        EXPECT_EQ(slot.yes, c.yes) << c.text;
        EXPECT_EQ(slot.references, c.references) << c.text;
    }
}

TEST(ElementAttributes, TheContentIsATextToResolveOrTheNameOfAValue) {
    struct Case {
        Attributes attributes;
        bool contentTemplate;
        bool literalStyle;
    };
    // Only "${" makes a template; a lone "$" stays plain. A reference in inhalt leaves
    // literalStyle true, as does one under an unknown key, while one in farbe clears it.
    const Case cases[] = {
        {{{"inhalt", "feld.wert"}}, false, true},
        {{{"inhalt", "Seite ${haru.seitennummer}"}}, true, true},
        {{{"inhalt", "Preis in $"}}, false, true},
        {{{"inhalt", "feld.wert"}, {"farbe", "${k_farbe}"}}, false, false},
        {{{"inhalt", "feld.wert"}, {"unbekannt", "${x}"}}, false, true},
        {{{"breite", "50"}}, false, true},
    };
    for (const auto& c : cases) {
        const ElementAttributes read = readElementAttributes(c.attributes, 1);
        // Merely labels a failure: the map is sorted by key, so the fourth case shows the farbe
        // text.
        const std::string shown = c.attributes.begin()->second;
        EXPECT_EQ(read.contentTemplate, c.contentTemplate) << shown;
        EXPECT_EQ(read.literalStyle, c.literalStyle) << shown;
    }
}

TEST(ElementAttributes, ATextWithReferencesIsParsedIntoItsSegments) {
    const Attributes attributes{{"inhalt", "Sachbereich ${feld.sb} (${feld.sbkey})"}};
    const ElementAttributes read = readElementAttributes(attributes, 1);
    const AttributeSlot& slot = read[Attr::inhalt];
    // The five are "Sachbereich ", feld.sb, " (", feld.sbkey and ")"; a reference is kept without
    // its "${" and "}".
    ASSERT_EQ(slot.parsed.segments.size(), 5U);
    EXPECT_TRUE(slot.parsed.segments[1].reference);
    EXPECT_EQ(slot.parsed.segments[1].text, "feld.sb");
    EXPECT_EQ(slot.parsed.segments[4].text, ")");
}

}  // namespace
