/*
 * Checks the lookup from numeric status codes to symbolic names and the exception that carries
 * such a code with a text. The name tests compare single lookups with expected pairs, where a code
 * without an entry yields one shared fallback name, and also write names to a stream. The
 * exception tests build objects through different constructors, then read code and text back from
 * them, from copies and through a std::exception reference. The tests share no state, so their
 * order does not matter.
 */
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>

#include "util/RavoException.h"
#include "util/StatusCodes.h"

using ravo::util::errorCodeName;

// The count is exact, so adding or dropping a table entry means changing this number too.
TEST(StatusCodeNames, TableHoldsEveryNameOnce) { EXPECT_EQ(ravo::util::errorCodeNameCount(), 231u); }

TEST(StatusCodeNames, KnownCodesAndGaps) {
    struct Case {
        std::int64_t code;
        const char* name;
    };
    const Case cases[] = {
        {0, "RAVO_OK"},
        {610001002, "RAVO_GLOBAL_PRUEF_FEHLER"},
        {610001003, "RAVO_GLOBAL_HINWEISE"},
        // gaps inside a block
        {610001004, "UNKNOWN_ERROR_CODE"},
        {610001043, "UNKNOWN_ERROR_CODE"},
        {610301402, "UNKNOWN_ERROR_CODE"},
        {610501003, "UNKNOWN_ERROR_CODE"},
        {610501013, "UNKNOWN_ERROR_CODE"},
        // first and last of each block
        {610001001, "RAVO_GLOBAL_UNKNOWN"},
        {610001869, "RAVO_GLOBAL_NUTZDATENHEADER_EMPFAENGER_NICHT_KORREKT"},
        {610101200, "RAVO_TRANSFER_COM_ERROR"},
        {610101524, "RAVO_TRANSFER_EID_NPABLOCKIERT"},
        {610201016, "RAVO_CRYPT_ERROR_CREATE_KEY"},
        {610201101, "RAVO_CRYPT_E_INVALID_HANDLE"},
        {610201232, "RAVO_CRYPT_E_ASN1_NO_CONTENT_DATA"},
        {610301001, "RAVO_IO_FEHLER"},
        {610301401, "RAVO_IO_UNGUELTIGE_ZEICHEN_IN_PARAMETER"},
        {610501001, "RAVO_PRINT_INTERNER_FEHLER"},
        {610501015, "RAVO_PRINT_PDFCALLBACK"},
        {610001053, "RAVO_GLOBAL_DATEIZUGRIFF_VERWEIGERT"},
        // outside every block
        {1, "UNKNOWN_ERROR_CODE"},
        {-1, "UNKNOWN_ERROR_CODE"},
        {INT_MIN, "UNKNOWN_ERROR_CODE"},
        {INT_MAX, "UNKNOWN_ERROR_CODE"},
    };
    for (const auto& c : cases) {
        // Each value in the table fits 32 bits, so the narrowing loses nothing. The number is
        // printed on failure because several rows expect the same fallback name.
        EXPECT_STREQ(errorCodeName(static_cast<std::int32_t>(c.code)), c.name) << c.code;
    }
}

TEST(StatusCodeNames, WriteToStream) {
    std::ostringstream out;
    ravo::util::writeErrorCodeName(out, 610301006);
    ravo::util::writeErrorCodeName(out, 42);
    // Neither call adds a separator or line end, so the two names run together; 42 has no entry
    // and gives the fallback.
    EXPECT_EQ(out.str(), "RAVO_IO_PARSE_FEHLERUNKNOWN_ERROR_CODE");
}

using ravo::exception::RavoException;

TEST(RavoExceptionTest, CodeAndTextFromEachConstructor) {
    // The typed variable passes a C string pointer; a bare nullptr could convert to more than one
    // parameter type. A null text must read back as empty, and a missing code as 610001001.
    const char* nullText = nullptr;
    EXPECT_EQ(RavoException(nullText).getCode(), 610001001u);
    EXPECT_STREQ(RavoException(nullText).what(), "");
    EXPECT_EQ(RavoException(610001053u, nullText).getText(), "");
    EXPECT_EQ(RavoException(std::string("a")).getCode(), 610001001u);
    EXPECT_EQ(RavoException(610001014u, std::string("b")).getCode(), 610001014u);
    EXPECT_STREQ(RavoException(610001014u, "c").what(), "c");
}

TEST(RavoExceptionTest, CopyAndAssignKeepCodeAndText) {
    RavoException source(610001053u, "Zugriff verweigert");
    RavoException copy(source);
    // Starts with another text and without the code of source, so the assignment has to replace
    // both.
    RavoException assigned("x");
    assigned = source;
    for (const auto* e : {&copy, &assigned}) {
        EXPECT_EQ(e->getCode(), 610001053u);
        EXPECT_EQ(e->getText(), "Zugriff verweigert");
    }
}

TEST(RavoExceptionTest, WhatThroughStandardBase) {
    try {
        // Caught by reference to the base, so the text is found only if what() is overridden
        // virtually and the object is not sliced.
        throw RavoException(610001014u, "Verzeichnis fehlt");
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Verzeichnis fehlt");
    }
}
