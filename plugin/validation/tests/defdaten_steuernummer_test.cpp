#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "plugin/validation/DefdatenSteuernummerImpl.h"
#include "rules-runtime/verify/VerifierFactory.h"
#include "ravo/host/DefaultTaxReference.h"
#include "ravo/host/HostProfile.h"
#include "ravo/host/HostRequest.h"

using kavrelrules_54_0::IDefdatenSteuernummer;
using kavrelrules_54_0::TextPaarListe;
using ravo::zal2::DefdatenSteuernummerImpl;
using ravo::zal2::FormatierungImpl;
using ravo::zal2::PruefziffernverfahrenDefinitionImpl;
namespace iface = ravo::plugin2::iface;

namespace {

// Numbers and texts in the order of the host record's number1 to number4 and text1 to text4. The
// two orders do not run in parallel: n[0] belongs to the Bezirk and n[1] to the Finanzamt, while
// t[0] stands before the Finanzamt, t[1] after it and t[2] after the Bezirk. expectLayout holds
// the full assignment.
struct Layout {
    std::uint32_t n[4];
    std::string t[4];
};

// Keeps its own copy of the layout, so a record handed out does not depend on the table it was
// made from.
class HostFormatting : public iface::IHostFormatting {
public:
    explicit HostFormatting(Layout l) : l_(std::move(l)) {}
    std::uint32_t number1() const override { return l_.n[0]; }
    std::uint32_t number2() const override { return l_.n[1]; }
    std::uint32_t number3() const override { return l_.n[2]; }
    std::uint32_t number4() const override { return l_.n[3]; }
    void text1(std::string& out) const override { out = l_.t[0]; }
    void text2(std::string& out) const override { out = l_.t[1]; }
    void text3(std::string& out) const override { out = l_.t[2]; }
    void text4(std::string& out) const override { out = l_.t[3]; }

private:
    Layout l_;
};

struct Method {
    std::string name;
    std::vector<std::int32_t> weights, summands;
};

// Like HostFormatting, a self-contained copy of one table entry.
class HostMethod : public iface::IHostCheckDigitMethod {
public:
    explicit HostMethod(Method m) : m_(std::move(m)) {}
    std::string name() const override { return m_.name; }
    std::vector<std::int32_t> weights() const override { return m_.weights; }
    std::vector<std::int32_t> summands() const override { return m_.summands; }

private:
    Method m_;
};

// A tax-number service that answers from per-key tables and keeps the
// arguments it was asked with.
class FakeService : public iface::ITaxNumberService {
public:
    // The keys of these three tables are the numbers the caller passes as land. A number without
    // an entry gives a null layout or method, or an empty pattern list, which is how the tests
    // produce a host without data.
    std::map<std::int32_t, Layout> layouts;
    std::map<std::int32_t, Method> methods;
    std::map<std::int32_t, TextPaarListe> patterns;
    std::set<std::int32_t> known, admitted;
    std::map<std::int32_t, std::string> landCodes;
    std::set<std::string> knownCodes;
    // One entry per recorded question: a number for the kind, a colon and the arguments.
    // getCheckDigitMethod(91, -1, 123) leaves "18:91,-1,123". Tests compare the whole list, so a
    // superfluous or repeated host call shows up as well.
    std::vector<std::string> asked;

