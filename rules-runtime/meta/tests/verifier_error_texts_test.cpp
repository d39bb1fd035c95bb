#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules-runtime/meta/FormalErrorCatalog.h"
#include "rules-runtime/verify/EWAzVerifier.h"
#include "rules-runtime/verify/SteuernummerVerifier.h"

using namespace kavrelrules_54_0;

// Every id a verifier of the predefined types returns finds its text under
// the error key of its type, so reporting a finding never fails.
TEST(VerifierErrorTexts, EveryIdHasATextUnderItsKey) {
    struct KeyIds {
        const char* key;
        std::vector<int> ids;
    };
    const KeyIds keys[] = {
        {"ungueltigeBIC", {101, 102}},
        {"ungueltigeBundesfinanzamtsnummer", {201, 202}},
        {"ungueltigeBundessteuernummer", {301}},
        {"ungueltigesDatumMMJJ", {401}},
        {"ungueltigesDatumTTMMJJ", {401}},
        {"ungueltigeEmail", {501}},
        {"ungueltigeIBAN", {601, 602, 603, 604}},
        {"ungueltigeIDNummer", {701, 702, 703, 704}},
        {"testIDNummer", {705}},
        {"ungueltigesLaenderkuerzel", {801}},
        {"ungueltigeUStIDNr", {901, 902, 903, 904, 905}},
        {"ungueltigeSteuernummer", {1001, 1002, 1003, 1004, 1005}},
        {"ungueltigeDeutscheUStIDNr", {1101, 1102, 1103}},
        {"ungueltigesEinheitswertAktenzeichen", {1601, 1602, 1603, 1606}},
        {"ungueltigeWirtschaftsIdentifikationsnummer", {1701, 1702}},
        {"ungueltigesStrafAktenzeichen", {1801, 1802, 1803}},
        {"ungueltigeWirtschaftsIdentifikationsnummerU", {1901, 1902}},
        {"ungueltigeIBANinternational", {2001, 2002, 2003}},
    };
    for (const KeyIds& k : keys) {
        for (const int id : k.ids) {
            EXPECT_FALSE(defaultFehlerLookup().getText(k.key, id).empty()) << k.key << " " << id;
        }
    }
}

// The conversion messages of the verifiers are the catalogue's texts.
TEST(VerifierErrorTexts, ConversionMessagesAreTheCataloguesTexts) {
    EXPECT_EQ(UtilFehlerLookup().getText("ungueltigesEinheitswertAktenzeichen", 1601),
              EWAzVerifier::kUngueltigesAktenzeichen);
    EXPECT_EQ(defaultFehlerLookup().getText("ungueltigeSteuernummer", 1001),
              SteuernummerVerifier::kUngueltigeSteuernummer);
}
