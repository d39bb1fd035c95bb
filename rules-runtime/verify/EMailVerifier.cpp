/*
 * Validates an address by one pattern over the whole text and then looks up its last domain label,
 * in lower case, among the top-level domains.
 */
#include "rules-runtime/verify/EMailVerifier.h"

#include "rules-runtime/verify/IFeldtypVordefiniertFehlerIds.h"
#include "rules-runtime/values/Pattern.h"
#include "rules-runtime/values/TextHelpers.h"
#include "rules-runtime/verify/TopLevelDomains.h"

namespace kavrelrules_54_0 {

namespace {
using Ids = IFeldtypVordefiniertFehlerIds;
}  // namespace

int EMailVerifier::check(const std::string& value, const IDefdatenSteuernummer*) const {
    // Group 1 the first domain label, group 2 the last one after a ".".
    static const Regex pattern(
        "[a-zA-Z0-9.!#$%&'*+/=?^_`{|}~-]+@([a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?)"
        "(?:\\.([a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?))*");
    RegexMatcher matcher(pattern, value);
    if (!matcher.matchesWhole() || matcher.groupCount() != 3) {
        return Ids::EMAIL_UNGUELTIG;
    }
    // A repeated group keeps its last repetition, so a domain x.y.de leaves de in group 2; without
    // a dot that group stays empty and group 1 supplies the label.
    std::string tld = matcher.group(2);
    if (tld.empty()) {
        tld = matcher.group(1);
    }
    return topLevelDomains().count(toLowerClassic(tld)) != 0 ? Ids::KEIN_FEHLER : Ids::EMAIL_UNGUELTIG;
}

}  // namespace kavrelrules_54_0