    std::uint32_t printTaxNumber(const std::string&, std::string&) override { return 0; }
    bool isTaxOfficeKnown(std::int32_t n) override {
        asked.push_back("13:" + std::to_string(n));
        return known.count(n) != 0;
    }
    void getLandCode(std::int32_t landNumber, std::string& result) override {
        asked.push_back("15:" + std::to_string(landNumber));
        const auto it = landCodes.find(landNumber);
        // Written for an unknown number too; otherwise the caller's old text would survive.
        result = it == landCodes.end() ? "" : it->second;
    }
    std::unique_ptr<iface::IHostFormatting> getFormatting(std::int32_t land) override {
        asked.push_back("17:" + std::to_string(land));
        const auto it = layouts.find(land);
        if (it == layouts.end()) return nullptr;
        return std::make_unique<HostFormatting>(it->second);
    }
    // The table is keyed by land alone. Office and district go into the record of questions but do
    // not influence the answer.
    std::unique_ptr<iface::IHostCheckDigitMethod> getCheckDigitMethod(std::int32_t land, std::int32_t office,
                                                                      std::int32_t district) override {
        asked.push_back("18:" + std::to_string(land) + "," + std::to_string(office) + "," + std::to_string(district));
        const auto it = methods.find(land);
        if (it == methods.end()) return nullptr;
        return std::make_unique<HostMethod>(it->second);
    }
    std::vector<std::pair<std::string, std::string>> getPairList(std::int32_t land) override {
        asked.push_back("19:" + std::to_string(land));
        const auto it = patterns.find(land);
        return it == patterns.end() ? TextPaarListe{} : it->second;
    }
    bool isLandCodeKnown(const std::string& code) override {
        asked.push_back("20:" + code);
        return knownCodes.count(code) != 0;
    }
    std::set<std::string> getWordsToAvoid() override { return {}; }
    // The question behind isFinanzamtsnummerZugelassen, answered from a set of its own, apart from
    // the known offices.
    bool answerPassedOn(std::int32_t n) override {
        asked.push_back("25:" + std::to_string(n));
        return admitted.count(n) != 0;
    }
};

class DefdatenSteuernummer : public ::testing::Test {
protected:
    void SetUp() override {
        // The two layouts differ in every number and every text, so a field that is not refilled
        // is noticed. In addition 91 has four different numbers and 28 four different texts, which
        // exposes swapped fields.
        service.layouts[91] = {{3, 2, 1, 4}, {"vor", "/", "/", ""}};
        service.layouts[28] = {{4, 3, 0, 3}, {"", " ", "-", "."}};
        // This method has no summands and the next one has four, so the refill test sees the list
        // change from empty to filled.
        service.methods[91] = {"11er-Verfahren", {0, 0, 0, 0, 5, 4, 3, 2, 7, 6, 5, 4}, {}};
        service.methods[28] = {"2er-Verfahren", {0, 0, 0, 0, 512, 256, 128, 64, 32, 16, 8, 4}, {9, 8, 7, 6}};
        service.patterns[91] = {{"9116.*", "a"}, {"91990.*", "b"}};
        service.patterns[28] = {{"28.*0000.*", "c"}};
        // Known and admitted offices have no number in common. A question sent to the wrong
        // service function would therefore get the wrong answer.
        service.known = {9198, 2801};
        service.admitted = {9116};
        service.landCodes = {{9, "BY"}};
        service.knownCodes = {"BY", "BW"};
    }

    FakeService service;
    // Declared after service, whose address it takes: members are built in this order and
    // destroyed in reverse.
    DefdatenSteuernummerImpl impl{&service};
    // The verifiers see the reference data through a pointer to const.
    const IDefdatenSteuernummer& ref = impl;
};

// Compares a record getter by getter with the host's values. The casts are there because the host
// counts in unsigned numbers and the interface returns int.
void expectLayout(const kavrelrules_54_0::IFormatierung& f, const Layout& l) {
    EXPECT_EQ(f.getStellenBezirk(), static_cast<int>(l.n[0]));
    EXPECT_EQ(f.getStellenFinanzamt(), static_cast<int>(l.n[1]));
    EXPECT_EQ(f.getDritteStellenzahl(), static_cast<int>(l.n[2]));
    EXPECT_EQ(f.getStellenUnterscheidungsnummer(), static_cast<int>(l.n[3]));
    EXPECT_EQ(f.getTextVorFinanzamt(), l.t[0]);
    EXPECT_EQ(f.getTextNachFinanzamt(), l.t[1]);
    EXPECT_EQ(f.getTextNachBezirk(), l.t[2]);
    EXPECT_EQ(f.getTextNachUnterscheidungsnummer(), l.t[3]);
}

}  // namespace

// Default-built records must have defined contents: zeros, empty texts and empty lists.
TEST(DefdatenRecords, StartEmpty) {
    const FormatierungImpl f;
    expectLayout(f, Layout{{0, 0, 0, 0}, {"", "", "", ""}});
    const PruefziffernverfahrenDefinitionImpl p;
    EXPECT_EQ(p.getBezeichnung(), "");
    EXPECT_TRUE(p.getFaktoren().empty());
    EXPECT_TRUE(p.getSummanden().empty());
}

