// A document whose pages read their content from buffers kept beside it and
// which saves straight into a string must be the same, byte for byte, as one
// whose content is written into libharu's page streams and read back from its
// memory stream: across the sizes where libharu's chunks of 4096 bytes split
// a page, with and without compressed pages.

#include <gtest/gtest.h>

#include <hpdf.h>
#include <hpdf_pages.h>
#include <hpdf_streams.h>

#include <string>
#include <vector>

#include "../HaruStreams.h"

using ravo::print2::detail::PageContents;
using ravo::print2::detail::saveInto;

namespace {

void onError(HPDF_STATUS, HPDF_STATUS, void*) {}

// Every byte value, in an order that differs from page to page.
std::string contentOf(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7U + seed * 13U) & 0xFFU);
    return bytes;
}

HPDF_Stream pageStream(HPDF_Page page) { return static_cast<HPDF_PageAttr>(page->attr)->stream; }

std::string savedThroughLibharu(HPDF_Doc doc) {
    if (HPDF_SaveToStream(doc) != HPDF_OK) return "not saved";
    std::string bytes(HPDF_GetStreamSize(doc), '\0');
    HPDF_ResetStream(doc);
    HPDF_UINT32 size = static_cast<HPDF_UINT32>(bytes.size());
    HPDF_ReadFromStream(doc, reinterpret_cast<HPDF_BYTE*>(bytes.data()), &size);
    bytes.resize(size);
    return bytes;
}

HPDF_Doc newDocument(bool compressPages) {
    HPDF_Doc doc = HPDF_New(onError, nullptr);
    if (doc != nullptr && compressPages) HPDF_SetCompressionMode(doc, HPDF_COMP_TEXT);
    return doc;
}

TEST(HaruStreams, DocumentReadsAsThroughLibharusMemoryStreams) {
    struct Case {
        std::vector<std::size_t> pageSizes;
        bool compressPages;
    };
    const std::vector<Case> cases = {
        {{1}, false},
        {{4095, 4096, 4097}, false},
        {{8192, 12289, 0, 37}, false},
        {{4096, 20000}, true},
        {{1, 4097}, true},
    };
    for (const Case& c : cases) {
        HPDF_Doc expectedDoc = newDocument(c.compressPages);
        HPDF_Doc handedDoc = newDocument(c.compressPages);
        ASSERT_NE(expectedDoc, nullptr);
        ASSERT_NE(handedDoc, nullptr);
        PageContents contents;
        std::size_t handedSize = 0;
        for (std::size_t i = 0; i < c.pageSizes.size(); ++i) {
            const std::string bytes = contentOf(c.pageSizes[i], static_cast<unsigned>(i));
            HPDF_Stream_Write(pageStream(HPDF_AddPage(expectedDoc)), reinterpret_cast<const HPDF_BYTE*>(bytes.data()),
                              static_cast<HPDF_UINT>(bytes.size()));
            std::string handed = bytes;
            EXPECT_TRUE(contents.hand(HPDF_AddPage(handedDoc), handed)) << "page " << i;
            handedSize += bytes.size();
        }
        EXPECT_EQ(contents.size(), handedSize);
        const std::string expected = savedThroughLibharu(expectedDoc);
        std::string saved;
        EXPECT_EQ(saveInto(handedDoc, saved), HPDF_OK);
        EXPECT_EQ(saved, expected) << c.pageSizes.size() << " pages, compressed " << c.compressPages;
        // Saved again, every page is read from its start again.
        std::string again;
        EXPECT_EQ(saveInto(handedDoc, again), HPDF_OK);
        EXPECT_EQ(again, expected);
        HPDF_Free(expectedDoc);
        HPDF_Free(handedDoc);
    }
}

TEST(HaruStreams, PageWithWrittenContentKeepsItsStream) {
    HPDF_Doc doc = newDocument(false);
    ASSERT_NE(doc, nullptr);
    HPDF_Page page = HPDF_AddPage(doc);
    HPDF_Page_MoveTo(page, 1.0F, 2.0F);
    HPDF_Page_LineTo(page, 3.0F, 4.0F);
    HPDF_Page_Stroke(page);
    HPDF_Stream before = pageStream(page);
    const HPDF_UINT written = HPDF_Stream_Size(before);
    PageContents contents;
    std::string bytes = "0 0 m\n";
    EXPECT_FALSE(contents.hand(page, bytes));
    EXPECT_EQ(bytes, "0 0 m\n");
    EXPECT_EQ(pageStream(page), before);
    EXPECT_EQ(HPDF_Stream_Size(before), written);
    EXPECT_EQ(contents.size(), 0U);
    HPDF_Free(doc);
}

}  // namespace
