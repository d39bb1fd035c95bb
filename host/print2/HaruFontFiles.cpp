#include "HaruFontFiles.h"

#include <hpdf_conf.h>
#include <hpdf_error.h>
#include <hpdf_font.h>
#include <hpdf_fontdef.h>
#include <hpdf_objects.h>
#include <hpdf_streams.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "HaruStreams.h"

namespace ravo::print2::detail {

namespace {

// The subsets kept: a document has a regular and a bold font, a host seldom more.
constexpr std::size_t kKept = 4;

struct Subset {
    std::string raw;
    std::shared_ptr<const std::string> compressed;
};

// A subset as libharu wrote it for a font file loaded from memory, by what it is made of: the font file,
// the glyphs marked as used and the subset's tag. The same again gives the same file, so libharu's writing of
// the subset (reading the font's tables and glyphs a few bytes at a time, checksumming them) is left out.
struct WrittenSubset {
    std::shared_ptr<const std::string> font;
    std::string glyphs;
    std::string tag;
    std::shared_ptr<const std::string> compressed;
    HPDF_UINT length1 = 0;
};

std::mutex keptMutex;
std::array<Subset, kKept> kept;
std::array<WrittenSubset, kKept> written;

// What libharu does before it writes a TrueType font (making its descriptor and the file of its subset); the
// same function for every such font.
std::atomic<HPDF_Dict_BeforeWriteFunc> libharuBeforeWrite{nullptr};

// Compressed as libharu compresses a stream: zlib's default level and window, one zlib stream.
std::shared_ptr<const std::string> compress(const std::string& raw) {
    z_stream z{};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) return nullptr;
    auto out = std::make_shared<std::string>(deflateBound(&z, static_cast<uLong>(raw.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(out->data());
    z.avail_out = static_cast<uInt>(out->size());
    const int status = deflate(&z, Z_FINISH);
    out->resize(z.total_out);
    deflateEnd(&z);
    if (status != Z_STREAM_END) return nullptr;
    return out;
}

std::shared_ptr<const std::string> compressedOf(const std::string& raw) {
    {
        const std::lock_guard<std::mutex> lock(keptMutex);
        for (std::size_t i = 0; i < kept.size(); ++i) {
            if (kept[i].compressed && kept[i].raw == raw) {
                std::rotate(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(i),
                            kept.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                return kept.front().compressed;
            }
        }
    }
    std::shared_ptr<const std::string> compressed = compress(raw);
    if (!compressed) return nullptr;
    const std::lock_guard<std::mutex> lock(keptMutex);
    std::rotate(kept.begin(), kept.end() - 1, kept.end());
    kept.front() = Subset{raw, compressed};
    return compressed;
}

// The stream's bytes from its start.
bool readAll(HPDF_Stream stream, std::string& out) {
    out.resize(HPDF_Stream_Size(stream));
    if (out.empty()) return false;
    if (HPDF_Stream_Seek(stream, 0, HPDF_SEEK_SET) != HPDF_OK) return false;
    auto size = static_cast<HPDF_UINT>(out.size());
    return HPDF_Stream_Read(stream, reinterpret_cast<HPDF_BYTE*>(out.data()), &size) == HPDF_OK &&
           size == out.size();
}

// Written where libharu writes a compressed stream's filter, the last entry of the font file's dictionary.
HPDF_STATUS writeFilter(HPDF_Dict /*file*/, HPDF_Stream out) {
    return HPDF_Stream_WriteStr(out, "/Filter [ /FlateDecode ]\012");
}

// The TrueType definition of `font` when libharu is about to embed a subset of it, compressed, from a font
// file loaded from memory; nullptr otherwise.
HPDF_FontDef embeddedFromMemory(HPDF_Dict font) {
    const auto* attr = static_cast<HPDF_FontAttr>(font->attr);
    HPDF_FontDef def = attr == nullptr ? nullptr : attr->fontdef;
    if (def == nullptr || def->type != HPDF_FONTDEF_TYPE_TRUETYPE || def->descriptor != nullptr ||
        def->attr == nullptr || font->filter != HPDF_STREAM_FILTER_FLATE_DECODE) {
        return nullptr;
    }
    const auto* ttf = static_cast<HPDF_TTFontDefAttr>(def->attr);
    if (ttf->embedding == HPDF_FALSE || ttf->is_cidfont != HPDF_FALSE || ttf->glyph_tbl.flgs == nullptr ||
        sourceOfReader(ttf->stream) == nullptr) {
        return nullptr;
    }
    return def;
}

// What the subset of `def` is made of, as the key of the subsets written.
WrittenSubset keyOf(HPDF_FontDef def) {
    const auto* ttf = static_cast<HPDF_TTFontDefAttr>(def->attr);
    WrittenSubset key;
    key.glyphs.assign(reinterpret_cast<const char*>(ttf->glyph_tbl.flgs), ttf->num_glyphs);
    key.tag.assign(ttf->tag_name, sizeof ttf->tag_name);
    return key;
}

bool sameSubset(const WrittenSubset& entry, const WrittenSubset& key, const std::string& font) {
    return entry.compressed && entry.glyphs == key.glyphs && entry.tag == key.tag && *entry.font == font;
}

// The subset written before for `key` of the font file `font`, moved to the front; nullptr if there is none.
const WrittenSubset* writtenBefore(const WrittenSubset& key, const std::string& font) {
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (sameSubset(written[i], key, font)) {
            std::rotate(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(i),
                        written.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return &written.front();
        }
    }
    return nullptr;
}

void keepWritten(WrittenSubset key, const std::string& font, std::shared_ptr<const std::string> compressed,
                 HPDF_UINT length1) {
    const std::lock_guard<std::mutex> lock(keptMutex);
    if (writtenBefore(key, font) != nullptr) return;
    for (const WrittenSubset& entry : written) {
        if (entry.font && *entry.font == font) key.font = entry.font;
    }
    if (!key.font) key.font = std::make_shared<const std::string>(font);
    key.compressed = std::move(compressed);
    key.length1 = length1;
    std::rotate(written.begin(), written.end() - 1, written.end());
    written.front() = std::move(key);
}

// The font file of a subset written before, made as libharu makes it: libharu writes the font's descriptor
// with embedding off, and the file follows as libharu adds it (the next objects, the last entry of the
// descriptor, the lengths), its bytes the compressed ones kept.
HPDF_STATUS writeKept(HPDF_Dict font, HPDF_FontDef def, const WrittenSubset& subset) {
    auto* ttf = static_cast<HPDF_TTFontDefAttr>(def->attr);
    ttf->embedding = HPDF_FALSE;
    const HPDF_STATUS status = libharuBeforeWrite.load()(font);
    ttf->embedding = HPDF_TRUE;
    if (status != HPDF_OK) return status;
    if (def->descriptor == nullptr) return HPDF_SetError(font->error, HPDF_INVALID_FONTDEF_DATA, 0);
    const auto* attr = static_cast<HPDF_FontAttr>(font->attr);
    HPDF_Dict file = HPDF_DictStream_New(font->mmgr, attr->xref);
    if (file == nullptr) return HPDF_Error_GetCode(font->error);
    if (HPDF_Stream_Write(file->stream, reinterpret_cast<const HPDF_BYTE*>(subset.compressed->data()),
                          static_cast<HPDF_UINT>(subset.compressed->size())) != HPDF_OK) {
        return HPDF_Error_GetCode(font->error);
    }
    HPDF_STATUS added = HPDF_Dict_Add(def->descriptor, "FontFile2", file);
    added += HPDF_Dict_AddNumber(file, "Length1", static_cast<HPDF_INT32>(subset.length1));
    added += HPDF_Dict_AddNumber(file, "Length2", 0);
    added += HPDF_Dict_AddNumber(file, "Length3", 0);
    if (added != HPDF_OK) return HPDF_Error_GetCode(font->error);
    ttf->length1 = subset.length1;
    file->filter = HPDF_STREAM_FILTER_NONE;
    file->write_fn = writeFilter;
    return HPDF_OK;
}

HPDF_STATUS beforeWrite(HPDF_Dict font) {
    HPDF_FontDef fromMemory = embeddedFromMemory(font);
    WrittenSubset key;
    const std::string* fontBytes = nullptr;
    if (fromMemory != nullptr) {
        key = keyOf(fromMemory);
        fontBytes = &sourceOfReader(static_cast<HPDF_TTFontDefAttr>(fromMemory->attr)->stream)->bytes;
        std::unique_lock<std::mutex> lock(keptMutex);
        if (const WrittenSubset* before = writtenBefore(key, *fontBytes)) {
            const WrittenSubset subset = *before;
            lock.unlock();
            return writeKept(font, fromMemory, subset);
        }
    }
    const HPDF_STATUS status = libharuBeforeWrite.load()(font);
    if (status != HPDF_OK) return status;
    auto* descriptor = static_cast<HPDF_Dict>(HPDF_Dict_GetItem(font, "FontDescriptor", HPDF_OCLASS_DICT));
    auto* file = descriptor == nullptr
                     ? nullptr
                     : static_cast<HPDF_Dict>(HPDF_Dict_GetItem(descriptor, "FontFile2", HPDF_OCLASS_DICT));
    // Anything else than a subset to be compressed is written by libharu as it stands.
    if (file == nullptr || file->stream == nullptr || file->filter != HPDF_STREAM_FILTER_FLATE_DECODE ||
        file->write_fn != nullptr || file->stream->type != HPDF_STREAM_MEMORY) {
        return HPDF_OK;
    }
    std::string raw;
    if (!readAll(file->stream, raw)) return HPDF_OK;
    const std::shared_ptr<const std::string> compressed = compressedOf(raw);
    if (!compressed) return HPDF_OK;
    HPDF_Stream stream = HPDF_MemStream_New(file->mmgr, HPDF_STREAM_BUF_SIZ);
    if (stream == nullptr) return HPDF_Error_GetCode(file->error);
    if (HPDF_Stream_Write(stream, reinterpret_cast<const HPDF_BYTE*>(compressed->data()),
                          static_cast<HPDF_UINT>(compressed->size())) != HPDF_OK) {
        HPDF_Stream_Free(stream);
        return HPDF_Error_GetCode(file->error);
    }
    HPDF_Stream_Free(file->stream);
    file->stream = stream;
    file->filter = HPDF_STREAM_FILTER_NONE;
    file->write_fn = writeFilter;
    if (fromMemory != nullptr) {
        keepWritten(std::move(key), *fontBytes, compressed,
                    static_cast<HPDF_TTFontDefAttr>(fromMemory->attr)->length1);
    }
    return HPDF_OK;
}

}  // namespace

void keepCompressedSubsets(HPDF_Font font) {
    if (font == nullptr || font->before_write_fn == nullptr || font->before_write_fn == beforeWrite) return;
    HPDF_Dict_BeforeWriteFunc expected = nullptr;
    if (!libharuBeforeWrite.compare_exchange_strong(expected, font->before_write_fn) &&
        expected != font->before_write_fn) {
        return;
    }
    font->before_write_fn = beforeWrite;
}

}  // namespace ravo::print2::detail
