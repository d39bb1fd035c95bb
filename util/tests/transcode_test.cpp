/*
 * Tests the conversion between UTF-8 and 16-bit text on top of Xerces-C++, mainly what happens
 * when it fails. A global environment starts the library before the first test and ends it after
 * the last, because transcoders can be created only in between. Towards UTF-8 an error mode
 * decides the outcome: 0 replaces, 1 throws and other values give an empty text. The way back has
 * no mode and throws on malformed input. Real transcoders cover valid and ill-formed text, while a
 * fake one forces library errors and memory failure that real input hardly triggers.
 */
#include "util/Transcode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TranscodingException.hpp>
#include <xercesc/util/XMLString.hpp>

namespace {

using namespace ravo::util;
using xercesc::XMLPlatformUtils;

class XercesEnvironment : public ::testing::Environment {
public:
    void SetUp() override { XMLPlatformUtils::Initialize(); }
    void TearDown() override { XMLPlatformUtils::Terminate(); }
};

// Runs the registration during static initialisation, before the tests start. GoogleTest takes
// ownership of the environment, so it must not be deleted here.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new XercesEnvironment);

// Null and empty text give the same result, so a test that has to tell them apart must check the
// pointer itself.
std::u16string wide(const XMLCh* text) {
    std::u16string out;
    for (; text != nullptr && *text != 0; ++text) {
        out += static_cast<char16_t>(*text);
    }
    return out;
}

// A transcoder whose conversion to bytes copies ASCII and fails, in the way
// chosen, on the first unit from 128 up; or, with EveryUnit, fails on any
// unit in both directions (its own error messages included).
class FailingTranscoder : public xercesc::XMLTranscoder {
public:
    enum class Failure { LibraryError, OutOfMemory, EveryUnit };

    // The memory manager is set by Initialize, so objects of this class may be created only inside
    // tests, not as globals.
    explicit FailingTranscoder(Failure failure)
        : XMLTranscoder(u"FAKE", 4096, XMLPlatformUtils::fgMemoryManager), failure_(failure) {}

    XMLSize_t transcodeFrom(const XMLByte* const, const XMLSize_t, XMLCh* const, const XMLSize_t, XMLSize_t& eaten,
                            unsigned char* const) override {
        if (failure_ == Failure::EveryUnit) {
            ThrowXML(xercesc::TranscodingException, xercesc::XMLExcepts::Trans_BadSrcSeq);
        }
        // No bytes eaten and no units written: outside EveryUnit this direction yields nothing and
        // raises no error.
        eaten = 0;
        return 0;
    }

    XMLSize_t transcodeTo(const XMLCh* const source, const XMLSize_t count, XMLByte* const toFill,
                          const XMLSize_t maxBytes, XMLSize_t& eaten, const UnRepOpts) override {
        XMLSize_t i = 0;
        for (; i < count && i < maxBytes; ++i) {
            // Checked before the unit is written, so an ASCII prefix is copied first: 0x41, 0xE4
            // stores one byte and then throws.
            if (source[i] >= 128 || failure_ == Failure::EveryUnit) {
                // OutOfMemoryException is not derived from XMLException, so a handler for library
                // errors does not catch it. That is why it needs its own case.
                if (failure_ == Failure::OutOfMemory) {
                    throw xercesc::OutOfMemoryException();
                }
                ThrowXML(xercesc::TranscodingException, xercesc::XMLExcepts::Trans_Unrepresentable);
            }
            toFill[i] = static_cast<XMLByte>(source[i]);
        }
        // One unit makes one byte, so both counts are equal. The loop may stop at maxBytes, and
        // the caller then needs eaten to go on at the right unit.
        eaten = i;
        return i;
    }

