// Inputs crafted to mislead or exhaust the readers: byte-order marks and the
// data part's span, ill-formed UTF-8, deep nesting and floods of warnings.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/ErklHandler.h"
#include "ravo/host/HostRequest.h"
#include "reader_test_support.h"
#include "util/StatusCodes.h"

namespace {

using namespace reader_test;
using ravo::util::status::RAVO_IO_PARSE_FEHLER;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsEmpty;

class BothForms : public ReaderFixture, public ::testing::WithParamInterface<std::uint32_t> {};

INSTANTIATE_TEST_SUITE_P(Forms, BothForms, ::testing::Values(0u, 1u),
                         [](const auto& info) { return info.param == 0 ? "Eds" : "Nds"; });

// ---- The data part's span behind a byte-order mark ----

const std::string kDataPart =
    "<Nutzdatenblock><NutzdatenHeader version=\"11\"><NutzdatenTicket>T-7</NutzdatenTicket></NutzdatenHeader>"
    "</Nutzdatenblock>";
const std::string kWithDataPart = "<Sendung><DatenTeil>" + kDataPart + "</DatenTeil></Sendung>";

struct MarkCase {
    const char* name;
    std::string mark;
    int width;  // bytes per character
    bool bigEndian;
    std::string prolog = "";  // before the document element, in the same units
};

// The ASCII text in units of the width and byte order.
std::string encode(const std::string& text, int width, bool bigEndian) {
    std::string out;
    for (const char c : text) {
        std::string unit(static_cast<std::size_t>(width), '\0');
        unit[bigEndian ? unit.size() - 1 : 0] = c;
        out += unit;
    }
    return out;
}

class ByteOrderMark : public ReaderFixture,
                      public ::testing::WithParamInterface<std::tuple<std::uint32_t, MarkCase>> {};

// The host takes the span as the data part's bytes in the text it gave.
TEST_P(ByteOrderMark, SpanCoversTheDataPartInTheTextAsGiven) {
    const auto& [mode, c] = GetParam();
    const std::string input = c.mark + encode(c.prolog + kWithDataPart, c.width, c.bigEndian);
    ravo::host::Request request(input);
    ravo::zal2::ErklaerungssteuerReader r(nullptr);
    const std::uint32_t code = mode == 0 ? r.readEds(request, &meta) : r.readNds(request, &meta);
    ASSERT_EQ(code, 0u) << r.getErrorText();
    checkInput(input, r);
    ASSERT_TRUE(request.dataPartSpan.has_value());
    const auto [start, length] = *request.dataPartSpan;
    EXPECT_EQ(input.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length)),
              encode(kDataPart, c.width, c.bigEndian));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ByteOrderMark,
    ::testing::Combine(::testing::Values(0u, 1u),
                       ::testing::Values(MarkCase{"None", "", 1, false}, MarkCase{"Utf8", "\xEF\xBB\xBF", 1, false},
                                         MarkCase{"Utf16BigEndian", std::string("\xFE\xFF", 2), 2, true},
                                         MarkCase{"Utf16LittleEndian", std::string("\xFF\xFE", 2), 2, false},
                                         MarkCase{"Utf16WithoutMark", "", 2, false,
                                                  "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"},
                                         MarkCase{"Ucs4LittleEndian", std::string("\xFF\xFE\0\0", 4), 4, false})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param) == 0 ? "Eds_" : "Nds_") + std::get<1>(info.param).name;
    });

// ---- Ill-formed UTF-8 ----

struct Utf8Case {
    const char* name;
    std::string bytes;    // stands in the value of the first field
    std::string message;  // behind the position
};

void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class IllFormedUtf8 : public ReaderFixture,
                      public ::testing::WithParamInterface<std::tuple<std::uint32_t, Utf8Case>> {};

