#pragma once

// Text transcoding between UTF-8 and the XML parser's UTF-16 texts.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XercesDefs.hpp>

namespace ravo::util {

// Conversions between the UTF-16 text of the XML parser library and UTF-8
// strings, through the library's transcoders. The library must be initialised
// (XMLPlatformUtils::Initialize) before any of these is called.

// Shared ownership of one transcoder of the library; empty for none.
using TranscoderHandle = std::shared_ptr<xercesc::XMLTranscoder>;

// Releases a string of the library with the library's memory manager.
struct XercesStringRelease {
    void operator()(XMLCh* text) const noexcept;
};

// A zero-terminated UTF-16 text allocated by the library's memory manager.
using WideText = std::unique_ptr<XMLCh, XercesStringRelease>;

// What a conversion to UTF-8 does when the library reports an error.
inline constexpr std::uint32_t kTranscodeReplace = 0;  // one byte per unit: ASCII kept, others "?"
inline constexpr std::uint32_t kTranscodeThrow = 1;    // std::runtime_error
// Any other value: the empty string.

// Kind 0: a transcoder for "UTF-8"; any other kind asks for the empty encoding
// name. The handle is empty when the library cannot create the transcoder.
TranscoderHandle createTranscoder(int kind);

// UTF-16 units to UTF-8. A length of 0 gives "" without calling the library;
// an out-of-memory error of the library gives "" in every mode; other errors
// of the library, an empty handle and a surrogate half without its partner
// follow the error mode. Mode 1 throws
// std::runtime_error: Fehler beim Transkodieren von Unicode: "<message>" Fehlercode: <code>
std::string transcodeToUtf8(const XMLCh* text, std::size_t length, const TranscoderHandle& transcoder,
                            std::uint32_t errorMode);
// The same for a zero-terminated text; null counts as empty.
std::string transcodeToUtf8(const XMLCh* text, const TranscoderHandle& transcoder, std::uint32_t errorMode);

// UTF-8 (or the transcoder's encoding) to zero-terminated UTF-16. Throws
// std::runtime_error for input the transcoder rejects, for ill-formed UTF-8
// given to a UTF-8 transcoder (the message names the byte offset where it
// starts), for input that ends in the middle of a character and for an empty
// handle, and std::bad_alloc when
// the library runs out of memory. A null text counts as empty.
WideText transcodeFromUtf8(const std::string& text, const TranscoderHandle& transcoder);
WideText transcodeFromUtf8(const char* text, const TranscoderHandle& transcoder);

}  // namespace ravo::util
