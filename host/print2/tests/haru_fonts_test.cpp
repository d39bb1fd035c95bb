// A TrueType font loaded from the file's bytes in memory must make the same
// document, byte for byte, as the font loaded by libharu from the file: the
// same definition, the same glyphs embedded, the same subset tags as fonts
// follow one another; a font loaded twice is the same font, and bytes that
// are no TrueType font or are cut short are refused through the document's
// error handler (libharu would read past their end).

#include <gtest/gtest.h>

#include <hpdf.h>
#include <hpdf_streams.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../HaruFonts.h"

using ravo::print2::detail::loadTrueTypeFont;
using ravo::print2::detail::ReadSource;
using ravo::print2::detail::saveInto;

namespace {

const std::string kRegular = RAVO_PRINT_FONT_REGULAR;
const std::string kBold = RAVO_PRINT_FONT_BOLD;

void countError(HPDF_STATUS, HPDF_STATUS, void* user) { ++*static_cast<int*>(user); }

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Loads the fonts one after the other, shows a text in each and saves the document.
template <typename Load>
std::string documentWith(const std::vector<std::string>& paths, Load&& load, std::vector<std::string>& names) {
    int errors = 0;
    HPDF_Doc doc = HPDF_New(countError, &errors);
    HPDF_SetCompressionMode(doc, HPDF_COMP_IMAGE | HPDF_COMP_METADATA);
    HPDF_Page page = HPDF_AddPage(doc);
    std::vector<ReadSource> files(paths.size());
    float y = 800.0F;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const char* name = load(doc, paths[i], files[i]);
        names.emplace_back(name == nullptr ? "" : name);
        if (name == nullptr) continue;
        HPDF_Page_BeginText(page);
        HPDF_Page_SetFontAndSize(page, HPDF_GetFont(doc, name, "CP1252"), 10.0F);
        HPDF_Page_TextOut(page, 50.0F, y, "Gewinnermittlung f\xFCr 2016");
        HPDF_Page_EndText(page);
        y -= 20.0F;
    }
    std::string saved;
    if (saveInto(doc, saved) != HPDF_OK) saved = "not saved";
    HPDF_Free(doc);
    return errors == 0 ? saved : "errors";
}

TEST(HaruFonts, FontFromMemoryMakesTheDocumentOfTheFontFromItsFile) {
    const std::vector<std::vector<std::string>> cases = {
        {kRegular},
        {kRegular, kBold},
        {kBold, kRegular, kRegular},
    };
    for (const auto& paths : cases) {
        std::vector<std::string> fromFileNames;
        const std::string fromFile = documentWith(
            paths,
            [](HPDF_Doc doc, const std::string& path, ReadSource&) {
                return HPDF_LoadTTFontFromFile(doc, path.c_str(), HPDF_TRUE);
            },
            fromFileNames);
        std::vector<std::string> fromMemoryNames;
        const std::string fromMemory = documentWith(
            paths,
            [](HPDF_Doc doc, const std::string& path, ReadSource& file) {
                file.bytes = fileBytes(path);
                return loadTrueTypeFont(doc, file);
            },
            fromMemoryNames);
        EXPECT_EQ(fromMemoryNames, fromFileNames);
        EXPECT_GT(fromFile.size(), 1000U);
        EXPECT_TRUE(fromMemory == fromFile) << paths.size() << " fonts: " << fromMemory.size() << " bytes against "
                                            << fromFile.size();
    }
}

TEST(HaruFonts, BytesThatAreNoFontAreRefused) {
    const std::string font = fileBytes(kRegular);
    const std::vector<std::string> cases = {
        "",
        "not a font",
        font.substr(0, 11),
        font.substr(0, 200),
        font.substr(0, 4096),
        std::string("true\0\0\0\0\0\0\0\0", 12),
        std::string("OTTO") + font.substr(4),
    };
    for (const std::string& bytes : cases) {
        int errors = 0;
        HPDF_Doc doc = HPDF_New(countError, &errors);
        ReadSource file{bytes};
        EXPECT_EQ(loadTrueTypeFont(doc, file), nullptr) << bytes.size() << " bytes";
        EXPECT_GT(errors, 0) << bytes.size() << " bytes";
        HPDF_Free(doc);
    }
}

}  // namespace
