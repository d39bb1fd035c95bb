// A document's fonts: a font file that cannot be read, or whose bytes are no
// whole TrueType font, stops the document with a message naming the cause
// (never a crash inside libharu); the installed fonts load and measure.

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
using ravo::print2::detail::PdfDocument;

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

}  // namespace
