#include "HaruFontFiles.h"

#include <hpdf_conf.h>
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

namespace ravo::print2::detail {

namespace {

// The subsets kept: a document has a regular and a bold font, a host seldom more.
constexpr std::size_t kKept = 4;

struct Subset {
    std::string raw;
    std::shared_ptr<const std::string> compressed;
};

std::mutex keptMutex;
std::array<Subset, kKept> kept;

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

HPDF_STATUS beforeWrite(HPDF_Dict font) {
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
