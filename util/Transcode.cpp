/*
 * Converts between the XML parser library's UTF-16 and UTF-8 strings through a shared library
 * transcoder. Towards UTF-8, text is first checked for surrogate halves without a partner, then
 * handed to the library; failures other than lack of memory are turned into "?" text, an exception
 * or an empty string by the error mode. Towards UTF-16 there is no such mode: failures throw, and
 * the message of a library error is itself converted by the opposite direction. The library must
 * be initialised first, since its global translation service and memory manager are used
 * throughout.
 */
#include "util/Transcode.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>

#include "util/Utf8Validation.h"

namespace ravo::util {

namespace {

constexpr XMLSize_t kBlockSize = 4096;

// The library takes names as zero-terminated XMLCh texts, so these are spelled out unit by unit
// instead of as char literals.
const XMLCh kUtf8Name[] = {'U', 'T', 'F', '-', '8', 0};
const XMLCh kUtf8ShortName[] = {'U', 'T', 'F', '8', 0};
const XMLCh kEmptyName[] = {0};

// Works on units, not characters: 'a', 0x00E4, 'b' gives "a?b", and a surrogate pair gives two
// question marks. The result has exactly `length` bytes.
std::string replaced(const XMLCh* text, std::size_t length) {
    std::string result;
    result.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        result += text[i] < 128 ? static_cast<char>(text[i]) : '?';
    }
    return result;
}

// The one place where the error mode is interpreted. Message and code are used only by the
// throwing mode, so callers in other modes may pass an empty message.
std::string toUtf8Failure(const XMLCh* text, std::size_t length, std::uint32_t errorMode, const std::string& message,
                          int code) {
    if (errorMode == kTranscodeReplace) {
        return replaced(text, length);
    }
    if (errorMode == kTranscodeThrow) {
        throw std::runtime_error("Fehler beim Transkodieren von Unicode: \"" + message +
                                 "\" Fehlercode: " + std::to_string(code));
    }
    return std::string();
}

// Index of the first surrogate half that does not form a pair; `length`
// when every one does.
std::size_t findUnpairedSurrogate(const XMLCh* text, std::size_t length) {
    // A valid pair is skipped as a whole, so its low half is not mistaken for a lone one. For
    // 0xD83D, 0xDE00, 0xDC00 the result is 2.
    for (std::size_t i = 0; i < length; ++i) {
        const XMLCh unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
                ++i;
                continue;
            }
            return i;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return i;
        }
    }
    return length;
}

// The comparison ignores case, so "utf-8" matches too. A transcoder without a name counts as
// another encoding.
bool isUtf8Transcoder(const xercesc::XMLTranscoder& transcoder) {
    const XMLCh* name = transcoder.getEncodingName();
    return name != nullptr && (xercesc::XMLString::compareIString(name, kUtf8Name) == 0 ||
                               xercesc::XMLString::compareIString(name, kUtf8ShortName) == 0);
}

// Counts units up to the terminator; null gives 0, which lets the callers pass on a missing
// library message.
std::size_t wideLength(const XMLCh* text) {
    std::size_t length = 0;
    if (text != nullptr) {
        while (text[length] != 0) {
            ++length;
        }
    }
    return length;
}

}  // namespace

// Must use the same manager that allocated the text. The call receives the address of the local
// parameter, so the caller's own pointer is not reset.
void XercesStringRelease::operator()(XMLCh* text) const noexcept {
    if (text != nullptr) {
        xercesc::XMLString::release(&text, xercesc::XMLPlatformUtils::fgMemoryManager);
    }
}

TranscoderHandle createTranscoder(int kind) {
    if (xercesc::XMLPlatformUtils::fgTransService == nullptr) {
        return TranscoderHandle();  // library not initialised
    }
    try {
        xercesc::XMLTransService::Codes result = xercesc::XMLTransService::Ok;
        xercesc::XMLTranscoder* transcoder = xercesc::XMLPlatformUtils::fgTransService->makeNewTranscoderFor(
            kind == 0 ? kUtf8Name : kEmptyName, result, kBlockSize, xercesc::XMLPlatformUtils::fgMemoryManager);
        // The handle takes ownership before the result code is looked at, so a transcoder
        // delivered together with an error code is still deleted.
        TranscoderHandle handle(transcoder);
        if (result != xercesc::XMLTransService::Ok) {
            return TranscoderHandle();
        }
        return handle;
    } catch (const xercesc::OutOfMemoryException&) {
        return TranscoderHandle();
    }
}