TEST_F(DefdatenSteuernummer, FormattingIsCopiedFieldByFieldAndRefilledByTheNextCall) {
    // The object has one layout record and returns its address. A caller that needs the layouts of
    // two Länder at once has to copy the first before asking for the second.
    const kavrelrules_54_0::IFormatierung* first = ref.getFormatierung(91);
    ASSERT_NE(first, nullptr);
    expectLayout(*first, service.layouts[91]);
    const kavrelrules_54_0::IFormatierung* second = ref.getFormatierung(28);
    // The same member, now holding the second record, texts included.
    EXPECT_EQ(first, second);
    expectLayout(*first, service.layouts[28]);
    // One host question per call, with the number passed on as it came.
    EXPECT_EQ(service.asked, (std::vector<std::string>{"17:91", "17:28"}));
}

TEST_F(DefdatenSteuernummer, CheckDigitMethodIsCopiedAndRefilledByTheNextCall) {
    // An office of -1 is an ordinary argument here and must not be held back or replaced on the
    // way to the host.
    const auto* first = ref.getPruefziffernverfahren(91, -1, 123);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getBezeichnung(), "11er-Verfahren");
    EXPECT_EQ(first->getFaktoren(), service.methods[91].weights);
    EXPECT_TRUE(first->getSummanden().empty());
    const auto* second = ref.getPruefziffernverfahren(28, 2801, 7);
    // The method record is a single member as well, so the values read through first are now those
    // of 28.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->getBezeichnung(), "2er-Verfahren");
    EXPECT_EQ(first->getFaktoren(), service.methods[28].weights);
    EXPECT_EQ(first->getSummanden(), (std::vector<std::int32_t>{9, 8, 7, 6}));
    // The three arguments reach the host unchanged, -1 included.
    EXPECT_EQ(service.asked, (std::vector<std::string>{"18:91,-1,123", "18:28,2801,7"}));
}

TEST_F(DefdatenSteuernummer, NegativePatternListIsReplacedByTheNextCall) {
    const TextPaarListe& first = ref.getNegativmuster(91);
    EXPECT_EQ(first, service.patterns[91]);
    // The returned reference names one list inside the object. Asking for 28 swaps the two
    // patterns of 91 for the single one of 28, also for whoever still holds the first reference.
    const TextPaarListe& second = ref.getNegativmuster(28);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first, service.patterns[28]);
    // A Land without patterns empties the list.
    EXPECT_TRUE(ref.getNegativmuster(10).empty());
    EXPECT_TRUE(first.empty());
}

TEST_F(DefdatenSteuernummer, QuestionsForwardTheServiceAnswerUnchanged) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas in the table capture nothing and get
        // the object as their argument.
        bool (*ask)(const IDefdatenSteuernummer&);
        bool expected;
        const char* hostCall;
    };
    // The host alone judges the value: " BY" and "by" arrive there untrimmed and in their own
    // case, and -1 is asked like any other number. The last column fixes the exact question.
    const Case cases[] = {
        {"known tax office", [](const IDefdatenSteuernummer& r) { return r.isFinanzamtsnummerGueltig(9198); }, true,
         "13:9198"},
        {"unknown tax office", [](const IDefdatenSteuernummer& r) { return r.isFinanzamtsnummerGueltig(1234); }, false,
         "13:1234"},
        {"negative number", [](const IDefdatenSteuernummer& r) { return r.isFinanzamtsnummerGueltig(-1); }, false,
         "13:-1"},
        {"known Land code", [](const IDefdatenSteuernummer& r) { return r.isLaenderkuerzelGueltig("BY"); }, true,
         "20:BY"},
        {"code not trimmed", [](const IDefdatenSteuernummer& r) { return r.isLaenderkuerzelGueltig(" BY"); }, false,
         "20: BY"},
        {"code case kept", [](const IDefdatenSteuernummer& r) { return r.isLaenderkuerzelGueltig("by"); }, false,
         "20:by"},
        {"admitted tax office", [](const IDefdatenSteuernummer& r) { return r.isFinanzamtsnummerZugelassen(9116); },
         true, "25:9116"},
        {"not admitted", [](const IDefdatenSteuernummer& r) { return r.isFinanzamtsnummerZugelassen(9117); }, false,
         "25:9117"},
    };
    for (const auto& c : cases) {
        // Emptied for each case so that the comparison below proves exactly one host call.
        service.asked.clear();
        EXPECT_EQ(c.ask(ref), c.expected) << c.name;
        EXPECT_EQ(service.asked, (std::vector<std::string>{c.hostCall})) << c.name;
    }
}