// A field in the given form whose value is the given text.
std::string feldMitWert(std::uint32_t mode, const std::string& wert) {
    if (mode == 0) return "<Feld nr=\"6000026\" index=\"1\" lfdNr=\"1\" wert=\"" + wert + "\"/>";
    return "<Vordruck lfdNr=\"1\"><Feld nr=\"6000026\" index=\"1\" wert=\"" + wert + "\"/></Vordruck>";
}

// Not a byte of the value may be lost without a word: the input is refused
// where the sequence stands, not at the start of the document.
TEST_P(IllFormedUtf8, IsRefusedWhereItStands) {
    const auto& [mode, c] = GetParam();
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DatenTeil>\n<Nutzdatenblock><Nutzdaten>"
        "<Jahressteuererklaerung>\n  <Vorsatz><AbsName>Jörg</AbsName></Vorsatz>\n";
    const std::string xml = head + feldMitWert(mode, "12" + c.bytes + "00") +
                            "</Jahressteuererklaerung></Nutzdaten></Nutzdatenblock></DatenTeil>";
    EXPECT_EQ(parse(xml, mode), RAVO_IO_PARSE_FEHLER);
    // The column of the sequence: behind "12" in the value.
    const std::size_t column = feldMitWert(mode, "12").find("12") + 3;
    EXPECT_EQ(reader->getErrorText(),
              "XML Reader: Zeile 5 (Spalte " + std::to_string(column) + "): Ungültige UTF-8-Bytefolge " + c.message);
    EXPECT_THAT(feldwerte(*block), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IllFormedUtf8,
    ::testing::Combine(::testing::Values(0u, 1u),
                       ::testing::Values(Utf8Case{"BeyondTheLastCodePoint", "\xF7\xBE\xB6\xBE", "F7 BE B6 BE"},
                                         Utf8Case{"FirstBeyondTheLastCodePoint", "\xF4\x90\x80\x80", "F4 90 80 80"},
                                         Utf8Case{"SurrogateHalf", "\xED\xA0\x80", "ED A0 80"},
                                         Utf8Case{"Overlong", "\xC0\xB1", "C0 B1"},
                                         Utf8Case{"LoneContinuation", "\x80", "80"},
                                         Utf8Case{"CutShort", "\xE2\x82", "E2 82"})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param) == 0 ? "Eds_" : "Nds_") + std::get<1>(info.param).name;
    });

