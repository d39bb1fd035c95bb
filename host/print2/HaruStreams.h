#pragma once

// Streams that let libharu read from buffers kept here (each page's content,
// the font files) and write the saved document straight into a string, so
// that the bytes are copied once on the way out instead of through libharu's
// memory streams (which copy byte by byte, three times between a page and the
// caller) and its file streams (a library call for every few bytes).

#include <deque>
#include <string>

#include <hpdf.h>

namespace ravo::print2::detail {

// Bytes libharu reads through a stream made by newReader(); they must stay
// until the document is freed.
struct ReadSource {
    std::string bytes;
    std::size_t position = 0;
};

// A stream reading `source` from its start, or nullptr when libharu has no memory for it.
HPDF_Stream newReader(HPDF_MMgr mmgr, ReadSource& source);

// The bytes a stream made by newReader() reads; nullptr for any other stream.
const ReadSource* sourceOfReader(HPDF_Stream stream);

class PageContents {
public:
    PageContents() = default;
    PageContents(const PageContents&) = delete;
    PageContents& operator=(const PageContents&) = delete;

    // Makes `bytes` the content of `page`, read when the document is saved. False (and `bytes` left as they
    // are) when the page's content stream is not the empty stream a new page has; the caller then writes the
    // bytes into it.
    bool hand(HPDF_Page page, std::string& bytes);

    // The bytes of every page handed so far.
    [[nodiscard]] std::size_t size() const { return size_; }

private:
    std::deque<ReadSource> sources_;
    std::size_t size_ = 0;
};

// Saves `doc` into `out` (appending). Returns libharu's status.
HPDF_STATUS saveInto(HPDF_Doc doc, std::string& out);

}  // namespace ravo::print2::detail
