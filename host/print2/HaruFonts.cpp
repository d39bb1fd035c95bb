// TrueType fonts from memory.

#include "HaruFonts.h"

#include <cstdint>
#include <cstring>
#include <string>

#include <hpdf_doc.h>
#include <hpdf_fontdef.h>
#include <hpdf_list.h>

namespace ravo::print2::detail {

namespace {

// The tag of the next embedded subset: "HPDFAA" for the first, then counting up in the letters A to Z from
// the last one.
void nextTag(HPDF_BYTE (&tag)[6]) {
    if (tag[0] == 0) {
        std::memcpy(tag, "HPDFAA", sizeof tag);
        return;
    }
    for (int i = 5; i >= 0; --i) {
        tag[i] = static_cast<HPDF_BYTE>(tag[i] + 1);
        if (tag[i] <= 'Z') return;
        tag[i] = 'A';
    }
}

std::uint32_t bigEndian(const std::string& bytes, std::size_t at, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value = (value << 8U) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Whether `bytes` hold a TrueType file's table directory with every table inside the file: libharu reads
// the tables where the directory says, and reads past the end of what is there.
bool hasWholeTables(const std::string& bytes) {
    constexpr std::size_t kHeader = 12;
    constexpr std::size_t kRecord = 16;
    if (bytes.size() < kHeader) return false;
    const std::uint32_t version = bigEndian(bytes, 0, 4);
    if (version != 0x00010000U && version != 0x74727565U) return false;  // 1.0 or "true"
    const std::size_t tables = bigEndian(bytes, 4, 2);
    if (tables == 0 || bytes.size() < kHeader + tables * kRecord) return false;
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t record = kHeader + i * kRecord;
        const std::uint64_t offset = bigEndian(bytes, record + 8, 4);
        const std::uint64_t length = bigEndian(bytes, record + 12, 4);
        if (offset + length > bytes.size()) return false;
    }
    return true;
}

}  // namespace

const char* loadTrueTypeFont(HPDF_Doc doc, ReadSource& file) {
    if (HPDF_HasDoc(doc) == HPDF_FALSE) return nullptr;
    if (!hasWholeTables(file.bytes)) {
        HPDF_SetError(&doc->error, HPDF_TTF_INVALID_FOMAT, 0);
        HPDF_CheckError(&doc->error);
        return nullptr;
    }
    HPDF_Stream stream = newReader(doc->mmgr, file);
    if (HPDF_Stream_Validate(stream) == HPDF_FALSE) {
        HPDF_CheckError(&doc->error);
        return nullptr;
    }
    // The definition owns the stream from here on, and frees it with itself.
    HPDF_FontDef def = HPDF_TTFontDef_Load(doc->mmgr, stream, HPDF_TRUE);
    if (def == nullptr) {
        HPDF_CheckError(&doc->error);
        return nullptr;
    }
    // A font of the same name loaded before is used as it is.
    if (HPDF_FontDef known = HPDF_Doc_FindFontDef(doc, def->base_font)) {
        HPDF_FontDef_Free(def);
        return known->base_font;
    }
    if (HPDF_List_Add(doc->fontdef_list, def) != HPDF_OK) {
        HPDF_FontDef_Free(def);
        HPDF_CheckError(&doc->error);
        return nullptr;
    }
    nextTag(doc->ttfont_tag);
    HPDF_TTFontDef_SetTagName(def, reinterpret_cast<char*>(doc->ttfont_tag));
    return def->base_font;
}

}  // namespace ravo::print2::detail
