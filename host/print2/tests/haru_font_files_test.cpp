// The font subsets compressed once per process must give the document that
// libharu writes itself, byte for byte: for a subset met the first time, met
// again, with other characters, in a bold and a regular font together, and
// with compression off (left to libharu).

#include <gtest/gtest.h>

#include <hpdf.h>

#include <string>
#include <vector>

#include "../HaruFontFiles.h"
#include "../HaruStreams.h"

using ravo::print2::detail::keepCompressedSubsets;
using ravo::print2::detail::saveInto;

namespace {

void countError(HPDF_STATUS, HPDF_STATUS, void* user) { ++*static_cast<int*>(user); }

// A page with one line in each font (Windows-1252 texts), saved; the subsets kept when `kept` is set.
std::string documentWith(const std::vector<std::string>& texts, bool compressed, bool kept) {
    int errors = 0;
    HPDF_Doc doc = HPDF_New(countError, &errors);
    HPDF_SetCompressionMode(doc, compressed ? HPDF_COMP_ALL : HPDF_COMP_NONE);
    HPDF_Page page = HPDF_AddPage(doc);
    const char* const paths[] = {RAVO_PRINT_FONT_REGULAR, RAVO_PRINT_FONT_BOLD};
    float y = 800.0F;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const char* name = HPDF_LoadTTFontFromFile(doc, paths[i % 2], HPDF_TRUE);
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
        {"uncompressed", {"Gewinnermittlung 2016"}, false},
    };
    for (const Case& c : cases) {
        const std::string expected = documentWith(c.texts, c.compressed, false);
        ASSERT_GT(expected.size(), 1000U) << c.name;
        EXPECT_EQ(documentWith(c.texts, c.compressed, true), expected) << c.name;
    }
}

}  // namespace
