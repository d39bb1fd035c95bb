/*
 * Turns the number of a finding into its German meaning by binary search in a fixed table. The
 * table must stay in ascending order of number, or entries that are present would be missed. A
 * number without an entry gives an empty view, which callers in the text and JSON reports pass on
 * or leave out.
 */
#include "FindingTexts.h"

#include <algorithm>
#include <iterator>

namespace ravo::cli {
namespace {

struct NumberedFinding {
    std::int32_t id;
    const char* text;
};

// By number: the header checks (version, Copyright, return transmission),
// the authentication check of the data block and the receiver checks.
constexpr NumberedFinding kNumberedFindings[] = {
    {6, "Der Vorsatz enthält kein <Copyright>."},
    {10010, "Der Empfänger (Finanzamt) passt nicht zur Steuernummer des Vorsatzes."},
    {10150,
     "Bei gewünschter Bescheidabholung darf <ArtRueckuebermittlung> nur \"INTERNET\" enthalten, sonst muss es "
     "leer sein."},
    {10151, "Das Attribut bescheid von <Rueckuebermittlung> ist leer."},
    {10152, "Das Attribut bescheid von <Rueckuebermittlung> ist weder \"ja\" noch \"nein\"."},
    {10153, "<SchluesselRueckuebermittlung> ist leer, obwohl der Vorgang send-NoSig ist."},
    {10155, "<SchluesselRueckuebermittlung> ist angegeben, obwohl bescheid \"nein\" ist."},
    {10158, "<AdresseRueckuebermittlung> ist angegeben, obwohl bescheid \"nein\" ist."},
    {10411, "<Copyright> ist länger als 50 Zeichen."},
    {10412, "<ArtRueckuebermittlung> ist länger als 10 Zeichen."},
    {10413, "<SchluesselRueckuebermittlung> ist länger als 2997 Zeichen."},
    {10414, "<AdresseRueckuebermittlung> ist länger als 290 Zeichen."},
    {10421, "Die Versionsnummer des Datensatzes (Attribut version von <Jahressteuererklaerung>) fehlt."},
    {10422, "Der Empfänger (Finanzamt) im NutzdatenHeader fehlt."},
    {10432, "Die Versionsnummer des Datensatzes (Attribut version von <Jahressteuererklaerung>) ist nicht 2."},
    {10441,
     "Die Daten werden ohne Authentifizierung übermittelt, aber \"Daten mit Authentifizierung übermittelt\" "
     "(6000021) ist angegeben."},
    {10442,
     "Die Daten werden mit Authentifizierung übermittelt, aber \"Daten mit Authentifizierung übermittelt\" "
     "(6000021) fehlt."},
};

}  // namespace

// The view points at a string literal, so it stays valid for the whole run and callers need not
// copy it.
std::string_view numberedFindingText(std::int32_t id) {
    const auto* end = std::end(kNumberedFindings);
    const auto* it = std::lower_bound(std::begin(kNumberedFindings), end, id,
                                      [](const NumberedFinding& f, std::int32_t key) { return f.id < key; });
    // The search stops at the first number not below id, so equality must be checked: 10154 stops
    // at 10155 and gives empty, as does 20000, which runs to the end.
    return it != end && it->id == id ? std::string_view(it->text) : std::string_view();
}

}  // namespace ravo::cli
