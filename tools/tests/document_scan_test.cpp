// The form and data type the command reads from the top of a declaration.
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "hostside/DocumentScan.h"

namespace {

using ravo::cli::declaredDataType;
using ravo::cli::detectForm;
using ravo::cli::formShown;

// Ends inside an open DatenTeil: the cases append what follows and mostly leave it unclosed, so
// the scan has to answer without a complete document. Its DatenArt is what the "named" case below
// expects back.
constexpr const char* kHeader =
    "<?xml version=\"1.0\"?>\n<Kavrel><TransferHeader><DatenArt>EUER</DatenArt></TransferHeader><DatenTeil>";

// The name becomes the test's suffix, so it has to be unique within its table and made of letters,
// digits and underscores only, as GoogleTest demands. The same holds for the other case tables
// here.
struct FormCase {
    const char* name;
    std::string xml;
    const char* form;
};

class Form : public testing::TestWithParam<FormCase> {};

TEST_P(Form, IsTheFirstFieldElements) { EXPECT_EQ(detectForm(GetParam().xml), GetParam().form); }

// The first Feld, Usb or Vordruck element decides: Vordruck means reduced, the other two mean
// full. In "full_participant_first" the Usb comes before the Vordruck inside it, so the answer is
// full. Prefixes are ignored, but the local name must match whole, so VordruckListe is passed
// over. Markup inside a comment or CDATA section is no element, even where the comment is never
// closed ("cut_off"). Where no field element turns up, the answer is full.
INSTANTIATE_TEST_SUITE_P(
    Declarations, Form,
    testing::Values(
        FormCase{"reduced", std::string(kHeader) + "<Vordruck name=\"EUER\"><Feld nr=\"1\"/></Vordruck>", "reduced"},
        FormCase{"full", std::string(kHeader) + "<Feld nr=\"1\"/><Usb nr=\"1\"><Feld nr=\"2\"/></Usb>", "full"},
        FormCase{"full_participant_first", std::string(kHeader) + "<Usb nr=\"1\"><Vordruck/></Usb>", "full"},
        FormCase{"prefixed", std::string(kHeader) + "<k:Vordruck xmlns:k=\"urn:x\"/>", "reduced"},
        FormCase{"empty_element", std::string(kHeader) + "<Vordruck/>", "reduced"},
        FormCase{"in_comment", std::string(kHeader) + "<!-- <Vordruck> --><Feld nr=\"1\"/>", "full"},
        FormCase{"in_cdata", std::string(kHeader) + "<x><![CDATA[<Vordruck>]]></x><Feld/>", "full"},
        FormCase{"longer_name", std::string(kHeader) + "<VordruckListe/><Feld/>", "full"},
        FormCase{"no_fields", kHeader, "full"}, FormCase{"not_xml", "Einnahmen 2016", "full"},
        FormCase{"cut_off", "<Kavrel><!-- <Vordruck>", "full"}, FormCase{"lone_bracket", "<", "full"}),
    [](const auto& info) { return std::string(info.param.name); });

struct TypeCase {
    const char* name;
    std::string xml;
    // Optional because an empty DatenArt and an absent one differ: a start and end tag with
    // nothing between give "", while a self-closing element gives nullopt.
    std::optional<std::string> type;
};

class DataType : public testing::TestWithParam<TypeCase> {};

TEST_P(DataType, IsTheTransferHeadersText) { EXPECT_EQ(declaredDataType(GetParam().xml), GetParam().type); }

// White space around the text is dropped, so a line break, "  ESt " and a tab give "ESt". A child
// element or a missing end tag leaves no type. A DatenArt counts only before the DatenTeil and
// before the first field; a TransferHeader around it is not required, as "in_comment" shows, where
// the commented ESt is skipped and the EUER after it is taken.
INSTANTIATE_TEST_SUITE_P(
    Declarations, DataType,
    testing::Values(TypeCase{"named", kHeader, "EUER"},
                    TypeCase{"trimmed", "<TransferHeader><DatenArt>\n  ESt \t</DatenArt>", "ESt"},
                    TypeCase{"prefixed", "<t:TransferHeader><t:DatenArt>EUER</t:DatenArt>", "EUER"},
                    TypeCase{"empty", "<TransferHeader><DatenArt></DatenArt>", ""},
                    TypeCase{"self_closing", "<TransferHeader><DatenArt/></TransferHeader>", std::nullopt},
                    TypeCase{"nested", "<DatenArt><x>EUER</x></DatenArt>", std::nullopt},
                    TypeCase{"none", "<Kavrel><TransferHeader/></Kavrel>", std::nullopt},
                    TypeCase{"in_data_part", "<Kavrel><DatenTeil><DatenArt>ESt</DatenArt>", std::nullopt},
                    TypeCase{"after_a_field", "<Kavrel><Feld/><DatenArt>ESt</DatenArt>", std::nullopt},
                    TypeCase{"in_comment", "<!--<DatenArt>ESt</DatenArt>--><DatenArt>EUER</DatenArt>", "EUER"},
                    TypeCase{"cut_off", "<DatenArt>EUER", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct PlaceCase {
    const char* name;
    std::string xml;
    ravo::cli::DeclarationPlace place;
};

class DeclarationPlaces : public testing::TestWithParam<PlaceCase> {};

// A declaration is in its transfer envelope where the module's reader looks
// for one: in the Nutzdaten of a Nutzdatenblock.
TEST_P(DeclarationPlaces, InTheEnvelopeOutsideItOrNowhere) {
    EXPECT_EQ(ravo::cli::declarationPlace(GetParam().xml), GetParam().place);
}

constexpr auto kIn = ravo::cli::DeclarationPlace::InEnvelope;
constexpr auto kOutside = ravo::cli::DeclarationPlace::OutsideEnvelope;
constexpr auto kNone = ravo::cli::DeclarationPlace::None;

// InEnvelope needs both ancestors, a Nutzdatenblock and a Nutzdaten within it; with either one
// lacking, the declaration is outside. An outside declaration does not settle the answer:
// "after_one_outside" meets one first and still yields InEnvelope from the later one. None means
// that no Jahressteuererklaerung element was met at all, whatever else of the envelope is there.
INSTANTIATE_TEST_SUITE_P(
    Documents, DeclarationPlaces,
    testing::Values(
        PlaceCase{"declaration", std::string(kHeader) + "<Nutzdatenblock><Nutzdaten><Jahressteuererklaerung/>", kIn},
        PlaceCase{"block_as_root", "<Nutzdatenblock><Nutzdaten><Jahressteuererklaerung version=\"2\">", kIn},
        PlaceCase{"prefixed", "<k:Nutzdatenblock xmlns:k=\"urn:x\"><k:Nutzdaten><k:Jahressteuererklaerung>", kIn},
        PlaceCase{"after_one_outside",
                  "<Kavrel><Jahressteuererklaerung/><Nutzdatenblock><Nutzdaten><Jahressteuererklaerung>", kIn},
        PlaceCase{"empty_element", "<a/>", kNone},
        PlaceCase{"html_page", "<html><body><p>Einnahmen 2016</p></body></html>", kNone},
        PlaceCase{"header_only", std::string(kHeader) + "<Nutzdatenblock><NutzdatenHeader/></Nutzdatenblock>", kNone},
        PlaceCase{"nutzdaten_without_declaration", "<Nutzdatenblock><Nutzdaten><Feld/></Nutzdaten>", kNone},
        PlaceCase{"in_comment", "<Nutzdatenblock><!-- <Jahressteuererklaerung> --></Nutzdatenblock>", kNone},
        PlaceCase{"not_xml", "Einnahmen 2016", kNone},
        // The declaration part alone, or an envelope that lacks a part.
        PlaceCase{"declaration_as_root", "<?xml version=\"1.0\"?><Jahressteuererklaerung version=\"2\"><Vorsatz/>",
                  kOutside},
        PlaceCase{"declaration_as_root_prefixed", "<e:Jahressteuererklaerung xmlns:e=\"urn:x\">", kOutside},
        PlaceCase{"declaration_outside_a_block", "<Kavrel><Jahressteuererklaerung/><Nutzdatenblock/></Kavrel>",
                  kOutside},
        PlaceCase{"transfer_without_data_part",
                  "<Kavrel><TransferHeader><DatenArt>EUER</DatenArt></TransferHeader><Jahressteuererklaerung "
                  "version=\"2\"><Feld/></Kavrel>",
                  kOutside},
        PlaceCase{"data_part_without_block", "<Kavrel><DatenTeil><Jahressteuererklaerung>", kOutside},
        PlaceCase{"block_without_nutzdaten", "<Nutzdatenblock><NutzdatenHeader/><Jahressteuererklaerung version=\"2\">",
                  kOutside},
        PlaceCase{"nutzdaten_outside_a_block", "<Kavrel><Nutzdaten><Jahressteuererklaerung>", kOutside}),
    [](const auto& info) { return std::string(info.param.name); });

// A declaration in UTF-16 or UTF-32 shows its form, data type and
// declaration as the same text in UTF-8 does, told by a byte-order mark or by
// the units of its XML declaration. The text below is ASCII but for the Ä
// of one data type, which the scan reads as '?'.
struct Encoding {
    const char* name;
    // Bytes in a code unit: 2 for UTF-16, 4 for UTF-32.
    std::size_t unitSize;
    bool bigEndian;
    // Whether a byte-order mark comes first. Without one, only the units of the text's own
    // beginning can tell the encoding.
    bool mark;
};

// Writes one unit for each character and forms no surrogate pairs, so with 2-byte units the text
// must stay below U+10000; higher bits would be dropped.
std::string encode(std::u32string_view text, const Encoding& encoding) {
    std::string bytes;
    const auto put = [&](char32_t unit) {
        for (std::size_t k = 0; k < encoding.unitSize; ++k) {
            // Big-endian puts the highest byte first. For '<' (0x3C) in 2-byte units the shifts
            // are 8, then 0, giving 00 3C; little-endian shifts by 0, then 8, giving 3C 00.
            const std::size_t shift = 8 * (encoding.bigEndian ? encoding.unitSize - 1 - k : k);
            bytes.push_back(static_cast<char>(unit >> shift & 0xFF));
        }
    };
    // The mark passes through put like any other character, so it takes the width and byte order
    // under test. Little-endian UTF-16 gives FF FE, which also begins the UTF-32 mark FF FE 00 00;
    // a scan has to tell these two apart.
    if (encoding.mark) put(U'\uFEFF');
    for (const char32_t c : text) put(c);
    return bytes;
}

class WideDocument : public testing::TestWithParam<Encoding> {};

TEST_P(WideDocument, ShowsWhatItsTextShows) {
    // The text must begin with the XML declaration, since the unmarked encodings are recognised by
    // it. It names UTF-16 in the 4-byte cases too, and the same results are expected there, so the
    // name given must not decide the unit width.
    const std::u32string header =
        U"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Kavrel><TransferHeader><DatenArt>EUER</DatenArt>"
        U"</TransferHeader><DatenTeil><Nutzdatenblock><Nutzdaten><Jahressteuererklaerung version=\"2\">";
    const std::string reduced = encode(header + U"<Vordruck name=\"EUER\"><Feld nr=\"1\"/></Vordruck>", GetParam());
    EXPECT_EQ(formShown(reduced), "reduced");
    EXPECT_EQ(declaredDataType(reduced), "EUER");
    EXPECT_EQ(ravo::cli::declarationPlace(reduced), ravo::cli::DeclarationPlace::InEnvelope);
    const std::string full = encode(header + U"<Feld nr=\"1\"/>", GetParam());
    EXPECT_EQ(formShown(full), "full");
    // The Ä comes out as a single '?' at either unit width, and the blanks around the text are
    // trimmed as in an 8-bit document.
    EXPECT_EQ(declaredDataType(encode(U"<?xml version=\"1.0\"?><DatenArt> \u00C4St </DatenArt>", GetParam())), "?St");
    EXPECT_EQ(ravo::cli::declarationPlace(encode(U"<?xml version=\"1.0\"?><html><p>2016</p></html>", GetParam())),
              ravo::cli::DeclarationPlace::None);
    EXPECT_EQ(ravo::cli::declarationPlace(encode(U"<?xml version=\"1.0\"?><Jahressteuererklaerung/>", GetParam())),
              ravo::cli::DeclarationPlace::OutsideEnvelope);
    // A unit cut off at the end is no character.
    std::string cut = full;
    // Removes one byte of the final '>', so the Feld tag now breaks off after its slash. The field
    // must still be recognised by its name.
    cut.pop_back();
    EXPECT_EQ(formShown(cut), "full");
}

// Covers both widths in both byte orders, each with and without the mark.
INSTANTIATE_TEST_SUITE_P(Encodings, WideDocument,
                         testing::Values(Encoding{"utf16le_marked", 2, false, true},
                                         Encoding{"utf16be_marked", 2, true, true},
                                         Encoding{"utf16le_by_declaration", 2, false, false},
                                         Encoding{"utf16be_by_declaration", 2, true, false},
                                         Encoding{"utf32le_marked", 4, false, true},
                                         Encoding{"utf32be_marked", 4, true, true},
                                         Encoding{"utf32le_by_declaration", 4, false, false},
                                         Encoding{"utf32be_by_declaration", 4, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Bytes that merely begin like a wide document's are read as they stand.
TEST(DocumentScan, ReadsEightBitDocumentsAsTheyStand) {
    // The three leading bytes are the UTF-8 byte-order mark, which must not hide the markup behind
    // it.
    EXPECT_EQ(formShown("\xEF\xBB\xBF<?xml version=\"1.0\"?><Vordruck/>"), "reduced");
    // The explicit length keeps the zero byte, at which a plain literal would end. These two bytes
    // could begin little-endian UTF-16, but they hold no field element either way.
    EXPECT_EQ(formShown(std::string("<\0", 2)), std::nullopt);
    EXPECT_EQ(formShown(""), std::nullopt);
}

// The scan stops at the first field: a Vordruck or DatenArt far down a large
// declaration is not looked for.
// The form shown is that of the first field element; a document without
// one shows none, which detectForm takes for the full form.
TEST(DocumentScan, ShowsAFormOnlyByAFieldElement) {
    EXPECT_EQ(formShown(std::string(kHeader) + "<Vordruck name=\"EUER\"/>"), "reduced");
    EXPECT_EQ(formShown(std::string(kHeader) + "<Usb nr=\"1\"/>"), "full");
    EXPECT_EQ(formShown(std::string(kHeader) + "</DatenTeil></Kavrel>"), std::nullopt);
    EXPECT_EQ(formShown("# EUER 2016\nno XML at all"), std::nullopt);
    EXPECT_EQ(detectForm("# EUER 2016\nno XML at all"), "full");
}

TEST(DocumentScan, StopsAtTheFirstField) {
    // A mebibyte of blanks puts the later element far behind the first field. The test checks
    // results only, not the time taken.
    const std::string tail(1 << 20, ' ');
    // If the scan let a later Vordruck count, this would come out as reduced.
    EXPECT_EQ(detectForm(std::string(kHeader) + "<Feld/>" + tail + "<Vordruck/>"), "full");
    EXPECT_EQ(declaredDataType("<Kavrel><DatenTeil><Feld/>" + tail + "<DatenArt>ESt</DatenArt>"), std::nullopt);
}

}  // namespace