TEST_F(DefdatenSteuernummer, LandCodeIsWrittenIntoTheCallersResult) {
    std::string result = "stale";
    // The result is both filled and returned, and the returned reference is the caller's own
    // string. "09" reaches the host as the number 9, for which the table holds "BY".
    std::string& answer = ref.getLaenderkuerzel("09", result);
    EXPECT_EQ(&answer, &result);
    EXPECT_EQ(result, "BY");
    // The service does not know 99, and its empty answer must replace the "BY" of the call before.
    ref.getLaenderkuerzel("99", result);
    EXPECT_EQ(result, "");
    // The host takes the number; a text that is none asks for 0.
    ref.getLaenderkuerzel("BY", result);
    EXPECT_EQ(service.asked, (std::vector<std::string>{"15:9", "15:99", "15:0"}));
}

TEST_F(DefdatenSteuernummer, MissingHostRecordIsAnErrorAndKeepsTheLastRecord) {
    const auto* f = ref.getFormatierung(91);
    // The fake returns null for 10. This has to be noticed before anything is copied, since the
    // layout of 91 behind f must stay complete after the exception.
    EXPECT_THROW(ref.getFormatierung(10), std::runtime_error);
    expectLayout(*f, service.layouts[91]);
    const auto* p = ref.getPruefziffernverfahren(91, 9198, 1);
    // The same rule for the method record: p still shows the method of 91 afterwards.
    EXPECT_THROW(ref.getPruefziffernverfahren(10, 1010, 1), std::runtime_error);
    EXPECT_EQ(p->getBezeichnung(), "11er-Verfahren");
}

TEST(DefdatenSteuernummerWithoutService, EveryOperationIsAClearError) {
    // Building the object without a service is allowed; the error comes with the question. Each of
    // the seven operations needs its own check for the null, which is why all of them are called
    // here.
    const DefdatenSteuernummerImpl impl(nullptr);
    std::string result;
    EXPECT_THROW(impl.getFormatierung(91), std::runtime_error);
    EXPECT_THROW(impl.isFinanzamtsnummerGueltig(9198), std::runtime_error);
    EXPECT_THROW(impl.getPruefziffernverfahren(91, -1, 1), std::runtime_error);
    EXPECT_THROW(impl.getLaenderkuerzel("09", result), std::runtime_error);
    EXPECT_THROW(impl.getNegativmuster(91), std::runtime_error);
    EXPECT_THROW(impl.isLaenderkuerzelGueltig("BY"), std::runtime_error);
    EXPECT_THROW(impl.isFinanzamtsnummerZugelassen(9116), std::runtime_error);
}

