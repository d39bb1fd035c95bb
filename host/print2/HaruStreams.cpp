// libharu streams over buffers of this engine.

#include "HaruStreams.h"

#include <cstring>
#include <new>

#include <hpdf_doc.h>
#include <hpdf_pages.h>
#include <hpdf_streams.h>

namespace ravo::print2::detail {

namespace {

// Connects libharu's stream callbacks to strings held on this side. A reader keeps the address of
// its ReadSource in the stream's attr, and reading, seeking, position and size all work on that
// one object, so two readers over one source would move each other's position. PageContents swaps
// a page's finished bytes into such a source and puts the reader in place of the page's empty
// stream. libharu pulls them while saveInto runs, and its output is appended to the caller's
// string.
ReadSource& sourceOf(HPDF_Stream stream) { return *static_cast<ReadSource*>(stream->attr); }

// libharu reads in chunks of its buffer size, or a few bytes at a time (a font's tables): each chunk is
// copied from the position reached.
HPDF_STATUS readChunk(HPDF_Stream stream, HPDF_BYTE* ptr, HPDF_UINT* size) {
    ReadSource& s = sourceOf(stream);
    // Cannot wrap below zero: seekTo refuses positions past the end, and a read advances by no
    // more than what is left.
    const std::size_t left = s.bytes.size() - s.position;
    const std::size_t wanted = *size;
    const std::size_t n = wanted < left ? wanted : left;
    if (n != 0) std::memcpy(ptr, s.bytes.data() + s.position, n);
    s.position += n;
    *size = static_cast<HPDF_UINT>(n);
    // A short read still delivers its bytes: with 10 left and 16 wanted, 10 are copied, *size
    // becomes 10 and the status is HPDF_STREAM_EOF. Asking for exactly the 10 left gives HPDF_OK.
    return n < wanted ? HPDF_STREAM_EOF : HPDF_OK;
}

HPDF_STATUS seekTo(HPDF_Stream stream, HPDF_INT pos, HPDF_WhenceMode mode) {
    ReadSource& s = sourceOf(stream);
    long long target = pos;
    if (mode == HPDF_SEEK_CUR) target += static_cast<long long>(s.position);
    if (mode == HPDF_SEEK_END) target += static_cast<long long>(s.bytes.size());
    if (target < 0 || target > static_cast<long long>(s.bytes.size())) return HPDF_STREAM_EOF;
    s.position = static_cast<std::size_t>(target);
    return HPDF_OK;
}

HPDF_INT32 positionOf(HPDF_Stream stream) { return static_cast<HPDF_INT32>(sourceOf(stream).position); }

HPDF_UINT32 sizeOf(HPDF_Stream stream) { return static_cast<HPDF_UINT32>(sourceOf(stream).bytes.size()); }

}  // namespace

HPDF_Stream newReader(HPDF_MMgr mmgr, ReadSource& source) {
    source.position = 0;
    return HPDF_CallbackReader_New(mmgr, readChunk, seekTo, positionOf, sizeOf, &source);
}

const ReadSource* sourceOfReader(HPDF_Stream stream) {
    // The stream type alone would also admit callback readers made elsewhere, whose attr need not
    // be a ReadSource; the read function tells them apart.
    if (stream == nullptr || stream->type != HPDF_STREAM_CALLBACK || stream->read_fn != readChunk) return nullptr;
    return &sourceOf(stream);
}

bool PageContents::hand(HPDF_Page page, std::string& bytes) {
    auto* const attr = static_cast<HPDF_PageAttr>(page->attr);
    HPDF_Dict contents = attr->contents;
    if (contents == nullptr || attr->stream == nullptr || contents->stream != attr->stream ||
        attr->stream->type != HPDF_STREAM_MEMORY || attr->stream->size != 0) {
        return false;
    }
    // A deque leaves its elements where they are when it grows at the end, so the address held by
    // each earlier reader stays valid.
    ReadSource& source = sources_.emplace_back();
    HPDF_Stream reader = newReader(contents->mmgr, source);
    if (reader == nullptr) {
        sources_.pop_back();
        return false;
    }
    // Swapped only once the reader exists, so a failure above leaves the caller's bytes untouched.
    // The reader sees them because it refers to the source itself.
    source.bytes.swap(bytes);
    size_ += source.bytes.size();
    HPDF_Stream empty = contents->stream;
    // The page holds this stream in two places; both must point to the reader before the old one
    // is freed.
    contents->stream = reader;
    attr->stream = reader;
    HPDF_Stream_Free(empty);
    return true;
}

HPDF_STATUS saveInto(HPDF_Doc doc, std::string& out) {
    const auto write = [](HPDF_Stream stream, const HPDF_BYTE* ptr, HPDF_UINT size) -> HPDF_STATUS {
        // An exception must not travel through libharu's C code, so running out of memory becomes
        // a status.
        try {
            static_cast<std::string*>(stream->attr)->append(reinterpret_cast<const char*>(ptr), size);
        } catch (const std::bad_alloc&) {
            return HPDF_FAILD_TO_ALLOC_MEM;
        }
        return HPDF_OK;
    };
    HPDF_Stream writer = HPDF_CallbackWriter_New(doc->mmgr, write, &out);
    if (writer == nullptr) return HPDF_FAILD_TO_ALLOC_MEM;
    // The document saves into the stream it holds; a stream of another kind than its memory stream is
    // written as it stands.
    HPDF_Stream own = doc->stream;
    doc->stream = writer;
    const HPDF_STATUS status = HPDF_SaveToStream(doc);
    // Put back whatever the status, before the writer is freed, so that the document is not left
    // with a dangling stream.
    doc->stream = own;
    HPDF_Stream_Free(writer);
    return status;
}

}  // namespace ravo::print2::detail
