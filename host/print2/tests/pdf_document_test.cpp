// A document's fonts: a font file that cannot be read, or whose bytes are no
// whole TrueType font, stops the document with a message naming the cause
// (never a crash inside libharu); the installed fonts load and measure; a
// page shows its texts in Windows-1252.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../PdfDocument.h"
#include "ravo/print2/PrintException.h"

using ravo::print2::PrintException;
using ravo::print2::detail::Page;
using ravo::print2::detail::PdfDocument;
using ravo::print2::detail::TextOp;

namespace {

const std::string kRegular = RAVO_PRINT_FONT_REGULAR;
const std::string kBold = RAVO_PRINT_FONT_BOLD;

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PdfDocumentFonts : public ::testing::Test {
protected:
    void SetUp() override {
        directory_ = ::testing::TempDir() + "pdf_document_fonts_" + std::to_string(::getpid());
        std::filesystem::create_directories(directory_);
    }
    void TearDown() override { std::filesystem::remove_all(directory_); }

    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = directory_ + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::string directory_;
};

TEST_F(PdfDocumentFonts, UnusableFontFileStopsTheDocumentWithItsCause) {
    struct Case {
        std::string path;
        std::string message;
    };
    const std::string font = fileBytes(kRegular);
    const std::vector<Case> cases = {
        {directory_ + "/missing.ttf", "Schriftdatei '" + directory_ + "/missing.ttf' ist nicht lesbar"},
        {directory_, "Schriftdatei '" + directory_ + "' ist nicht lesbar"},
        {write("empty.ttf", ""), "PDF-Fehler bei Schrift laden: 0x105F/0"},
        {write("text.ttf", "not a font"), "PDF-Fehler bei Schrift laden: 0x105F/0"},
        {write("cut.ttf", font.substr(0, 4096)), "PDF-Fehler bei Schrift laden: 0x105F/0"},
    };
    for (const Case& c : cases) {
        try {
            PdfDocument document(c.path, kBold, true);
            ADD_FAILURE() << c.path << " was loaded";
        } catch (const PrintException& e) {
            EXPECT_EQ(e.getMessage(), c.message) << c.path;
        }
        // The bold font is loaded second: the same refusal.
        try {
            PdfDocument document(kRegular, c.path, true);
            ADD_FAILURE() << c.path << " was loaded as the bold font";
        } catch (const PrintException& e) {
            EXPECT_EQ(e.getMessage(), c.message) << c.path;
        }
    }
}

TEST_F(PdfDocumentFonts, InstalledFontsLoadAndMeasure) {
    PdfDocument document(kRegular, kBold, true);
    const double regular = document.textWidth("Gewinnermittlung", 10.0, false);
    const double bold = document.textWidth("Gewinnermittlung", 10.0, true);
    EXPECT_GT(regular, 10.0);
    EXPECT_GT(bold, regular);
    EXPECT_EQ(document.save().rfind("%PDF-", 0), 0U);
}

// A text measures the same when its codes are measured for the first time as when every code was
// measured before (then the known widths are taken), across eight-byte runs of ASCII, Latin-1 letters,
// control characters (blanks), other codes and broken UTF-8; and the same as a text of the same codes.
TEST_F(PdfDocumentFonts, TextMeasuresAlikeFirstAndAgain) {
    struct Case {
        const char* text;
        const char* sameCodes;  // a text printing the same codes, or null
    };
    const Case cases[] = {
        {"Gewinnermittlung", nullptr},
        {"Zeile 26, Kennzahl 110: Einnahmen aus freiberuflicher Taetigkeit", nullptr},
        {"abcdefg", nullptr},
        {"Gr\xC3\xBC\xC3\x9F" "e an die \xC3\x84mter und \xC3\x96" "fen", nullptr},
        {"Betrag \xC2\xA7 4 Abs. 3 \xC2\xB0", nullptr},
        {"12345678\xC3\xA4" "12345678", nullptr},
        {"Tab\there and\rthere", "Tab here and there"},
        {"eight\x01\x02!12345678", "eight  !12345678"},
        {"Preis 5 \xE2\x82\xAC netto", nullptr},
        {"control \xC2\x85 code", nullptr},
        {"broken \xC3 and \xC3", "broken ? and ?"},
    };
    // Every printable code of the fonts' encoding, measured once.
    std::string everyCode;
    for (char c = ' '; c < 0x7F; ++c) everyCode.push_back(c);
    for (unsigned code = 0xA0; code <= 0xFF; ++code) {
        everyCode.push_back(static_cast<char>(0xC0U | (code >> 6U)));
        everyCode.push_back(static_cast<char>(0x80U | (code & 0x3FU)));
    }
    everyCode += "\xE2\x82\xAC\xE2\x80\xA6";
    for (const bool bold : {false, true}) {
        PdfDocument known(kRegular, kBold, true);
        EXPECT_GT(known.textWidth(everyCode, 9.0, bold), 0.0);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            PdfDocument fresh(kRegular, kBold, true);
            const double first = fresh.textWidth(c.text, 9.0, bold);
            EXPECT_GT(first, 0.0);
            EXPECT_EQ(fresh.textWidth(c.text, 9.0, bold), first);
            EXPECT_EQ(known.textWidth(c.text, 9.0, bold), first);
            if (c.sameCodes != nullptr) {
                EXPECT_EQ(known.textWidth(c.sameCodes, 9.0, bold), first);
            }
        }
    }
}

// Each text is shown as a literal of its Windows-1252 bytes: printable ASCII as it stands, other characters
// converted after an ASCII beginning of any length, control characters as blanks, and a text longer than the
// PDF string limit cut at 8,192 bytes.
TEST_F(PdfDocumentFonts, PageShowsItsTextsInWindows1252) {
    struct Case {
        std::string text;
        std::string literal;
    };
    std::string longLiteral = "(";
    for (int i = 0; i < 8192; ++i) longLiteral += "\\344";
    longLiteral += ") Tj";
    std::string longText;
    for (int i = 0; i < 9000; ++i) longText += "\xC3\xA4";
    const std::vector<Case> cases = {
        {"Gewinnermittlung 2016", "(Gewinnermittlung 2016) Tj"},
        {"Einnahmen aus freiberuflicher T\xC3\xA4tigkeit", "(Einnahmen aus freiberuflicher T\\344tigkeit) Tj"},
        {"\xC3\x84nderung", "(\\304nderung) Tj"},
        {"Stra\xC3\x9F" "e 1\t(Hof)", "(Stra\\337e 1 \\050Hof\\051) Tj"},
        {"12345678\x01" "90", "(12345678 90) Tj"},
        {"Preis 5 \xE2\x82\xAC, 3 \xE2\x86\x92 4", "(Preis 5 \\200, 3 ? 4) Tj"},
        {longText, longLiteral},
    };
    PdfDocument document(kRegular, kBold, false);
    Page page;
    double y = 10.0;
    for (const Case& c : cases) {
        TextOp text;
        text.x = 10.0;
        text.y = y;
        text.height = 4.0;
        text.text = c.text;
        page.ops.emplace_back(text);
        y += 5.0;
    }
    document.addPage(page);
    const std::string pdf = document.save();
    for (const Case& c : cases) {
        EXPECT_NE(pdf.find(c.literal), std::string::npos) << c.literal.substr(0, 60);
    }
}

}  // namespace