TEST_P(BothForms, IllFormedUtf8IsRefusedUnderEveryNameOfUtf8) {
    // The parser goes on decoding as UTF-8 when an 8-bit input declares a
    // 16-bit encoding.
    for (const char* encoding : {"UTF-8", "utf8", "UTF-16"}) {
        SCOPED_TRACE(encoding);
        const std::string xml = std::string("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>" +
                                declaration(feldMitWert(GetParam(),
                                                        "12\xF7\xBE\xB6\xBE"
                                                        "00"));
        EXPECT_EQ(parse(xml, GetParam()), RAVO_IO_PARSE_FEHLER);
        EXPECT_THAT(reader->getErrorText(), EndsWith("Ungültige UTF-8-Bytefolge F7 BE B6 BE"));
    }
}

TEST_P(BothForms, BytesOfAnotherDeclaredEncodingAreReadInIt) {
    // In ISO 8859-15, F7 is the division sign; A4 the euro sign.
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>" + declaration(feldMitWert(GetParam(), "12\xF7\xA4"));
    ASSERT_EQ(parse(xml, GetParam()), 0u) << reader->getErrorText();
    EXPECT_THAT(feldwerte(*block), ElementsAre("/EUER/AnlEÜR801/6000026[1,1]=12÷€"));
}

// A 16- or 32-bit input that declares an 8-bit encoding is refused in plain
// words behind its declaration, not by an empty byte of the declared one.
TEST_P(BothForms, WideBytesUnderANarrowDeclaredEncodingAreRefusedByName) {
    struct Case {
        const char* name;
        std::string mark;
        int width;
        bool bigEndian;
        const char* prolog;
        const char* message;
    };
    const Case cases[] = {
        {"Utf16LittleEndianWithoutMark", "", 2, false, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
         "Zeile 1 (Spalte 39): Die Bytes des Dokuments sind nicht in der deklarierten Kodierung \"UTF-8\", "
         "sondern UTF-16LE"},
        {"Utf16BigEndianMark", std::string("\xFE\xFF", 2), 2, true, "<?xml version='1.0' encoding='ISO-8859-15'?>",
         "Zeile 1 (Spalte 45): Die Bytes des Dokuments sind nicht in der deklarierten Kodierung \"ISO-8859-15\", "
         "sondern UTF-16BE"},
        {"Ucs4LittleEndianMark", std::string("\xFF\xFE\0\0", 4), 4, false,
         "<?xml version=\"1.0\"\n  encoding=\"utf-8\"?>",
         "Zeile 2 (Spalte 21): Die Bytes des Dokuments sind nicht in der deklarierten Kodierung \"utf-8\", "
         "sondern UCS-4LE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = c.mark + encode(std::string(c.prolog) + kWithDataPart, c.width, c.bigEndian);
        EXPECT_EQ(parse(input, GetParam()), RAVO_IO_PARSE_FEHLER);
        EXPECT_EQ(reader->getErrorText(), std::string("XML Reader: ") + c.message);
    }
}

TEST_P(BothForms, WellFormedFourByteCharactersAreKept) {
    ASSERT_EQ(parse(declaration(feldMitWert(GetParam(),
                                            "a\xF0\x9F\x98\x80"
                                            "b")),
                    GetParam()),
              0u)
        << reader->getErrorText();
    EXPECT_THAT(feldwerte(*block), ElementsAre("/EUER/AnlEÜR801/6000026[1,1]=a\xF0\x9F\x98\x80"
                                               "b"));
}

// ---- Nesting depth ----

// A declaration with `depth` elements open at the deepest point: the outer
// elements of declaration() (five) and unknown elements in Vorsatz.
std::string nestedTo(std::size_t depth) {
    std::string open;
    std::string close;
    for (std::size_t i = 5; i < depth; ++i) {
        open += "<Tief>";
        close += "</Tief>";
    }
    return declaration("", "<Vorsatz>" + open + close + "</Vorsatz>");
}

TEST_P(BothForms, NestingUpToTheLimitIsRead) {
    ASSERT_EQ(parse(nestedTo(ravo::zal2::ErklHandler::kMaxDepth), GetParam()), 0u) << reader->getErrorText();
    EXPECT_EQ(block->getNutzdatenTicket(), "T1");
}

TEST_P(BothForms, DeeperNestingIsRefusedAtTheFirstElementTooDeep) {
    const std::string xml = nestedTo(ravo::zal2::ErklHandler::kMaxDepth + 1);
    EXPECT_EQ(parse(xml, GetParam()), RAVO_IO_PARSE_FEHLER);
    const std::size_t last = xml.find("</Tief>");
    EXPECT_EQ(reader->getErrorText(), "XML Reader: " + positionAfter(xml, xml.substr(0, last)) +
                                          "Element Tief ist tiefer als 256 Ebenen verschachtelt");

    // A very deep input ends there too, long before its end.
    std::string deep;
    for (int i = 0; i < 200000; ++i) deep += "<a>";
    EXPECT_EQ(parse(deep, GetParam()), RAVO_IO_PARSE_FEHLER);
    EXPECT_THAT(reader->getErrorText(), EndsWith("): Element a ist tiefer als 256 Ebenen verschachtelt"));
}

// ---- Floods of warnings ----

TEST_P(BothForms, RepeatsOfOneWarningAreBoundedWithOneLineForTheRest) {
    std::string attributes;
    for (int i = 0; i < 1000; ++i) attributes += " a" + std::to_string(i) + "=\"1\"";
    std::string rc;
    for (int i = 0; i < 30; ++i) rc += "<RC/>";
    const std::string xml =
        "<Nutzdatenblock" + attributes + "><NutzdatenHeader>" + rc + "<Zusatz/></NutzdatenHeader></Nutzdatenblock>";
    ASSERT_EQ(parse(xml, GetParam()), 0u) << reader->getErrorText();

    const std::vector<std::string> w = warnings();
    ASSERT_EQ(w.size(), 20u + 20u + 1u + 2u);
    for (int i = 0; i < 20; ++i) {
        EXPECT_THAT(w[i],
                    EndsWith("): Unbekanntes Attribut a" + std::to_string(i) + " in Nutzdatenblock wird ignoriert"));
        EXPECT_THAT(w[20 + i], EndsWith("): Element RC soll nicht gesetzt werden - wird ignoriert"));
    }
    // Another warning is not held back by the others' bounds.
    EXPECT_THAT(w[40], EndsWith("): Element Zusatz wird ignoriert"));
    EXPECT_EQ(w[41],
              "980 weitere gleiche Warnungen ausgelassen: Unbekanntes Attribut … in Nutzdatenblock wird ignoriert");
    EXPECT_EQ(w[42], "10 weitere gleiche Warnungen ausgelassen: Element RC soll nicht gesetzt werden - wird ignoriert");
}

TEST_P(BothForms, BoundedWarningsAreCountedAlsoWhenTheReadingFails) {
    std::string fields;
    for (int i = 1; i <= 25; ++i) {
        const std::string feld = "<Feld nr=\"6000026\" index=\"" + std::to_string(i) + "\" x=\"1\" wert=\"1\"";
        fields += GetParam() == 0 ? feld + " lfdNr=\"1\"/>" : "<Vordruck lfdNr=\"1\">" + feld + "/></Vordruck>";
    }
    // The first field is given once more.
    const std::string xml = declaration(fields + feldMitWert(GetParam(), "26"));
    EXPECT_EQ(parse(xml, GetParam()), RAVO_IO_PARSE_FEHLER);
    const std::vector<std::string> w = warnings();
    ASSERT_EQ(w.size(), 21u);
    const std::string kind =
        GetParam() == 0 ? "Unbekanntes Feldattribut …  wird ignoriert" : "Unbekanntes Feldattribut … wird ignoriert";
    EXPECT_EQ(w.back(), "5 weitere gleiche Warnungen ausgelassen: " + kind);
    const std::vector<ravo::host::LogLine> lines = ravo::host::hostLogger().lines();
    // The summary stands before the error line.
    EXPECT_EQ(lines[lines.size() - 3].text, w.back());
    EXPECT_THAT(lines[lines.size() - 2].text, EndsWith("doppelt vorhanden"));
}

TEST_P(BothForms, UnknownFieldsAreOneKindOfWarning) {
    std::string fields;
    for (int i = 0; i < 22; ++i) {
        const std::string nr = std::to_string(7000000 + i);
        fields += GetParam() == 0 ? "<Feld nr=\"" + nr + "\" index=\"1\" lfdNr=\"1\" wert=\"1\"/>"
                                  : "<Vordruck lfdNr=\"1\"><Feld nr=\"" + nr + "\" index=\"1\" wert=\"1\"/></Vordruck>";
    }
    ASSERT_EQ(parse(declaration(fields), GetParam()), 0u) << reader->getErrorText();
    const std::vector<std::string> w = warnings();
    ASSERT_EQ(w.size(), 21u);
    EXPECT_THAT(w[19], EndsWith("): Feld 7000019 unbekannt"));
    EXPECT_EQ(w[20], "2 weitere gleiche Warnungen ausgelassen: Feld … unbekannt");
    // Every field is stored all the same.
    EXPECT_EQ(feldwerte(*block).size(), 22u);
}

}  // namespace
