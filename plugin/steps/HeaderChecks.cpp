/*
 * CheckVorsatz fills an inner composite once in its constructor and, for each block, casts it to a
 * declaration block and hands it to that composite. Each small check reads one header text through
 * its getter and either returns RAVO_OK or writes a log line, records a finding under the block's
 * ticket and returns RAVO_GLOBAL_PRUEF_FEHLER. The checks keep only their settings and change
 * neither themselves nor the block, so what a run leaves behind is in the log, the collector and
 * the folded status.
 */
#include "plugin/steps/HeaderChecks.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include "plugin/steps/ReturnTransmissionChecks.h"
#include "plugin/model/ZALErklDaten.h"
#include "ravo/plugin2/iface/IErrorCollector.h"
#include "util/Logger.h"
#include "util/TextUtil.h"
#include "util/Utf8.h"

namespace ravo::zal2 {

namespace {

using namespace util::status;
using util::loglevel::kError;

// Being noreturn, it lets the two functions below end after their switch without a return value.
[[noreturn]] void invalidRelation() { throw std::runtime_error("Ungueltige Relation"); }

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

// ---------------------------------------------------------------------------

bool relationHolds(std::uint64_t length, Relation relation, std::uint64_t limit) {
    // There is no default branch: a number outside the enumerators, possible because CheckSize
    // casts from a plain integer, drops out of the switch and reaches the throw. For example,
    // length 51 with RelationKleinerGleich and limit 50 gives false.
    switch (relation) {
        case RelationKleiner: return length < limit;
        case RelationKleinerGleich: return length <= limit;
        case RelationGleich: return length == limit;
        case RelationGroesserGleich: return length >= limit;
        case RelationGroesser: return length > limit;
        case RelationUngleich: return length != limit;
    }
    invalidRelation();
}

std::string relationText(Relation relation) {
    // The wording is made to follow "ist nicht" in the log line of CheckSize, so it names the
    // relation that was required and not met. A new enumerator needs a case here and in
    // relationHolds, or both throw for it.
    switch (relation) {
        case RelationKleiner: return "kleiner als";
        case RelationKleinerGleich: return "kleiner als oder gleich";
        case RelationGleich: return "gleich";
        case RelationGroesserGleich: return "groesser als oder gleich";
        case RelationGroesser: return "groesser als";
        case RelationUngleich: return "ungleich";
    }
    invalidRelation();
}

// ---------------------------------------------------------------------------

template <typename Getter>
CheckNotEmpty<Getter>::CheckNotEmpty(std::string elementName, Getter getter, std::uint32_t findingId)
    : elementName_(std::move(elementName)),
      getter_(getter),
      resultStatus_(RAVO_GLOBAL_PRUEF_FEHLER),
      findingId_(findingId) {}

// Blanks alone count as empty because the trimmed copy is tested. The id is kept unsigned and cast
// to the signed type that the collector takes.
template <typename Getter>
HostStatusCode CheckNotEmpty<Getter>::run(plugin2::iface::IProcessingObject*, ZALErklDaten& block, ProcessingContext&,
                                          plugin2::iface::IErrorCollector& collector) {
    const std::string value = util::trim((block.*getter_)());
    if (!value.empty()) return RAVO_OK;
    util::writeLog(kError, quoted(elementName_) + " ist leer");
    collector.addNumberedFinding(block.getNutzdatenTicket(), static_cast<std::int32_t>(findingId_));
    return resultStatus_;
}

// The permitted values are split once here, so run() only compares. "1,2:3" gives the three values
// "1", "2" and "3".
template <typename Getter>
CheckErklContent<Getter>::CheckErklContent(std::string elementName, Getter getter, const std::string& permittedValues,
                                           std::uint32_t findingId)
    : elementName_(std::move(elementName)),
      getter_(getter),
      permittedValues_(util::split(permittedValues, ",:;")),
      findingId_(findingId),
      resultStatus_(RAVO_GLOBAL_PRUEF_FEHLER) {}

// Passes on the first exact match: with "2" permitted, " 2 " passes after trimming while "02"
// fails. An empty text gets no exemption and fails as well, unless the empty text is itself among
// the permitted values.
template <typename Getter>
HostStatusCode CheckErklContent<Getter>::run(plugin2::iface::IProcessingObject*, ZALErklDaten& block,
                                             ProcessingContext&, plugin2::iface::IErrorCollector& collector) {
    const std::string value = util::trim((block.*getter_)());
    for (const std::string& permitted : permittedValues_) {
        if (value == permitted) return RAVO_OK;
    }
    util::writeLog(kError, quoted(elementName_) + " ist nicht " + util::joinAlternatives(permittedValues_));
    collector.addNumberedFinding(block.getNutzdatenTicket(), static_cast<std::int32_t>(findingId_));
    return resultStatus_;
}

// The relation is stored as a plain number and not checked here, so an invalid one shows up only
// when run() is called.
template <typename Getter>
CheckSize<Getter>::CheckSize(std::string elementName, Getter getter, Relation relation, std::uint64_t limit,
                             std::uint32_t findingId)
    : elementName_(std::move(elementName)),
      getter_(getter),
      relation_(relation),
      limit_(limit),
      resultStatus_(RAVO_GLOBAL_PRUEF_FEHLER),
      findingId_(findingId) {}

template <typename Getter>
HostStatusCode CheckSize<Getter>::run(plugin2::iface::IProcessingObject*, ZALErklDaten& block, ProcessingContext&,
                                      plugin2::iface::IErrorCollector& collector) {
    // Counts code points and not bytes, so an umlaut encoded in two bytes adds one. Leading and
    // trailing blanks count too, since nothing is trimmed.
    const std::uint64_t length = util::utf8Length((block.*getter_)());
    const auto relation = static_cast<Relation>(relation_);
    if (relationHolds(length, relation, limit_)) return RAVO_OK;
    util::writeLog(kError, util::composeLogText("Die Laenge von ", quoted(elementName_), " ist nicht ",
                                                relationText(relation), " ", limit_));
    collector.addNumberedFinding(block.getNutzdatenTicket(), static_cast<std::int32_t>(findingId_));
    return resultStatus_;
}

// The member bodies are defined in this source and the header declares these instantiations
// extern, so others link against the ones made here. A further getter type needs its own
// instantiation line, or its users fail to link.
template class CheckNotEmpty<ErklTextGetter>;
template class CheckErklContent<ErklTextGetter>;
template class CheckSize<ErklTextGetter>;

// ---------------------------------------------------------------------------

CheckSteuerungszeichen::CheckSteuerungszeichen(ErklTextGetter getter, std::string elementName, bool allowControls)
    : getter_(getter), elementName_(std::move(elementName)), allowControls_(allowControls) {}

HostStatusCode CheckSteuerungszeichen::run(plugin2::iface::IProcessingObject*, ZALErklDaten& block, ProcessingContext&,
                                           plugin2::iface::IErrorCollector& collector) {
    // A negative result means that no invalid character was found; 0 is already a hit, on the
    // first position, so the test must not be changed to "not positive".
    if (util::findFirstInvalidCharacter((block.*getter_)(), allowControls_) < 0) return RAVO_OK;
    util::writeLog(kError, quoted(elementName_) + " enthaelt ungueltige Zeichen");
    // A detailed finding is used here in place of a numbered one. Field name, check kind and
    // finding code are the same for each element, so only the message tells which element was hit.
    plugin2::iface::DetailedFinding finding;
    finding.ticket = block.getNutzdatenTicket();
    finding.fieldName = "name";
    finding.checkKind = "formalePruefung";
    finding.findingCode = "ZeichenNichtImZeichensatz";
    finding.message = "Das Feld '$" + elementName_ + "$' enthält ein oder mehrere ungültige Zeichen.";
    collector.addDetailedFinding(finding);
    return RAVO_GLOBAL_PRUEF_FEHLER;
}

// ---------------------------------------------------------------------------

CheckVorsatz::CheckVorsatz() : steps_(kName) {
    using Getter = ErklTextGetter;
    // An empty record version fails this check and also the next one, because a finding does not
    // stop the list; the block then gets both 10421 and 10432. A version such as "1" gets 10432
    // alone.
    steps_.addStep(std::make_unique<CheckNotEmpty<Getter>>("VersionsnummerDatensatz",
                                                           &ZALErklDaten::getVersionsnummerDatensatz, 10421));
    steps_.addStep(std::make_unique<CheckErklContent<Getter>>("VersionsnummerDatensatz",
                                                              &ZALErklDaten::getVersionsnummerDatensatz, "2", 10432));
    steps_.addStep(std::make_unique<CheckNotEmpty<Getter>>("Copyright", &ZALErklDaten::getCopyright, 6));
    steps_.addStep(std::make_unique<CheckSize<Getter>>("Copyright", &ZALErklDaten::getCopyright, RelationKleinerGleich,
                                                       50, 10411));
    steps_.addStep(std::make_unique<CheckSteuerungszeichen>(&ZALErklDaten::getCopyright, "Copyright", false));
    steps_.addStep(std::make_unique<CheckRueckuebermittlung>());
    steps_.addStep(std::make_unique<CheckSchluesselRueckuebermittlung>());
    // There is no emptiness check for the address in this list.
    steps_.addStep(std::make_unique<CheckSteuerungszeichen>(&ZALErklDaten::getAdresseRueckuebermittlung,
                                                            "AdresseRueckuebermittlung", false));
}

CheckVorsatz::~CheckVorsatz() = default;

HostStatusCode CheckVorsatz::run(plugin2::iface::IProcessingObject* processing, ZALDaten& block,
                                 ProcessingContext& context, plugin2::iface::IErrorCollector& collector) {
    // The step is run with the general block type, while the inner checks need the getters of
    // ZALErklDaten. For another kind of block the cast gives null, and the step ends before any
    // inner check runs and without a finding.
    auto* erkl = dynamic_cast<ZALErklDaten*>(&block);
    if (erkl == nullptr) return RAVO_GLOBAL_INTERNER_FEHLER;
    return steps_.run(processing, *erkl, context, collector);
}

// Adds the inner count because the composite is a private member: a search that stopped at this
// step would miss the checks inside it.
std::uint32_t CheckVorsatz::countStepsOfType(const std::string& typeName) const {
    return (isStepOfType(*this, typeName) ? 1U : 0U) + steps_.countStepsOfType(typeName);
}

}  // namespace ravo::zal2