TEST(DefdatenSteuernummerOverStandInHost, AnswersFromTheHostProfile) {
    // The profile keeps its lists apart, and the values are chosen to tell them from one another.
    // "BY" is the code of "09" but missing in landCodes, so it is not accepted as a code; 9198 is
    // a tax office but not an admitted one, and 9116 is the reverse case.
    ravo::host::setActiveProfile(ravo::host::HostProfile::fromJson(R"({
        "taxOffices": ["9198", "2801"], "laender": {"09": "BY", "08": "BW"}, "landCodes": ["BW"],
        "admittedTaxOffices": ["9116"], "negativePatterns": {"91": ["9198099.*"]}})"));
    ravo::host::TaxNumberService service;
    const DefdatenSteuernummerImpl impl(&service);
    EXPECT_TRUE(impl.isFinanzamtsnummerGueltig(2801));
    EXPECT_FALSE(impl.isFinanzamtsnummerGueltig(9201));
    EXPECT_TRUE(impl.isLaenderkuerzelGueltig("BW"));
    EXPECT_FALSE(impl.isLaenderkuerzelGueltig("BY"));
    EXPECT_TRUE(impl.isFinanzamtsnummerZugelassen(9116));
    EXPECT_FALSE(impl.isFinanzamtsnummerZugelassen(9198));
    std::string code;
    EXPECT_EQ(impl.getLaenderkuerzel("08", code), "BW");
    // The default layout and method of 91; the profile's negative patterns.
    const auto* layout = impl.getFormatierung(91);
    EXPECT_EQ(layout->getStellenFinanzamt(), 3);
    EXPECT_EQ(layout->getStellenBezirk(), 3);
    EXPECT_EQ(layout->getStellenUnterscheidungsnummer(), 4);
    EXPECT_EQ(layout->getTextNachBezirk(), "/");
    EXPECT_EQ(impl.getPruefziffernverfahren(91, -1, 1)->getBezeichnung(), "11er-Verfahren");
    // The profile gives bare patterns, so the second text of the pair is empty.
    EXPECT_EQ(impl.getNegativmuster(91), (TextPaarListe{{"9198099.*", ""}}));
    // A Bundeslandnummer without reference data: an empty layout and method.
    EXPECT_EQ(impl.getFormatierung(25)->getStellenBezirk(), 0);
    EXPECT_EQ(impl.getPruefziffernverfahren(25, 2501, 1)->getBezeichnung(), "");
    // A plain TEST has no fixture to tidy up after it, so the test puts the default profile back
    // itself.
    ravo::host::setActiveProfile(ravo::host::HostProfile::defaults());
}

// The verifiers reach the host's reference data through this object; the
// stand-in host's default makes the sample numbers behave as documented.
TEST(DefdatenSteuernummerOverStandInHost, VerifiersCheckTheSampleNumbersWithTheDefaultProfile) {
    ravo::host::setActiveProfile(ravo::host::HostProfile::defaults());
    ravo::host::TaxNumberService service;
    const DefdatenSteuernummerImpl impl(&service);
    namespace T = kavrelrules_54_0::VordefinierterTyp;
    const auto& steuernummer = kavrelrules_54_0::verifierForType(T::STEUERNUMMER);
    // The first number is the valid one and the next three vary it: another last digit, another
    // office part, zeros in the middle. Each change has its own error code, so the test also tells
    // which check refused the number.
    EXPECT_EQ(steuernummer.check("9181081508155", &impl), 0);
    EXPECT_EQ(steuernummer.check("9181081508154", &impl), 1005);
    EXPECT_EQ(steuernummer.check("9199081508155", &impl), 1002);
    EXPECT_EQ(steuernummer.check("9181000008155", &impl), 1003);
    // The part after the @ selects the Land. The internal form is made of 9, 181, an inserted 0,
    // 815 and 08155, which gives the 13 digits 9181081508155.
    EXPECT_EQ(steuernummer.convert("181/815/08155@91", &impl).value, "9181081508155");
    // With 92 the same digits are refused. The message still contains its $<fieldName>$
    // placeholder, so putting in the field name is left to the caller.
    EXPECT_EQ(steuernummer.convert("181/815/08155@92", &impl).message,
              "Feld '$<fieldName>$': Sie haben eine ungültige Steuernummer angegeben.");
    EXPECT_EQ(steuernummer.convertForOutput("9181081508155", &impl).value, "181/815/08155@91");
    EXPECT_EQ(kavrelrules_54_0::verifierForType(T::BUNDESFINANZAMTSNUMMER).check("9181", &impl), 0);
    // The office part 9199 is refused on its own with 202, and inside a tax number above with
    // 1002.
    EXPECT_EQ(kavrelrules_54_0::verifierForType(T::BUNDESFINANZAMTSNUMMER).check("9199", &impl), 202);
    EXPECT_EQ(kavrelrules_54_0::verifierForType(T::LAENDERKUERZEL).check("BY", &impl), 0);
    EXPECT_EQ(kavrelrules_54_0::verifierForType(T::LAENDERKUERZEL).check("by", &impl), 801);
    EXPECT_EQ(kavrelrules_54_0::verifierForType(T::STRAF_AKTENZEICHEN).check("9181D201612345672", &impl), 1802);
    const auto& ewaz = kavrelrules_54_0::verifierForType(T::EINHEITSWERT_AKTENZEICHEN);
    EXPECT_EQ(ewaz.check("9123445678901234562", &impl), 0);
    // 9116 is neither built in nor admitted by the default.
    EXPECT_EQ(ewaz.check("9116445678901234562", &impl), 1602);
    // Here the Land is named by its code, not by a number. BY contributes the leading 9, and a 4
    // that the notation does not show is inserted after 123: 9, 123, 4, 456, 7890, 123, 456, 2.
    EXPECT_EQ(ewaz.convert("123/456/7890/123/456/2@BY", &impl).value, "9123445678901234562");
}

