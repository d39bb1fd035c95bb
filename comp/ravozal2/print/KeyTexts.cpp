/*
 * Turns coded values into the German texts that are printed for them, and derives the number of
 * the field that accompanies a religion field. Both key tables sit in functions as static maps,
 * built at the first call and only read afterwards, so the lookups share no changing state. A
 * legal form depends on its code alone, while a religion text is chosen by key and year. A missing
 * row and a row without a text for the year end in the same fallback text, so callers cannot tell
 * the two apart.
 */
#include "comp/ravozal2/print/KeyTexts.h"

#include <map>
#include <set>

#include "util/Convert.h"

namespace ravo::print2::keytexts {

namespace {

// Handed out by reference, so that the iterator from find and the end() it is compared with belong
// to the same map. The codes have gaps, for example 17, 18 and 30; these count as unknown.
const std::map<int, const char*>& legalForms() {
    static const std::map<int, const char*> table = {
        {11, "Hausgewerbetreibende oder gleichgestellte Person nach dem Heimarbeitergesetz"},
        {12,
         "Sonstige(r) Einzelgewerbetreibende(r) (außer Hausgewerbetreibende oder gleichgestellte Person "
         "nach dem Heimarbeitergesetz)"},
        {13, "Land- oder Forstwirt"},
        {14, "Angehörige(r) der freien Berufe"},
        {15, "Sonstige selbstständig tätige Person"},
        {16, "Person mit Beteiligungen an gewerbl. Personengesellschaften"},
        {19, "Sonstige natürliche Person"},
        {20, "Atypische stille Gesellschaft"},
        {21, "Offene Handelsgesellschaft"},
        {22, "Kommanditgesellschaft"},
        {23, "GmbH u. Co. KG"},
        {24, "GmbH u. Co. OHG"},
        {25, "Aktiengesellschaft u. Co. KG"},
        {26, "Aktiengesellschaft u. Co. OHG"},
        {27, "Gesellschaft des bürgerlichen Rechts"},
        {28, "Europäische wirtschaftliche Interessenvereinigung"},
        {29, "Sonstige Personengesellschaft (z.B. Grundstücksgemeinschaft o.Ä.)"},
        {31, "Aktiengesellschaft"},
        {32, "Kommanditgesellschaft auf Aktien"},
        {33, "Kolonialgesellschaft"},
        {34, "Bergrechtliche Gewerkschaft"},
        {35, "Gesellschaft mit beschränkter Haftung"},
        {36, "Europäische Aktiengesellschaft"},
        {37, "Unternehmergesellschaft (haftungsbeschränkt)"},
        {39, "Sonstige Kapitalgesellschaft"},
        {41, "Kreditgenossenschaft, die Kredite ausschließlich an ihre Mitglieder gewährt"},
        {42,
         "Zentralkasse, die Kredite ausschließlich an ihre Mitglieder gewährt und sich auf "
         "genossenschaftl. Aufgaben beschränkt"},
        {43, "Landwirtschaftl. Nutzungs- oder Verwaltungsgenossenschaft"},
        {44, "Realgemeinde"},
        {45, "SCE Europäische Genossenschaft"},
        {49, "Andere Erwerbs- oder Wirtschaftsgenossenschaft"},
        {51, "Versicherungsverein auf Gegenseitigkeit"},
        {59, "Sonstige juristische Person des privaten Rechts"},
        {61, "Nichtrechtsfähiger Verein, Anstalt, Stiftung oder anderes Zweckvermögen"},
        {71, "Staatsbank"},
        {72, "Öffentliche oder unter Staatsaufsicht stehende Sparkasse"},
        {73, "Sonstige Kreditanstalt des öffentlichen Rechts"},
        {74, "Öffentl.-rechtl. Versorgungs-, Verkehrs- oder Hafenbetrieb"},
        {79, "Sonstiger Betrieb gewerblicher Art von jur. Personen des öffentlichen Rechts"},
        {81, "Gebietskörperschaft"},
        {82, "Öffentl.-rechtl. Religionsgemeinschaft"},
        {83, "Sonstige juristische Personen des öffentlichen Rechts"},
        {91, "Ausländische Körperschaft"},
        {92, "Ausländische Personengesellschaft"},
        {99, "Sonstige ausländische Rechtsform"},
    };
    return table;
}

// A religion key's texts: before `since` none, before 2012 `old`, from 2012 `current`.
struct Religion {
    // First year in which `old` is valid. It is compared only for years before 2012, so it does
    // not hold back `current`.
    int since;
    // Null for keys 25 to 29, which have a text only from 2012 on.
    const char* old;
    // Null for keys 06, 08 and 09, whose texts end with 2011.
    const char* current;
};

// The first year that takes `current`; 2011 is the last that takes `old`.
constexpr int kNewTexts = 2012;
constexpr int kAlways = 0;
// Larger than any year that is compared with it, because years from 2012 on take `current` before
// `since` is looked at.
constexpr int kNever = 9999;

// The keys are text with their leading zero, so "1" does not find the row "01". Key 10 has no row.
const std::map<std::string, Religion>& religions() {
    static const std::map<std::string, Religion> table = {
        {"01", {kAlways, "evangelisch-lutherisch", "Evangelisch-lutherisch"}},
        {"02", {kAlways, "evangelisch", "Evangelisch"}},
        {"03", {kAlways, "römisch-katholisch", "Römisch-katholisch"}},
        {"04", {kAlways, "altkatholisch", "Altkatholisch"}},
        {"05", {kAlways, "evangelisch-reformiert", "Evangelisch-reformiert"}},
        {"06", {kAlways, "evangelisch-uniert", nullptr}},
        {"07", {kAlways, "franz. reformiert", "Französisch-reformiert"}},
        {"08", {kAlways, "israelitisch", nullptr}},
        {"09", {kAlways, "jüdisch", nullptr}},
        {"11", {kAlways, "keine Religion", "nicht kirchensteuerpflichtig"}},
        {"12", {kAlways, "israelitisch-württembergisch", "Israelitische Religionsgemeinschaft Württemberg"}},
        {"13", {kAlways, "freireligiös - badisch", "Freireligiöse Landesgemeinde Baden"}},
        {"14", {kAlways, "freireligiös - Pfalz", "Freireligiöse Landesgemeinde Pfalz"}},
        {"15", {kAlways, "freireligiös - Mainz", "Freireligiöse Gemeinde Mainz"}},
        {"16", {kAlways, "freie Religionsgemeinschaft Alzey", "Freie Religionsgemeinschaft Alzey"}},
        {"17", {kAlways, "freireligiöse Gemeinde Offenbach", "Freireligiöse Gemeinde Offenbach"}},
        {"18", {kAlways, "israelitische Kultussteuer Frankfurt", "Jüdische Gemeinde Frankfurt (Hessen)"}},
        {"19", {kAlways, "israelitische Kultussteuer Land Hessen", "Jüdische Gemeinden im Landesverband Hessen"}},
        {"20", {2000, "evangelisch-reformierte Kirche Bückeburg", "Evangelisch-reformierte Kirche Bückeburg"}},
        {"21", {2000, "evangelisch-reformierte Kirche Stadthagen", "Evangelisch-reformierte Kirche Stadthagen"}},
        {"22", {2000, "evangelisch-reformierte Gemeinde Göttingen", "Evangelisch-reformierte Gemeinde Göttingen"}},
        {"23", {2000, "jüdische Gemeinde Hannover", "Jüdische Gemeinde Hannover"}},
        {"24", {2006, "jüdische Gemeinde Hamburg", "Jüdische Gemeinde Hamburg"}},
        {"25", {kNever, nullptr, "Israelitische Religionsgemeinschaft Baden"}},
        {"26", {kNever, nullptr, "Landesverband der israelitischen Kultusgemeinden in Bayern"}},
        {"27", {kNever, nullptr, "Jüdische Kultusgemeinden Bad Kreuznach und Koblenz"}},
        {"28", {kNever, nullptr, "Israelitisch (Saarland)"}},
        {"29", {kNever, nullptr, "Nordrhein-Westfalen: Israelitisch (jüdisch)"}},
    };
    return table;
}

}  // namespace

std::string rechtsformText(int code) {
    const auto it = legalForms().find(code);
    return it == legalForms().end() ? kSchluesselUnbekannt : it->second;
}

// Finds the row first, then picks the text by year. Key "20" gives the fallback for 1999, the
// lower-case text for 2000 to 2011 and the capitalised one from 2012. Key "06" gives
// "evangelisch-uniert" for 2011 and the fallback for 2012; key "25" behaves the other way round.
std::string religionText(const std::string& key, int year) {
    const auto it = religions().find(key);
    if (it == religions().end()) return kSchluesselUnbekannt;
    const Religion& r = it->second;
    // The test against 2012 has to come first: with `since` first, keys 25 to 29 would not reach
    // their current text.
    const char* text = year >= kNewTexts ? r.current : (year >= r.since ? r.old : nullptr);
    // Either text of a row may be null, and a std::string must not be built from a null pointer.
    return text != nullptr ? text : kSchluesselUnbekannt;
}

// Answers from a fixed set of religion fields; a number outside it gives the empty text. The
// companion numbers are not in the set themselves, so passing one back in also gives the empty
// text.
std::string freeReligionFieldNumber(const std::string& religionFieldNumber) {
    static const std::set<std::string> withCompanion = [] {
        // Two single numbers and two runs of twelve make up the 26 fields.
        std::set<std::string> numbers = {"0100402", "0101002"};
        // The numbers have seven digits with a leading zero, which an int cannot hold; it is put
        // in front again as text.
        for (int n = 100410; n <= 100421; ++n) numbers.insert("0" + util::toText(n));
        for (int n = 101010; n <= 101021; ++n) numbers.insert("0" + util::toText(n));
        return numbers;
    }();
    // This test also protects the conversion below, which then sees nothing but the digit strings
    // of the set.
    if (withCompanion.count(religionFieldNumber) == 0) return std::string();
    // "0100402" becomes 100402, plus 20 is 100422, and with the zero restored "0100422". The sums
    // keep six digits, so one zero is enough.
    return "0" + util::toText(util::parseInt(religionFieldNumber) + 20);
}

}  // namespace ravo::print2::keytexts
