// The predefined-type verifiers of the formal check, each on a valid and an
// invalid value, and the tax-number conversions. Patterns are compiled on the
// first call (outside the measured loop) and reused.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rules-runtime/values/DefdatenInterfaces.h"
#include "rules-runtime/verify/VerifierFactory.h"

using namespace kavrelrules_54_0;

namespace {

// Reference data with the layout and method of Bundeslandnummer 91 and two
// negative patterns, answering from members as the host's does.
class BenchReferenzdaten : public IDefdatenSteuernummer {
public:
    // The argument is ignored: one layout answers for whatever number is asked. The pointer leads
    // to a member, so it stays valid as long as this object does.
    const IFormatierung* getFormatierung(int) const override { return &layout_; }
    // Fixes which office numbers the cases may use: 9181 passes, while 9182 differs by one and is
    // turned down.
    bool isFinanzamtsnummerGueltig(int n) const override { return n == 9181 || n == 9201; }
    const IPruefziffernverfahrenDefinition* getPruefziffernverfahren(int, int, int) const override { return &method_; }
    // Returns the caller's own string unchanged, so no text is looked up or built.
    std::string& getLaenderkuerzel(const std::string&, std::string& result) const override { return result; }
    const TextPaarListe& getNegativmuster(int) const override { return muster_; }
    // Tests the length alone, which is why "BY" is the valid case and "B" the invalid one.
    bool isLaenderkuerzelGueltig(const std::string& code) const override { return code.size() == 2; }
    bool isFinanzamtsnummerZugelassen(int) const override { return false; }

private:
    struct Layout : IFormatierung {
        int getStellenBezirk() const override { return 3; }
        int getStellenFinanzamt() const override { return 3; }
        int getDritteStellenzahl() const override { return 0; }
        int getStellenUnterscheidungsnummer() const override { return 4; }
        const std::string& getTextVorFinanzamt() const override { return empty; }
        const std::string& getTextNachFinanzamt() const override { return slash; }
        const std::string& getTextNachBezirk() const override { return slash; }
        const std::string& getTextNachUnterscheidungsnummer() const override { return empty; }
        // The getters return references, so these texts must be members; a temporary would dangle
        // as soon as a getter returned.
        std::string empty, slash = "/";
    } layout_;
    // Worked for 9181081508155: the first twelve digits times the factors add up to 138, which
    // leaves 6 when divided by 11, and 11 - 6 gives the last digit 5. The invalid case ends in 4
    // instead. The zero factors leave out the first and the fifth digit.
    struct Method : IPruefziffernverfahrenDefinition {
        const std::string& getBezeichnung() const override { return name; }
        const std::vector<std::int32_t>& getFaktoren() const override { return faktoren; }
        const std::vector<std::int32_t>& getSummanden() const override { return summanden; }
        std::string name = "11er-Verfahren";
        std::vector<std::int32_t> faktoren = {0, 5, 4, 3, 0, 2, 7, 6, 5, 4, 3, 2}, summanden;
    } method_;
    // The valid tax number 9181081508155 begins with 91810815 and so matches neither pattern. A
    // new case must avoid both beginnings if it is to be valid.
    TextPaarListe muster_ = {{"9181000.*", ""}, {"91810999.*", ""}};
};

// Lives until the program ends, so its address can be handed to every check and conversion without
// setup inside a measured loop.
const BenchReferenzdaten kReferenz;

struct VerifierCase {
    std::string_view type;
    const char* valid;
    const char* invalid;
};

// A valid value must check as valid (error id 0), an invalid one not: a
// case that does not is no measurement of it and is reported as an error.
void checkValue(benchmark::State& state, std::string_view type, std::string value, bool valid) {
    // Looked up once before the loop, so the search by type is not part of the measured time.
    const IFeldtypVordefiniert& verifier = verifierForType(type);
    for (auto _ : state) {
        benchmark::DoNotOptimize(verifier.check(value, &kReferenz));
    }
    // Checked once more after the loop to get the error id, which keeps the comparison out of the
    // measurement.
    const int error = verifier.check(value, &kReferenz);
    // Catches both directions: a valid value with an error id, and an invalid value that yields 0.
    if ((error == 0) != valid) {
        state.SkipWithError(("\"" + value + "\" checks with error id " + std::to_string(error)).c_str());
    }
}

// The initialiser registers the cases as a side effect, before the benchmarks are run. The
// constant exists only to have an initialiser.
const int kRegistered = [] {
    namespace T = VordefinierterTyp;
    // An invalid value is often wrong in one place only, such as the last digit of the IDNR.
    // 29.02.17 fails because 2017 is no leap year, whereas 2016 is one.
    const VerifierCase cases[] = {
        {T::BIC, "DEUTDEFF500", "DEUTXXFF"},
        {T::BUNDESFINANZAMTSNUMMER, "9181", "9182"},
        {T::BUNDESSTEUERNUMMER, "9116081508157", "9116081508156"},
        {T::DATUM_MMJJ, "12.16", "13.16"},
        {T::DATUM_TTMMJJ, "29.02.16", "29.02.17"},
        {T::EMAIL, "max.mustermann@example.de", "max@example.invalidtld"},
        {T::IBAN, "DE89370400440532013000", "DE89370400440532013001"},
        {T::IDNR, "86095742719", "86095742718"},
        {T::LAENDERKUERZEL, "BY", "B"},
        {T::USTIDNR, "FR40303265045", "FR41303265045"},
        {T::STEUERNUMMER, "9181081508155", "9181081508154"},
        {T::DEUTSCHE_USTIDNR, "136695976", "136695977"},
        {T::EINHEITSWERT_AKTENZEICHEN, "9123445678901234562", "9123445678901234563"},
        {T::WIRTSCHAFTS_IDNR, "DE136695976", "DE136695977"},
        {T::STRAF_AKTENZEICHEN, "9181D201612345671", "9181D201612345672"},
        {T::WIRTSCHAFTS_IDNR_U, "DE136695976-00001", "DE136695976-00000"},
        {T::IBAN_INTERNATIONAL, "BR1800360305000010009795493C1", "BR1800360305000010009795493C2"},
    };
    for (const VerifierCase& c : cases) {
        // The arguments are copied at registration, so they outlive the local array. The copied
        // views and pointers must still refer to characters that live on, as string literals do.
        benchmark::RegisterBenchmark(("BM_Check/" + std::string(c.type) + "/valid").c_str(), checkValue, c.type,
                                     c.valid, true);
        benchmark::RegisterBenchmark(("BM_Check/" + std::string(c.type) + "/invalid").c_str(), checkValue, c.type,
                                     c.invalid, false);
    }
    return 0;
}();

}  // namespace

// Display form to internal form through the cached layout pattern, and back.
static void BM_SteuernummerConvert(benchmark::State& state) {
    const IFeldtypVordefiniert& verifier = verifierForType(VordefinierterTyp::STEUERNUMMER);
    // The same number as in the output benchmark, in display form: 181, then 815, then 0815 with
    // the check digit 5, and 91 after the "@".
    const std::string value = "181/815/08155@91";
    for (auto _ : state) {
        benchmark::DoNotOptimize(verifier.convert(value, &kReferenz));
    }
}
BENCHMARK(BM_SteuernummerConvert);

static void BM_SteuernummerConvertForOutput(benchmark::State& state) {
    const IFeldtypVordefiniert& verifier = verifierForType(VordefinierterTyp::STEUERNUMMER);
    const std::string value = "9181081508155";
    for (auto _ : state) {
        benchmark::DoNotOptimize(verifier.convertForOutput(value, &kReferenz));
    }
}
BENCHMARK(BM_SteuernummerConvertForOutput);