std::string transcodeToUtf8(const XMLCh* text, std::size_t length, const TranscoderHandle& transcoder,
                            std::uint32_t errorMode) {
    // Tested before the null check: a null pointer with length 0 is an empty text, while null with
    // any other length throws in every error mode.
    if (length == 0) {
        return std::string();
    }
    if (text == nullptr) {
        throw std::invalid_argument("Fehler beim Transkodieren von Unicode: kein Text bei Laenge " +
                                    std::to_string(length));
    }
    if (!transcoder) {
        return toUtf8Failure(text, length, errorMode, "Kein Transcoder vorhanden", 0);
    }
    // The library pairs a high surrogate half with whatever unit follows it
    // (losing that unit) and writes a lone low half as an ill-formed byte
    // sequence; such text is refused as the library's own errors are. A high
    // half at the very end the library reports itself.
    const std::size_t unpaired = findUnpairedSurrogate(text, length);
    // For 0x0041, 0xD800 the index is 1, the last unit, and a high half, so the library gets the
    // text. A lone 0xDC00 at the end is refused here.
    if (unpaired != length && !(unpaired + 1 == length && text[unpaired] <= 0xDBFF)) {
        return toUtf8Failure(text, length, errorMode, "Ungepaartes Ersatzzeichen an Stelle " + std::to_string(unpaired),
                             0);
    }
    try {
        const xercesc::TranscodeToStr converted(text, length, transcoder.get(),
                                                xercesc::XMLPlatformUtils::fgMemoryManager);
        // The bytes are copied out here because `converted` owns its buffer and frees it on
        // return.
        return std::string(reinterpret_cast<const char*>(converted.str()));
    } catch (const xercesc::OutOfMemoryException&) {
        return std::string();
    } catch (const xercesc::XMLException& e) {
        // Only the error text needs the message; converting it in mode 2
        // cannot come back here for its own message.
        std::string message;
        if (errorMode == kTranscodeThrow) {
            const XMLCh* libraryMessage = e.getMessage();
            message = transcodeToUtf8(libraryMessage, wideLength(libraryMessage), transcoder, 2);
        }
        return toUtf8Failure(text, length, errorMode, message, static_cast<int>(e.getCode()));
    }
}

std::string transcodeToUtf8(const XMLCh* text, const TranscoderHandle& transcoder, std::uint32_t errorMode) {
    return transcodeToUtf8(text, wideLength(text), transcoder, errorMode);
}

// The length is taken up to the first zero byte, whereas the std::string overload also passes on
// zero bytes inside the text. Null is caught here because a std::string must not be built from it.
WideText transcodeFromUtf8(const char* text, const TranscoderHandle& transcoder) {
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    return transcodeFromUtf8(text != nullptr ? std::string(text, length) : std::string(), transcoder);
}

WideText transcodeFromUtf8(const std::string& text, const TranscoderHandle& transcoder) {
    if (!transcoder) {
        throw std::runtime_error("Fehler beim Transkodieren nach Unicode: \"Kein Transcoder vorhanden\" Fehlercode: 0");
    }
    xercesc::MemoryManager* manager = xercesc::XMLPlatformUtils::fgMemoryManager;
    const std::size_t length = text.size();
    // The library's UTF-8 transcoder passes over some ill-formed sequences
    // (four-byte forms beyond U+10FFFF) without a word; they are refused here.
    if (isUtf8Transcoder(*transcoder)) {
        const std::size_t illFormed = findIllFormedUtf8(text);
        if (illFormed != kWellFormed) {
            throw std::runtime_error(
                "Fehler beim Transkodieren nach Unicode: \"Ungueltige UTF-8-Zeichenfolge an Byte " +
                std::to_string(illFormed) + "\" Fehlercode: 0");
        }
    }
    try {
        // Owned at once by the WideText, so the buffer is freed when anything below throws. It has
        // to come from the library's manager because the deleter returns it there.
        WideText result(static_cast<XMLCh*>(manager->allocate((length + 1) * sizeof(XMLCh))));
        std::vector<unsigned char> charSizes(length + 2);
        const auto* source = reinterpret_cast<const XMLByte*>(text.data());
        XMLSize_t consumed = 0;
        XMLSize_t produced = 0;
        // A UTF-8 byte never yields more than one UTF-16 unit, so `length`
        // units always leave room for the terminator.
        while (consumed < length) {
            // One call may convert only part of the input, so the loop resumes behind the bytes
            // eaten and the units produced. The three bytes of "aä" end as two units, with the
            // terminator at index 2.
            XMLSize_t eaten = 0;
            produced += transcoder->transcodeFrom(source + consumed, length - consumed, result.get() + produced,
                                                  length - produced, eaten, charSizes.data());
            // Without progress the loop would never end. The exception thrown here matches neither
            // handler below and reaches the caller unchanged.
            if (eaten == 0) {
                throw std::runtime_error(
                    "Fehler beim Transkodieren nach Unicode: \"Unvollstaendige Zeichenfolge am Textende\" "
                    "Fehlercode: 0");
            }
            consumed += eaten;
        }
        result.get()[produced] = 0;
        return result;
    } catch (const xercesc::OutOfMemoryException&) {
        throw std::bad_alloc();
    } catch (const xercesc::XMLException& e) {
        const XMLCh* libraryMessage = e.getMessage();
        // Mode 2 turns a failure to convert the message into an empty message, so the original
        // error code still gets reported.
        const std::string message = transcodeToUtf8(libraryMessage, wideLength(libraryMessage), transcoder, 2);
        throw std::runtime_error("Fehler beim Transkodieren nach Unicode: \"" + message +
                                 "\" Fehlercode: " + std::to_string(static_cast<int>(e.getCode())));
    }
}

}  // namespace ravo::util
