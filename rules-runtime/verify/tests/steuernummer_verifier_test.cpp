/*
 * Tests the tax-number verifier from its check through both conversions to the helpers and pattern
 * cache beneath them. The check works on 13 digits and takes offices, districts, patterns and
 * check-digit methods from the reference data, which a fake provides and the tests change. The
 * conversions rearrange the digits by the layout of the Bundeslandnummer, given after the @ in the
 * display form. Unsuitable reference data make the check throw, whereas converting to the internal
 * form reports them as a finding.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "FakeReferenzdaten.h"
#include "rules-runtime/verify/SteuernummerVerifier.h"

using namespace kavrelrules_54_0;
using verify_test::FakeReferenzdaten;
using verify_test::Layout;
using verify_test::Method;

namespace {

const SteuernummerVerifier& verifier() { return SteuernummerVerifier::instance(); }

// The field name stays a placeholder in the returned message; the verifier does not fill it in.
const std::string T = "Feld '$<fieldName>$': Sie haben eine ungültige Steuernummer angegeben.";

struct CheckCase {
    const char* name;
    const char* value;
    int expected;
};

}  // namespace

// Form here means exactly 13 digits with a 0 in fifth place. Unlike the conversions, the check
// accepts a missing reference-data pointer.
TEST(SteuernummerCheck, WithoutReferenceDataOnlyTheFormCounts) {
    const CheckCase cases[] = {
        {"valid", "9181081508155", 0},
        {"wrong check digit is not seen", "9181081508154", 0},
        {"fifth character not 0", "9181181508155", 1001},
        {"twelve digits", "918108150815", 1001},
        {"fourteen digits", "91810815081555", 1001},
        {"letters", "ABC", 1001},
        {"empty", "", 1001},
        {"display form", "181/815/08155@91", 1001},
    };
    for (const CheckCase& c : cases) {
        EXPECT_EQ(verifier().check(c.value, nullptr), c.expected) << c.name;
    }
}

TEST(SteuernummerCheck, ReferenceDataDecideOfficeDistrictPatternsAndCheckDigit) {
    FakeReferenzdaten ref = FakeReferenzdaten::beispiel();
    ref.finanzaemter.insert(9201);
    ref.negativmuster[92] = {"920108150815[0-9]", "9201000.*"};
    // Each code names its cause: 1002 the office, 1003 the district 000 in digits six to eight,
    // 1004 a negative pattern, 1005 the check digit. 9201081508155 matches the first pattern, in
    // which only the last digit is free. Patterns are kept by Bundeslandnummer, so those of 92
    // leave 9181081508155 alone.
    const CheckCase cases[] = {
        {"valid", "9181081508155", 0},
        {"wrong check digit", "9181081508154", 1005},
        {"unknown tax office", "9182081508155", 1002},
        {"district 000", "9181000008155", 1003},
        {"negative pattern", "9201081508155", 1004},
        {"negative patterns of another Land do not apply", "9181081508155", 0},
        {"form", "9181181508155", 1001},
    };
    for (const CheckCase& c : cases) {
        EXPECT_EQ(verifier().check(c.value, &ref), c.expected) << c.name;
    }
    // The method is asked for with Bundeslandnummer, tax office and district.
    (void)verifier().check("9181081508155", &ref);
    EXPECT_EQ(ref.lastMethodBundesland, 91);
    EXPECT_EQ(ref.lastMethodFinanzamt, 9181);
    EXPECT_EQ(ref.lastMethodBezirk, 815);
}

TEST(SteuernummerCheck, MethodNamesAreExact) {
    FakeReferenzdaten ref = FakeReferenzdaten::beispiel();
    // Case and a trailing blank matter. An unknown name does not throw but counts as a failed
    // check digit.
    for (const char* name : {"11er-verfahren", "", "11er-Verfahren ", "3er-Verfahren"}) {
        ref.methods[91].name = name;
        EXPECT_EQ(verifier().check("9181081508155", &ref), 1005) << name;
    }
    // Each name selects its method: the digit the method computes validates.
    struct NamedMethod {
        Method method;
        const char* valid;
        const char* invalid;
    };
    // The factors are zero except for a few digits, which keeps the sums short. For each row the
    // invalid digit is one that another row accepts, so a mix-up of methods would show. The NRW
    // method takes the remainder itself as check digit, 14 mod 11 = 3, where the plain
    // 11er-Verfahren would subtract it from 11 and get 8.
    const NamedMethod methods[] = {
        {verify_test::elferVerfahren(), "9181081508155", "9181081508153"},
        // 8 + 1 + 5 = 14, remainder 3.
        {Method("11er-Verfahren-NRW", {0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0}), "9181081508153", "9181081508155"},
        // 8·2 = 16 becomes 7; 10 - 7 = 3.
        {Method("modifiziertes 11er-Verfahren", {0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0}), "9181081508153",
         "9181081508157"},
        // (8 + 5) mod 10 = 3; 10 - 3 = 7.
        {Method("2er-Verfahren", {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 5}), "9181081508157",
         "9181081508153"},
    };
    for (const NamedMethod& m : methods) {
        ref.methods[91] = m.method;
        EXPECT_EQ(verifier().check(m.valid, &ref), 0) << m.method.name;
        EXPECT_EQ(verifier().check(m.invalid, &ref), 1005) << m.method.name;
    }
}

TEST(SteuernummerCheck, MalformedReferenceDataIsAClearError) {
    FakeReferenzdaten ref = FakeReferenzdaten::beispiel();
    // Leaves 11 factors where one is needed for each of the 12 digits before the check digit. The
    // check stops instead of computing with a short list.
    ref.methods[91].faktoren.pop_back();
    try {
        (void)verifier().check("9181081508155", &ref);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "Der Array mit den im Pruefziffernverfahren notwendigen Faktoren hat nicht die erwartete Laenge "
                     "12.");
    }
    ref = FakeReferenzdaten::beispiel();
    // The open parenthesis makes the pattern invalid. The exception quotes it, so the faulty
    // record can be found in the reference data.
    ref.negativmuster[91] = {"9181(.*"};
    try {
        (void)verifier().check("9181081508155", &ref);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Das Negativmuster \"9181(.*\" hat eine ungueltige Syntax.");
    }
    // A bad pattern is refused every time, not only on first use.
    EXPECT_THROW((void)verifier().check("9181081508155", &ref), std::runtime_error);
    // Records the reference data does not give.
    ref = FakeReferenzdaten::beispiel();
    // Makes the fake hand out no records; the check must report that as an exception and not go on
    // without them.
    ref.nullRecords = true;
    EXPECT_THROW((void)verifier().check("9181081508155", &ref), std::runtime_error);
    // A Bundeslandnummer without a method has an empty factor list.
    ref = FakeReferenzdaten::beispiel();
    // Without this the number would end with 1002 at the office lookup and never reach the method.
    ref.finanzaemter.insert(2801);
    EXPECT_THROW((void)verifier().check("2801081508152", &ref), std::runtime_error);
    // Without a layout no district is read, and the check digit decides.
    ref.methods[28] = verify_test::elferVerfahren();
    EXPECT_EQ(verifier().check("2801081508152", &ref), 0);
    // District 000 would be 1003 if it were read. With no layout for 28 it goes unnoticed, and the
    // result is 1005.
    EXPECT_EQ(verifier().check("2801000008152", &ref), 1005);
}

TEST(SteuernummerConvert, DisplayFormToInternalForm) {
    FakeReferenzdaten ref = FakeReferenzdaten::beispiel();
    // The third count leaves out the check digit, so the last group shows one digit more: 2, 3 and
    // 4 stand for 01/815/08155, and 3, 4 and 3 for 301/8150/8155.
    ref.layouts[28] = Layout(2, 3, 4, "", "/", "/", "");
    ref.layouts[53] = Layout(3, 4, 3, "", "/", "/", "");
    struct Case {
        const char* value;
        const char* converted;  // null: unchanged with the message T
    };
    // For 181/815/08155@91 the leading 9 of 91 and 181 form the office 9181; then come the fixed
    // 0, the district 815 and 08155. For 28 only layouts are added here and no method, yet the
    // value converts: this direction rearranges digits and leaves the check digit to the check.
    const Case cases[] = {
        {"181/815/08155@91", "9181081508155"},
        // Same layout for 92, but 9181 does not begin with 92.
        {"181/815/08155@92", nullptr},
        {"181/815/08155@", nullptr},
        {"181/815/08155@x1", nullptr},
        {"181/815/08155@ 91", nullptr},
        {"181.815/08155@91", nullptr},
        {"181/815/0815@91", nullptr},
        {"@91", nullptr},
        // Two tax-office digits shown: the Bundeslandnummer comes first.
        {"01/815/08155@28", "2801081508155"},
        {"301/8150/8155@53", "5301081508155"},
        // Without "@" the value is no display form: a finding, no exception.
        {"181/815/08155", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const VordefiniertConvertResult r = verifier().convert(c.value, &ref);
        if (c.converted != nullptr) {
            EXPECT_EQ(r.value, c.converted) << c.value;
            EXPECT_EQ(r.message, "") << c.value;
            EXPECT_TRUE(r.isSuccess());
        } else {
            // On a finding the caller gets its input back unchanged and must look at the message
            // or isSuccess to tell.
            EXPECT_EQ(r.value, c.value);
            EXPECT_EQ(r.message, T) << c.value;
            EXPECT_FALSE(r.isSuccess());
        }
    }
}

TEST(SteuernummerConvert, LayoutThatDoesNotCompileIsAFindingNotAnException) {
    FakeReferenzdaten ref = FakeReferenzdaten::beispiel();
    ref.layouts[91].nachBezirk = std::string(1, static_cast<char>(0xFF));  // not UTF-8
    const VordefiniertConvertResult r = verifier().convert("181/815/08155@91", &ref);
    EXPECT_EQ(r.message, T);
    ref.nullRecords = true;
    // The same missing records that make the check throw are only a finding here.
    EXPECT_EQ(verifier().convert("181/815/08155@91", &ref).message, T);
}

TEST(SteuernummerConvert, InternalFormToDisplayForm) {
    FakeReferenzdaten ref = FakeReferenzdaten::beispiel();
    // Office and method are needed as well as the layout, because this direction checks the number
    // before it converts it.
    ref.finanzaemter.insert(2801);
    ref.layouts[28] = Layout(2, 3, 4, "", "/", "/", "");
    ref.methods[28] = verify_test::elferVerfahren();
    const VordefiniertConvertResult ok = verifier().convertForOutput("9181081508155", &ref);
    EXPECT_EQ(ok.value, "181/815/08155@91");
    EXPECT_EQ(ok.message, "");
    // Back and forth.
    EXPECT_EQ(verifier().convert(ok.value, &ref).value, "9181081508155");
    // With two office digits shown, both digits of 28 are dropped and come back from the part
    // after the @. With three, as for 91, only the first digit is dropped.
    const VordefiniertConvertResult bw = verifier().convertForOutput("2801081508152", &ref);
    EXPECT_EQ(bw.value, "01/815/08152@28");
    EXPECT_EQ(verifier().convert(bw.value, &ref).value, "2801081508152");
    // The display form is in the list because it is no valid input for this direction: converting
    // twice does not pass unnoticed.
    for (const char* invalid : {"9181081508154", "9181181508155", "", "181/815/08155@91"}) {
        const VordefiniertConvertResult r = verifier().convertForOutput(invalid, &ref);
        EXPECT_EQ(r.value, invalid);
        EXPECT_EQ(r.message, "Konvertiere nur gültige Steuernummmern.");
    }
    // A layout wider than the number does not read past its end.
    ref.layouts[91] = Layout(7, 9, 9, "<", "-", "-", ">");
    ref.methods[91] = verify_test::elferVerfahren();
    const VordefiniertConvertResult wide = verifier().convertForOutput("9181081508155", &ref);
    EXPECT_EQ(wide.value, "<9181-81508155->@91");
}

TEST(SteuernummerConvert, WithoutReferenceDataTheConversionsThrow) {
    // Both conversions have the same signature, so one loop can call them through member pointers.
    // The exception is a runtime_error; an invalid_argument would not be caught below, as it
    // derives from logic_error.
    for (const auto& convert : {&SteuernummerVerifier::convert, &SteuernummerVerifier::convertForOutput}) {
        try {
            (void)(verifier().*convert)("181/815/08155@91", nullptr);
            ADD_FAILURE();
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(),
                         "Die Convert-Methode im SteuernummerVerifier benoetigt eine gueltige defdatenSteuernummer! "
                         "(IMetafeld::convert)");
        }
    }
}

TEST(SteuernummerHelpers, TaxOfficeTextAndDistrict) {
    // With three digits shown, only the first digit of the Bundeslandnummer goes in front, which
    // makes four digits in all. With 2, 0 or 5 both digits do, whatever length results.
    EXPECT_EQ(SteuernummerVerifier::buildFinanzamtsnummer(91, 3, "181"), "9181");
    EXPECT_EQ(SteuernummerVerifier::buildFinanzamtsnummer(28, 2, "01"), "2801");
    EXPECT_EQ(SteuernummerVerifier::buildFinanzamtsnummer(91, 0, ""), "91");
    EXPECT_EQ(SteuernummerVerifier::buildFinanzamtsnummer(91, 5, "12345"), "9112345");
    // Reading starts after the fixed 0 and takes the second count of the layout. A count of 0
    // gives -1, which keeps a district that is not shown apart from the district 000, which gives
    // 0. A count of 30 stops at the end of the number.
    EXPECT_EQ(SteuernummerVerifier::readBezirksnummer("9181081508155", Layout(3, 3, 4, "", "", "", "")), 815);
    EXPECT_EQ(SteuernummerVerifier::readBezirksnummer("9181000008155", Layout(3, 3, 4, "", "", "", "")), 0);
    EXPECT_EQ(SteuernummerVerifier::readBezirksnummer("9181081508155", Layout(3, 0, 4, "", "", "", "")), -1);
    EXPECT_EQ(SteuernummerVerifier::readBezirksnummer("9181081508155", Layout(3, 30, 4, "", "", "", "")), 81508155);
    // The results are those of reading an int with operator>>: if only blanks are found the given
    // default stays, a text that does not start with a number stores 0, digits before other
    // characters count, and a value that is too large becomes the int maximum.
    EXPECT_EQ(readStreamInteger("", -1), -1);
    EXPECT_EQ(readStreamInteger("  ", -1), -1);
    EXPECT_EQ(readStreamInteger("0815", -1), 815);
    EXPECT_EQ(readStreamInteger(" -12x", -1), -12);
    EXPECT_EQ(readStreamInteger("x", -1), 0);
    EXPECT_EQ(readStreamInteger("99999999999", -1), 2147483647);
}

TEST(SteuernummerLayoutCacheThreads, OnePatternPerDistinctText) {
    const Layout a = verify_test::beispielLayout();
    const Layout b = verify_test::beispielLayout();
    const Layout c(2, 3, 4, "", "/", "/", "");
    // Addresses are compared, not patterns: two separate layouts with equal content must lead to
    // the same stored entry. The returned reference therefore has to stay valid after the call.
    EXPECT_EQ(&verifier().getLayoutPattern(a), &verifier().getLayoutPattern(b));
    EXPECT_NE(&verifier().getLayoutPattern(a), &verifier().getLayoutPattern(c));
    // From several threads at once: all see the one entry.
    std::vector<const Regex*> seen(8, nullptr);
    std::vector<std::thread> threads;
    // Not asked for earlier in this test, so that the threads can meet while the entry is being
    // created.
    const Layout d(1, 2, 3, "#", "", "", "");
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // The index is captured by value because the loop goes on changing it; seen and d may be
        // captured by reference as they outlive the joined threads.
        threads.emplace_back([&seen, &d, i] { seen[i] = &verifier().getLayoutPattern(d); });
    }
    // All threads must have finished before their results are read in the next line.
    for (auto& t : threads) t.join();
    for (const Regex* r : seen) EXPECT_EQ(r, seen.front());
}
