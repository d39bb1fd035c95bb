#pragma once

// The error ids of the verifiers of the predefined field types. The
// formal-error catalogue holds their texts by error key and id, and its
// lookup derives from this class.

namespace kavrelrules_54_0 {

// Error ids of the predefined-type verifiers. The hundreds (the first two
// digits of a four-digit id) name the predefined type, the last two digits the
// case; 0 means valid.
class IFeldtypVordefiniertFehlerIds {
public:
    // The key has one text for every error id.
    static constexpr int ERRORKEY_VERWENDET_KEINE_FEHLERIDS = -1;
    static constexpr int KEIN_FEHLER = 0;
    // "BIC"
    static constexpr int BIC_FORMAT = 101;
    static constexpr int BIC_LAND = 102;
    // "Bundesfinanzamtsnummer"
    static constexpr int BUFA_FORMAT = 201;
    static constexpr int BUFA_UNBEKANNT = 202;
    // "Bundessteuernummer"
    static constexpr int BUSTNR_UNGUELTIG = 301;
    // "DATUM_MMJJ", "DATUM_TTMMJJ"
    static constexpr int DATUM_UNGUELTIG = 401;
    // "EMail"
    static constexpr int EMAIL_UNGUELTIG = 501;
    // "IBAN"
    static constexpr int IBAN_FORMAT = 601;
    static constexpr int IBAN_LAND = 602;
    static constexpr int IBAN_LANDESFORMAT = 603;
    static constexpr int IBAN_PRUEFZIFFER = 604;
    // "IDNr"
    static constexpr int IDNR_FORMAT = 701;
    static constexpr int IDNR_ZIFFERNVERTEILUNG = 702;
    static constexpr int IDNR_LAENGE = 703;
    static constexpr int IDNR_PRUEFZIFFER = 704;
    static constexpr int IDNR_TESTNUMMER = 705;
    // "Laenderkuerzel"
    static constexpr int LAENDERKUERZEL_UNGUELTIG = 801;
    // "UStIdNr"
    static constexpr int USTIDNR_FORMAT = 901;
    static constexpr int USTIDNR_LAENGE_DE = 902;
    static constexpr int USTIDNR_ZU_KURZ = 903;
    static constexpr int USTIDNR_ZU_LANG = 904;
    static constexpr int USTIDNR_UNGUELTIG = 905;
    // "Steuernummer"
    static constexpr int STNR_FORMAT = 1001;
    static constexpr int STNR_FINANZAMT = 1002;
    static constexpr int STNR_BEZIRK = 1003;
    static constexpr int STNR_NEGATIVMUSTER = 1004;
    static constexpr int STNR_PRUEFZIFFER = 1005;
    // "EinheitswertAktenzeichen"
    static constexpr int EWAZ_FORMAT = 1601;
    static constexpr int EWAZ_FINANZAMT = 1602;
    static constexpr int EWAZ_PRUEFZIFFER = 1603;
    static constexpr int EWAZ_KENNZIFFER = 1606;
    // "deutscheUStIdNr"
    static constexpr int DE_USTIDNR_LAENGE = 1101;
    static constexpr int DE_USTIDNR_FORMAT = 1102;
    static constexpr int DE_USTIDNR_UNGUELTIG = 1103;
    // "WirtschaftsIdentifikationsnummer"
    static constexpr int WIDNR_FORMAT = 1701;
    static constexpr int WIDNR_UNGUELTIG = 1702;
    // "StrafAktenzeichen"
    static constexpr int STRAFAZ_FORMAT = 1801;
    static constexpr int STRAFAZ_PRUEFZIFFER = 1802;
    static constexpr int STRAFAZ_FINANZAMT = 1803;
    // "WirtschaftsIdentifikationsnummerU"
    static constexpr int WIDNRU_FORMAT = 1901;
    static constexpr int WIDNRU_UNGUELTIG = 1902;
    // "IBANinternational"
    static constexpr int IBANINT_FORMAT = 2001;
    static constexpr int IBANINT_LANDESFORMAT = 2002;
    static constexpr int IBANINT_PRUEFZIFFER = 2003;

    virtual ~IFeldtypVordefiniertFehlerIds() = default;
};

}  // namespace kavrelrules_54_0