// Tax numbers of every Land check with the default reference data; Berlin's
// second factor set applies where a profile names it for the tax office.
TEST(DefdatenSteuernummerOverStandInHost, BerlinChecksWithTheFactorSetTheHostAnswers) {
    ravo::host::setActiveProfile(ravo::host::HostProfile::defaults());
    ravo::host::TaxNumberService service;
    const DefdatenSteuernummerImpl impl(&service);
    const auto& steuernummer = kavrelrules_54_0::verifierForType(kavrelrules_54_0::VordefinierterTyp::STEUERNUMMER);
    EXPECT_EQ(steuernummer.check("1121081508150", &impl), 0);  // valid under A only
    EXPECT_EQ(steuernummer.check("1127081508150", &impl), 0);
    EXPECT_EQ(steuernummer.check("1127081508157", &impl), 1005);  // valid under B only
    // The same service and impl stay in use; the new profile takes effect because the host is
    // asked again at every check. It names factors for office 1127 alone.
    ravo::host::setActiveProfile(ravo::host::HostProfile::fromJson(R"({"taxOfficeCheckDigitMethods": {"1127":
        {"name": "11er-Verfahren", "factors": [0, 0, 2, 9, 0, 8, 7, 6, 5, 4, 3, 2], "summands": []}}})"));
    // With the new factors the digits 112708150815 give the weighted sum 213. Divided by 11 that
    // leaves 4, and 11 - 4 is the final digit 7.
    EXPECT_EQ(steuernummer.check("1127081508157", &impl), 0);
    EXPECT_EQ(steuernummer.check("1127081508150", &impl), 1005);
    // Office 1121 is not named in the profile and keeps the default method, so its number remains
    // valid.
    EXPECT_EQ(steuernummer.check("1121081508150", &impl), 0);
    ravo::host::setActiveProfile(ravo::host::HostProfile::defaults());
}

// The example of every Land checks, and converts both ways between the
// internal form and the Land's notation, with the default reference data.
TEST(DefdatenSteuernummerOverStandInHost, EveryLandsExampleChecksAndConvertsWithTheDefaultProfile) {
    ravo::host::setActiveProfile(ravo::host::HostProfile::defaults());
    ravo::host::TaxNumberService service;
    const DefdatenSteuernummerImpl impl(&service);
    const auto& steuernummer = kavrelrules_54_0::verifierForType(kavrelrules_54_0::VordefinierterTyp::STEUERNUMMER);
    for (const ravo::host::LandTaxReference& land : ravo::host::defaultLandTaxReferences()) {
        const std::string number = land.example13;
        // A reference entry may come without an example; there is nothing to check for it then.
        if (number.empty()) continue;
        SCOPED_TRACE(number);
        // The display form carries the number of its Land after the @, which convert needs to find
        // the layout again.
        const std::string display = std::string(land.exampleDisplay) + "@" + std::to_string(land.bundeslandnummer);
        EXPECT_EQ(steuernummer.check(number, &impl), 0);
        std::string wrong = number;
        // Raises the last of the 13 digits by one and turns 9 into 0, so the result is always a
        // different digit. The rest of the number stays valid, which leaves 1005 as the expected
        // answer.
        wrong[12] = static_cast<char>('0' + (wrong[12] - '0' + 1) % 10);
        EXPECT_EQ(steuernummer.check(wrong, &impl), 1005);
        // Output and input conversion must be exact inverses for every example; the empty message
        // shows that neither direction reported an error.
        const auto out = steuernummer.convertForOutput(number, &impl);
        EXPECT_EQ(out.value, display);
        EXPECT_EQ(out.message, "");
        const auto in = steuernummer.convert(display, &impl);
        EXPECT_EQ(in.value, number);
        EXPECT_EQ(in.message, "");
    }
}