    bool canTranscodeTo(const unsigned int) override { return true; }

private:
    Failure failure_;
};

// The message and code of the library error for the given units.
std::string libraryError(const XMLCh* units, std::size_t length, xercesc::XMLTranscoder* transcoder) {
    try {
        // Built only for the exception it raises; the converted text is not used. Asking the
        // library itself keeps its wording out of the expected values.
        xercesc::TranscodeToStr ignored(units, length, transcoder);
    } catch (const xercesc::XMLException& e) {
        char* message = xercesc::XMLString::transcode(e.getMessage());
        std::string text = "Fehler beim Transkodieren von Unicode: \"" + std::string(message) +
                           "\" Fehlercode: " + std::to_string(static_cast<int>(e.getCode()));
        // The message was allocated by the library and must be released there, after its contents
        // were copied into text.
        xercesc::XMLString::release(&message);
        return text;
    }
    // Matches no real message, so a conversion that unexpectedly succeeds makes the comparison in
    // the calling test fail.
    return "no error";
}

TEST(TranscodeTest, CreateTranscoder) {
    EXPECT_TRUE(createTranscoder(0));
    EXPECT_FALSE(createTranscoder(1));  // the empty encoding name is rejected
    EXPECT_FALSE(createTranscoder(-1));
}

TEST(TranscodeTest, CreateTranscoderWithoutInitialisedLibraryGivesEmptyHandle) {
    // The statement runs in a child process, so ending the library there leaves it usable for the
    // other tests. Exit code 0 stands for the empty handle.
    EXPECT_EXIT(
        {
            XMLPlatformUtils::Terminate();
            std::exit(createTranscoder(0) ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(TranscodeTest, ToUtf8) {
    const TranscoderHandle utf8 = createTranscoder(0);
    struct Case {
        std::u16string units;
        std::string expected;
    };
    // The last row turns 5000 units into 10000 bytes, so a buffer of one byte per unit would not
    // hold the result.
    const std::vector<Case> cases = {
        {u"A", "A"},
        {u"M\u00FCller", "M\xC3\xBCller"},
        {u"\u20AC", "\xE2\x82\xAC"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},  // a surrogate pair
        {std::u16string(5000, u'\u00E4'),
         [] {
             std::string s;
             for (int i = 0; i < 5000; ++i) s += "\xC3\xA4";
             return s;
         }()},
    };
    for (const auto& c : cases) {
        // The mode matters only on errors; valid text must come out the same in each.
        for (const std::uint32_t mode : {0u, 1u, 2u}) {
            // The first form takes the length, the second one finds the terminating zero itself.
            // The cast only bridges two 16-bit character types.
            EXPECT_EQ(transcodeToUtf8(reinterpret_cast<const XMLCh*>(c.units.c_str()), c.units.size(), utf8, mode),
                      c.expected);
            EXPECT_EQ(transcodeToUtf8(reinterpret_cast<const XMLCh*>(c.units.c_str()), utf8, mode), c.expected);
        }
    }
}

TEST(TranscodeTest, LengthLimitsTheUnitsAndZeroLengthNeedsNoText) {
    const TranscoderHandle utf8 = createTranscoder(0);
    const XMLCh units[] = {'a', 'b', 'c', 0};
    EXPECT_EQ(transcodeToUtf8(units, 2, utf8, 1), "ab");
    EXPECT_EQ(transcodeToUtf8(nullptr, 0, utf8, 1), "");
    EXPECT_EQ(transcodeToUtf8(nullptr, utf8, 1), "");
    // Zero length is settled before the handle is looked at: with units to convert, an empty
    // handle in mode 1 throws.
    EXPECT_EQ(transcodeToUtf8(units, 0, TranscoderHandle(), 1), "");
    const XMLCh empty[] = {0};
    EXPECT_EQ(transcodeToUtf8(empty, utf8, 1), "");
    // Null with a length above zero is a wrong call, not a conversion error, so it throws even in
    // mode 0, which otherwise replaces.
    EXPECT_THROW(transcodeToUtf8(nullptr, 3, utf8, 0), std::invalid_argument);
}

TEST(TranscodeTest, LibraryErrorFollowsTheErrorMode) {
    // A lone high surrogate at the end cannot be converted by the library.
    const TranscoderHandle utf8 = createTranscoder(0);
    const XMLCh units[] = {0x0041, 0x00E4, 0xD800, 0};
    // Replacement covers the whole text, not just the faulty unit: 0xE4 could be converted, yet it
    // becomes a question mark like the lone half.
    EXPECT_EQ(transcodeToUtf8(units, 3, utf8, 0), "A??");
    EXPECT_EQ(transcodeToUtf8(units, 3, utf8, 2), "");
    // An unlisted mode acts like 2.
    EXPECT_EQ(transcodeToUtf8(units, 3, utf8, 7), "");
    try {
        transcodeToUtf8(units, 3, utf8, 1);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), libraryError(units, 3, utf8.get()));
    }
}

TEST(TranscodeTest, ReplacementTakesExactlyTheGivenUnits) {
    const TranscoderHandle failing(new FailingTranscoder(FailingTranscoder::Failure::LibraryError));
    // More units follow the lengths passed below, so reading on to the terminator would show up as
    // extra characters in the result.
    const XMLCh units[] = {0x0041, 0x00E4, 0x0042, 0x0043, 0};
    EXPECT_EQ(transcodeToUtf8(units, 2, failing, 0), "A?");
    EXPECT_EQ(transcodeToUtf8(units, 3, failing, 0), "A?B");
    EXPECT_EQ(transcodeToUtf8(units, 2, failing, 2), "");
    try {
        transcodeToUtf8(units, 2, failing, 1);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), libraryError(units, 2, failing.get()));
    }
}

TEST(TranscodeTest, LibraryMessageThatCannotBeConvertedEither) {
    // The library's message goes through the same transcoder; when that fails
    // too, the message is left empty instead of being tried again and again.
    const TranscoderHandle failing(new FailingTranscoder(FailingTranscoder::Failure::EveryUnit));
    const XMLCh units[] = {0x0041, 0x00E4, 0};
    // The fake fails even on the plain letter, so the "A" shows that the replacement is made
    // without the transcoder.
    EXPECT_EQ(transcodeToUtf8(units, 2, failing, 0), "A?");
    EXPECT_EQ(transcodeToUtf8(units, 2, failing, 2), "");
    const std::string code = std::to_string(static_cast<int>(xercesc::XMLExcepts::Trans_Unrepresentable));
    try {
        transcodeToUtf8(units, 2, failing, 1);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        // Only the message is lost; the numeric code of the first error is still reported.
        EXPECT_EQ(std::string(e.what()), "Fehler beim Transkodieren von Unicode: \"\" Fehlercode: " + code);
    }
    EXPECT_THROW(transcodeFromUtf8("abc", failing), std::runtime_error);
}

TEST(TranscodeTest, OutOfMemoryGivesEmptyTextInEveryMode) {
    const TranscoderHandle failing(new FailingTranscoder(FailingTranscoder::Failure::OutOfMemory));
    const XMLCh units[] = {0x0041, 0x00E4, 0};
    for (const std::uint32_t mode : {0u, 1u, 2u}) {
        // Memory failure overrides the mode: mode 0 does not replace and mode 1 does not throw.
        EXPECT_EQ(transcodeToUtf8(units, 2, failing, mode), "") << mode;
    }
}

TEST(TranscodeTest, EmptyHandleFollowsTheErrorMode) {
    const XMLCh units[] = {0x0041, 0x00E4, 0};
    // A missing transcoder is treated like a failed conversion, so the replacement still works
    // without one.
    EXPECT_EQ(transcodeToUtf8(units, 2, TranscoderHandle(), 0), "A?");
    EXPECT_EQ(transcodeToUtf8(units, 2, TranscoderHandle(), 2), "");
    EXPECT_THROW(transcodeToUtf8(units, 2, TranscoderHandle(), 1), std::runtime_error);
}

TEST(TranscodeTest, FromUtf8) {
    const TranscoderHandle utf8 = createTranscoder(0);
    struct Case {
        std::string text;
        std::u16string expected;
    };
    const std::vector<Case> cases = {
        {"", u""},
        {"abc", u"abc"},
        {"M\xC3\xBCller \xE2\x82\xAC", u"M\u00FCller \u20AC"},
        {"\xF0\x9F\x98\x80!", u"\U0001F600!"},
        {std::string(10000, 'x'), std::u16string(10000, u'x')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wide(transcodeFromUtf8(c.text, utf8).get()), c.expected) << c.text;
        EXPECT_EQ(wide(transcodeFromUtf8(c.text.c_str(), utf8).get()), c.expected) << c.text;
    }
    // The cast picks the pointer overload. Null gives an allocated text holding just the
    // terminator, so callers can read the result without a null check.
    const WideText empty = transcodeFromUtf8(static_cast<const char*>(nullptr), utf8);
    ASSERT_NE(empty.get(), nullptr);
    EXPECT_EQ(empty.get()[0], 0);
}

TEST(TranscodeTest, FromUtf8RejectsMalformedInputInsteadOfDroppingIt) {
    const TranscoderHandle utf8 = createTranscoder(0);
    // An invalid byte in the middle, two characters cut off at the end and a continuation byte
    // without a start.
    for (const std::string bad : {"a\xFF"
                                  "b",
                                  "a\xC3", "a\xE2\x82", "\x80"}) {
        EXPECT_THROW(transcodeFromUtf8(bad, utf8), std::runtime_error) << bad;
    }
    EXPECT_THROW(transcodeFromUtf8("a", TranscoderHandle()), std::runtime_error);
}

// The library's own decoder passes over some of these (a four-byte form
// beyond U+10FFFF once more than a few characters precede it); each is
// refused with the offset where it starts.
TEST(TranscodeTest, FromUtf8RefusesEveryIllFormedSequenceWithItsOffset) {
    const TranscoderHandle utf8 = createTranscoder(0);
    // Puts the faulty sequence behind 40 plain characters, so that rows with it expect offset 40.
    const std::string lead(40, 'a');
    struct Case {
        const char* name;
        std::string text;
        std::size_t offset;
    };
    // Offsets count bytes from 0: behind "12" the sequence starts at 2. F4 90 80 80 would be
    // U+110000, one past the limit, while F4 8F BF BF, the last valid character, is accepted at
    // the end of the test.
    const Case cases[] = {
        {"beyond U+10FFFF",
         "12\xF7\xBE\xB6\xBE"
         "00",
         2},
        {"beyond U+10FFFF after 40 characters",
         lead + "\xF7\xBE\xB6\xBE"
                "00",
         40},
        {"beyond U+10FFFF at the end", lead + "\xF7\xBE\xB6\xBE", 40},
        {"first value beyond U+10FFFF", lead + "\xF4\x90\x80\x80", 40},
        {"surrogate half", lead + "\xED\xA0\x80", 40},
        {"overlong", lead + "\xC0\xAF", 40},
        {"overlong three bytes", "\xE0\x80\xAF", 0},
        {"lone continuation", lead + "\x80", 40},
        {"cut short", lead + "\xE2\x82", 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            transcodeFromUtf8(c.text, utf8);
            // Records the failure without leaving the function, so the remaining rows still run;
            // FAIL would return here.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            // Code 0 marks an error found by the converter's own check, not one reported by the
            // library.
            EXPECT_EQ(std::string(e.what()),
                      "Fehler beim Transkodieren nach Unicode: \"Ungueltige UTF-8-Zeichenfolge "
                      "an Byte " +
                          std::to_string(c.offset) + "\" Fehlercode: 0");
        }
    }
    // Well-formed four-byte characters still convert, wherever they stand.
    EXPECT_EQ(wide(transcodeFromUtf8(lead + "\xF4\x8F\xBF\xBF", utf8).get()), std::u16string(40, u'a') + u"\U0010FFFF");
}

// The library would pair a high half with whatever follows it, losing that
// unit, and write a lone low half as bytes no decoder accepts.
TEST(TranscodeTest, ToUtf8RefusesUnpairedSurrogatesInEveryMode) {
    const TranscoderHandle utf8 = createTranscoder(0);
    struct Case {
        std::u16string units;
        std::string replaced;  // mode 0
        std::string message;   // mode 1, behind the common prefix
    };
    // Positions count 16-bit units from 0. In the last row the second and third unit form a valid
    // pair, but replacement goes unit by unit, giving three question marks. No row ends in a high
    // half: that case reports the library's own message and is tested in
    // LibraryErrorFollowsTheErrorMode.
    const Case cases[] = {
        {u"a\xD800"
         u"b",
         "a?b", "Ungepaartes Ersatzzeichen an Stelle 1"},
        {u"ab\xDC00"
         u"c",
         "ab?c", "Ungepaartes Ersatzzeichen an Stelle 2"},
        {u"a\xDC00", "a?", "Ungepaartes Ersatzzeichen an Stelle 1"},
        {u"\xD800\xD800\xDC00", "???", "Ungepaartes Ersatzzeichen an Stelle 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replaced);
        const auto* text = reinterpret_cast<const XMLCh*>(c.units.data());
        EXPECT_EQ(transcodeToUtf8(text, c.units.size(), utf8, 0), c.replaced);
        EXPECT_EQ(transcodeToUtf8(text, c.units.size(), utf8, 2), "");
        try {
            transcodeToUtf8(text, c.units.size(), utf8, 1);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Fehler beim Transkodieren von Unicode: \"" + c.message + "\" Fehlercode: 0");
        }
    }
}

TEST(TranscodeTest, RoundTrip) {
    const TranscoderHandle utf8 = createTranscoder(0);
    // The literal is split because a hex escape takes in all hex digits that follow; without the
    // break the "e" would become part of \x9F.
    const std::string text =
        "Stra\xC3\x9F"
        "e <\xE2\x82\xAC> \xF0\x9F\x98\x80";
    const WideText units = transcodeFromUtf8(text, utf8);
    // Mode 1 makes a failed conversion show up as an exception instead of as replaced or empty
    // text.
    EXPECT_EQ(transcodeToUtf8(units.get(), utf8, 1), text);
}

}  // namespace
