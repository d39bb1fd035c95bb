// The command's writer of JSON documents against the library's own dump:
// the same bytes for every kind of value and every text that needs escaping,
// and the library's refusal of a text that is not UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "cli/JsonText.h"

namespace {

using nlohmann::ordered_json;
using ravo::cli::jsonText;

// Shared by the Texts and NotUtf8 suites. The text is a std::string so that a case can hold a NUL
// byte, and the name becomes part of the test's name, so it must be unique within its suite and
// made of letters, digits or underscores.
struct TextCase {
    const char* name;
    std::string text;
};

class Texts : public testing::TestWithParam<TextCase> {};

TEST_P(Texts, AreWrittenAsTheLibraryWritesThem) {
    ordered_json doc = ordered_json::object();
    // A text equal to "list" would lose this entry to the assignment that follows; the empty case
    // gives an empty key.
    doc[GetParam().text] = GetParam().text;  // as a key and as a value
    doc["list"] = ordered_json::array({GetParam().text, ordered_json::object({{"inner", GetParam().text}})});
    EXPECT_EQ(jsonText(doc, 2), doc.dump(2));
    // A bare string as the whole document, with no object or array around it.
    EXPECT_EQ(jsonText(ordered_json(GetParam().text), 2), ordered_json(GetParam().text).dump(2));
}

// The NUL in otherControls would end a plain literal, hence the explicit length of 8: four control
// bytes, a blank and "end". Literals are split after an escape such as \x7f because a following
// "b" or "e" would be read as another hex digit of it.
INSTANTIATE_TEST_SUITE_P(JsonText, Texts,
                         testing::Values(TextCase{"empty", ""}, TextCase{"plain", "Regel 600013: Zeile 12"},
                                         TextCase{"quoteAndBackslash", "a \"b\" \\ c\\"},
                                         TextCase{"namedControls", "\b\t\n\f\r"},
                                         TextCase{"otherControls", std::string("\x01\x1f\x0b\x00 end", 8)},
                                         TextCase{"deleteKept",
                                                  "a\x7f"
                                                  "b"},
                                         TextCase{"umlauts",
                                                  "Gr\xC3\xB6\xC3\x9F"
                                                  "e \xE2\x82\xAC \xF0\x9F\x98\x80"},
                                         TextCase{"umlautNextToControl", "\xC3\xBC\n\xC3\xBC\""},
                                         TextCase{"dollarsAndPaths", "$Feld$ /E6000401/1/2"}),
                         [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

// The indent is unsigned and at least 0, so the cast to int for dump never selects the library's
// compact one-line form, which takes a negative indent. With 0 the line breaks stay and only the
// margins vanish.
struct DocumentCase {
    const char* name;
    ordered_json document;
    unsigned indent;
};

class Documents : public testing::TestWithParam<DocumentCase> {};

TEST_P(Documents, AreWrittenAsTheLibraryWritesThem) {
    const DocumentCase& c = GetParam();
    EXPECT_EQ(jsonText(c.document, c.indent), c.document.dump(static_cast<int>(c.indent)));
}

// Keys keep the order of these assignments in an ordered_json, so the comparison covers member
// order as well.
ordered_json nested() {
    ordered_json doc = ordered_json::object();
    doc["status"] = 1;
    doc["statusName"] = "RAVO_FEHLER";
    // Puts an empty array and an empty object inside other containers, where they are written
    // without a line break between their brackets.
    doc["findings"] = ordered_json::array(
        {ordered_json::object({{"kind", "error"}, {"context", ordered_json::array()}}), ordered_json::object()});
    doc["negative"] = -42;
    // The largest unsigned 64-bit number, 2^64 - 1; it would not survive a path through a signed
    // integer.
    doc["large"] = 18446744073709551615ULL;
    // Has no exact binary form, so both writers must choose the same shortest digits.
    doc["real"] = 0.1;
    doc["flags"] = ordered_json::array({true, false, nullptr});
    doc["empty"] = ordered_json::object();
    return doc;
}

// Each case runs through both tests of the fixture: as a whole document and as a value inside one.
// The binary value has no JSON type of its own; the library dumps it as an object with its bytes
// and subtype.
INSTANTIATE_TEST_SUITE_P(
    JsonText, Documents,
    testing::Values(DocumentCase{"nestedIndent2", nested(), 2}, DocumentCase{"nestedIndent0", nested(), 0},
                    DocumentCase{"nestedIndent4", nested(), 4}, DocumentCase{"emptyObject", ordered_json::object(), 2},
                    DocumentCase{"emptyArray", ordered_json::array(), 2}, DocumentCase{"null", ordered_json(), 2},
                    DocumentCase{"number", ordered_json(7), 2},
                    DocumentCase{"binary", ordered_json::binary({1, 2, 3}, 9), 2}),
    [](const testing::TestParamInfo<DocumentCase>& info) { return info.param.name; });

// A value written where it stands inside a document: as the document's dump
// writes it there, at every depth, the library's own layout (binary) too.
TEST_P(Documents, AreWrittenAsTheyStandInsideADocument) {
    const DocumentCase& c = GetParam();
    ordered_json outer = ordered_json::object();
    outer["inner"] = ordered_json::array({c.document});
    const std::string whole = outer.dump(static_cast<int>(c.indent));
    std::string value;
    // The depth of 2 stands for the object and the array around the value. It sets the margin of
    // the value's later lines; the first line gets none, so the test adds it.
    ravo::cli::appendJsonText(value, c.document, c.indent, 2);
    const std::string margin(c.indent, ' ');
    // With indent 2 and the document 7, the value stands after four blanks, the closing bracket
    // after two and the closing brace after none.
    const std::string rebuilt = "{\n" + margin + "\"inner\": [\n" + margin + margin + value + "\n" + margin + "]\n}";
    EXPECT_EQ(rebuilt, whole);
}

// Bytes that are not UTF-8 are refused as the library refuses them.
class NotUtf8 : public testing::TestWithParam<TextCase> {};

TEST_P(NotUtf8, IsRefusedAsTheLibraryRefusesIt) {
    const ordered_json doc = ordered_json::object({{"text", GetParam().text}});
    EXPECT_THROW(doc.dump(2), nlohmann::ordered_json::type_error);
    EXPECT_THROW(jsonText(doc, 2), nlohmann::ordered_json::type_error);
    // Text already in the output must survive the refusal, with no part of the document appended.
    std::string out = "kept";
    EXPECT_THROW(ravo::cli::appendJsonText(out, doc, 2, 1), nlohmann::ordered_json::type_error);
    EXPECT_EQ(out, "kept");
}

// Each case breaks UTF-8 in its own way: C3 lacks its second byte, C0 AF spells "/" in two bytes,
// ED A0 80 is the surrogate U+D800, and F4 90 80 80 is U+110000, one past the last code point.
INSTANTIATE_TEST_SUITE_P(JsonText, NotUtf8,
                         testing::Values(TextCase{"latin1",
                                                  "Gr\xF6\xDF"
                                                  "e"},
                                         TextCase{"truncated", "ab\xC3"}, TextCase{"overlong", "\xC0\xAF"},
                                         TextCase{"surrogate", "\xED\xA0\x80"},
                                         TextCase{"aboveUnicode", "\xF4\x90\x80\x80"},
                                         TextCase{"loneContinuation",
                                                  "a\x80"
                                                  "b"}),
                         [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

}  // namespace
