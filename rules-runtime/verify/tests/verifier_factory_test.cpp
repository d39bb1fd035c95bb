/*
 * These tests fix which verifier object belongs to which predefined type name and how the
 * verifiers behave at the edges of their shared interface. A name is looked up once through the
 * free function and once through the factory object, and both must give the same singleton. The
 * later tests fetch verifiers by name and call convert, convertForOutput and check on them with
 * and without reference data. Passing null for the reference data is a supported case, and its
 * outcome depends on the type.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>

#include "FakeReferenzdaten.h"
#include "rules-runtime/verify/BankVerifiers.h"
#include "rules-runtime/verify/DateVerifiers.h"
#include "rules-runtime/verify/EMailVerifier.h"
#include "rules-runtime/verify/EWAzVerifier.h"
#include "rules-runtime/verify/FederalVerifiers.h"
#include "rules-runtime/verify/IdentifierVerifiers.h"
#include "rules-runtime/verify/SteuernummerVerifier.h"
#include "rules-runtime/verify/UStIdNrVerifier.h"
#include "rules-runtime/verify/VerifierFactory.h"

using namespace kavrelrules_54_0;

namespace {

// The members are references because a std::type_info cannot be copied and the identity of the
// instance is what gets compared. The table must not outlive what it refers to.
struct TypeCase {
    std::string_view name;
    const std::type_info& type;
    const IFeldtypVordefiniert& instance;
};

}  // namespace

TEST(VerifierFactory, EachTypeNameHasItsOwnSingleton) {
    namespace T = VordefinierterTyp;
    const TypeCase cases[] = {
        {T::BIC, typeid(BICVerifier), BICVerifier::instance()},
        {T::BUNDESFINANZAMTSNUMMER, typeid(BundesfinanzamtsnummerVerifier), BundesfinanzamtsnummerVerifier::instance()},
        {T::BUNDESSTEUERNUMMER, typeid(BundessteuernummerVerifier), BundessteuernummerVerifier::instance()},
        {T::DATUM_MMJJ, typeid(DatumMMJJVerifier), DatumMMJJVerifier::instance()},
        {T::DATUM_TTMMJJ, typeid(DatumTTMMJJVerifier), DatumTTMMJJVerifier::instance()},
        {T::EMAIL, typeid(EMailVerifier), EMailVerifier::instance()},
        {T::IBAN, typeid(IBANVerifier), IBANVerifier::instance()},
        {T::IDNR, typeid(IdNrVerifier), IdNrVerifier::instance()},
        {T::LAENDERKUERZEL, typeid(LaenderkuerzelVerifier), LaenderkuerzelVerifier::instance()},
        {T::USTIDNR, typeid(UStIdNrVerifier), UStIdNrVerifier::instance()},
        {T::STEUERNUMMER, typeid(SteuernummerVerifier), SteuernummerVerifier::instance()},
        {T::DEUTSCHE_USTIDNR, typeid(DeutscheUStIdNrVerifier), DeutscheUStIdNrVerifier::instance()},
        {T::EINHEITSWERT_AKTENZEICHEN, typeid(EWAzVerifier), EWAzVerifier::instance()},
        {T::WIRTSCHAFTS_IDNR, typeid(WIdNrVerifier), WIdNrVerifier::instance()},
        {T::STRAF_AKTENZEICHEN, typeid(StrafAzVerifier), StrafAzVerifier::instance()},
        {T::WIRTSCHAFTS_IDNR_U, typeid(WIdNrUVerifier), WIdNrUVerifier::instance()},
        {T::IBAN_INTERNATIONAL, typeid(IBANinternationalVerifier), IBANinternationalVerifier::instance()},
    };
    // The set holds addresses, so two names that led to one object would leave fewer than 17
    // entries.
    std::set<const IFeldtypVordefiniert*> distinct;
    for (const TypeCase& c : cases) {
        const IFeldtypVordefiniert& v = verifierForType(c.name);
        // The reference has the interface type, but typeid gives the class of the object behind
        // it.
        EXPECT_EQ(typeid(v), c.type) << c.name;
        EXPECT_EQ(&v, &c.instance) << c.name;
        EXPECT_EQ(&verifierFactory().verifierForType(c.name), &v) << c.name;
        distinct.insert(&v);
    }
    EXPECT_EQ(distinct.size(), 17u);
    // The spelling follows no single pattern, as the small "d" here and "IDNr" below show. Callers
    // pass these texts, so a corrected capital letter would break the lookup.
    EXPECT_EQ(T::DEUTSCHE_USTIDNR, "deutscheUStIdNr");
    EXPECT_EQ(T::IDNR, "IDNr");
    EXPECT_EQ(T::IBAN_INTERNATIONAL, "IBANinternational");
    EXPECT_EQ(T::WIRTSCHAFTS_IDNR_U, "WirtschaftsIdentifikationsnummerU");
}

TEST(VerifierFactory, OtherNamesAreRefused) {
    // Most of these are near misses in case or with white space at the end. The lookup compares
    // exactly and neither trims nor folds, and the message does not repeat the refused name.
    for (const char* name : {"", "iban", "Iban", "IdNr", "IDNR", "DeutscheUStIdNr", "UStIDNr", "EMail ", "Email",
                             "Steuernummer\n", "ungueltigeIBAN"}) {
        try {
            (void)verifierForType(name);
            ADD_FAILURE() << name;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Ungueltiger Vordefinierter Typ");
        }
    }
}

TEST(VerifierFactory, OnlyTaxNumbersAndFileReferencesAreConverted) {
    // Every other verifier hands the value back unchanged, with any
    // reference data, also a value it would refuse.
    verify_test::FakeReferenzdaten ref = verify_test::FakeReferenzdaten::beispiel();
    namespace T = VordefinierterTyp;
    // The list leaves out STEUERNUMMER and EINHEITSWERT_AKTENZEICHEN, the two types that do
    // convert.
    for (const std::string_view name :
         {T::BIC, T::BUNDESFINANZAMTSNUMMER, T::BUNDESSTEUERNUMMER, T::DATUM_MMJJ, T::DATUM_TTMMJJ, T::EMAIL, T::IBAN,
          T::IDNR, T::LAENDERKUERZEL, T::USTIDNR, T::DEUTSCHE_USTIDNR, T::WIRTSCHAFTS_IDNR, T::STRAF_AKTENZEICHEN,
          T::WIRTSCHAFTS_IDNR_U, T::IBAN_INTERNATIONAL}) {
        const IFeldtypVordefiniert& v = verifierForType(name);
        // The first value is one the tax number verifier would rewrite: 9 and 181, a zero, then
        // 815, 0815 and 5 give 9181081508155. Returning it untouched shows that these types do not
        // look at it.
        for (const char* value : {"181/815/08155@91", "", "x y"}) {
            // Both entries are cast to the same pointer type, since the braced list cannot deduce
            // one element type from an object address and a bare nullptr.
            for (const IDefdatenSteuernummer* r : {static_cast<const IDefdatenSteuernummer*>(&ref),
                                                   static_cast<const IDefdatenSteuernummer*>(nullptr)}) {
                const VordefiniertConvertResult in = v.convert(value, r);
                const VordefiniertConvertResult out = v.convertForOutput(value, r);
                EXPECT_EQ(in.value, value) << name;
                EXPECT_EQ(in.message, "") << name;
                EXPECT_EQ(out.value, value) << name;
                EXPECT_EQ(out.message, "") << name;
            }
        }
    }
    // The two convertible verifiers of this Part do convert.
    EXPECT_EQ(verifierForType(T::STEUERNUMMER).convert("181/815/08155@91", &ref).value, "9181081508155");
}

TEST(VordefiniertConvertResult, NullCountsAsNoMessage) {
    EXPECT_TRUE(VordefiniertConvertResult("v", "").isSuccess());
    // The text "null" is treated like an empty message, but only in this exact spelling. The null
    // pointer below needs its cast to choose the const char* type; a single space already counts
    // as a message.
    EXPECT_TRUE(VordefiniertConvertResult("v", "null").isSuccess());
    EXPECT_TRUE(VordefiniertConvertResult("v", static_cast<const char*>(nullptr)).isSuccess());
    EXPECT_FALSE(VordefiniertConvertResult("v", "Null").isSuccess());
    EXPECT_FALSE(VordefiniertConvertResult("v", " ").isSuccess());
}

TEST(VerifierFactory, WithoutReferenceDataEveryCheckHasADefinedAnswer) {
    namespace T = VordefinierterTyp;
    // The file reference needs the reference data and says so; the others
    // either accept the value or check what they can without it.
    EXPECT_THROW((void)verifierForType(T::EINHEITSWERT_AKTENZEICHEN).check("9123445678901234562", nullptr),
                 std::invalid_argument);
    struct Case {
        std::string_view type;
        const char* value;
        int expected;
    };
    // A 0 without reference data means only that nothing was refused: "ABC", "1" and "xx" pass.
    // What needs no table is still checked, such as the missing thirteenth digit of the tax number
    // (1001) and the last digit of the STRAF_AKTENZEICHEN value, where 1 passes and 2 gives 1802.
    const Case cases[] = {
        {T::STEUERNUMMER, "9181081508155", 0},
        {T::STEUERNUMMER, "918108150815", 1001},
        {T::BUNDESSTEUERNUMMER, "ABC", 0},
        {T::BUNDESFINANZAMTSNUMMER, "1", 0},
        {T::LAENDERKUERZEL, "xx", 0},
        {T::STRAF_AKTENZEICHEN, "9181D201612345671", 0},
        {T::STRAF_AKTENZEICHEN, "9181D201612345672", 1802},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(verifierForType(c.type).check(c.value, nullptr), c.expected) << c.type;
    }
}
