// The font subsets compressed once per process must give the document that
// libharu writes itself, byte for byte: for a subset met the first time, met
// again, with other characters, in a bold and a regular font together, and
// with compression off (left to libharu); with the fonts read by libharu from
// their files and loaded from memory.

#include <gtest/gtest.h>

#include <hpdf.h>

#include <string>
#include <vector>

#include <deque>
#include <fstream>
#include <sstream>

#include "../HaruFontFiles.h"
#include "../HaruFonts.h"
#include "../HaruStreams.h"

using ravo::print2::detail::keepCompressedSubsets;
using ravo::print2::detail::loadTrueTypeFont;
using ravo::print2::detail::ReadSource;
using ravo::print2::detail::saveInto;

namespace {

void countError(HPDF_STATUS, HPDF_STATUS, void* user) { ++*static_cast<int*>(user); }

std::string fileBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A page with one line in each font (Windows-1252 texts), saved; the subsets kept when `kept` is set, the
// fonts loaded from memory when `fromMemory` is.
std::string documentWith(const std::vector<std::string>& texts, bool compressed, bool kept, bool fromMemory = false) {
    int errors = 0;
    std::deque<ReadSource> files;
    HPDF_Doc doc = HPDF_New(countError, &errors);
    HPDF_SetCompressionMode(doc, compressed ? HPDF_COMP_ALL : HPDF_COMP_NONE);
    HPDF_Page page = HPDF_AddPage(doc);
    const char* const paths[] = {RAVO_PRINT_FONT_REGULAR, RAVO_PRINT_FONT_BOLD};
    float y = 800.0F;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const char* name = nullptr;
        if (fromMemory) {
            files.push_back(ReadSource{fileBytes(paths[i % 2])});
            name = loadTrueTypeFont(doc, files.back());
        } else {
            name = HPDF_LoadTTFontFromFile(doc, paths[i % 2], HPDF_TRUE);
        }
        HPDF_Font font = HPDF_GetFont(doc, name, "CP1252");
        if (kept) keepCompressedSubsets(font);
        HPDF_Page_BeginText(page);
        HPDF_Page_SetFontAndSize(page, font, 10.0F);
        HPDF_Page_TextOut(page, 50.0F, y, texts[i].c_str());
        HPDF_Page_EndText(page);
        y -= 20.0F;
    }
    std::string saved;
    if (saveInto(doc, saved) != HPDF_OK) saved = "not saved";
    HPDF_Free(doc);
    return errors == 0 ? saved : "errors";
}

TEST(HaruFontFiles, KeptSubsetsWriteTheDocumentLibharuWrites) {
    struct Case {
        const char* name;
        std::vector<std::string> texts;
        bool compressed;
    };
    const Case cases[] = {
        {"first subset", {"Gewinnermittlung 2016"}, true},
        {"the same again", {"Gewinnermittlung 2016"}, true},
        {"other characters", {"Gr\xF6\xDF" "e 1.234,56 \x80"}, true},
        {"regular and bold", {"Einnahmen", "Summe der Ausgaben"}, true},
        {"the first again after others", {"Gewinnermittlung 2016"}, true},
        {"each font with the other's line", {"Summe der Ausgaben", "Einnahmen"}, true},
        {"more glyphs than before", {"Gewinnermittlung 2016 (vorl\xE4ufig)"}, true},
        {"uncompressed", {"Gewinnermittlung 2016"}, false},
    };
    for (const Case& c : cases) {
        const std::string expected = documentWith(c.texts, c.compressed, false);
        ASSERT_GT(expected.size(), 1000U) << c.name;
        EXPECT_EQ(documentWith(c.texts, c.compressed, true), expected) << c.name;
        EXPECT_EQ(documentWith(c.texts, c.compressed, true, true), expected) << c.name << ", from memory";
    }
}

}  // namespace
