/*
 * Runs the rule validator over a data block and turns the findings into a host status code. The
 * step keeps its conditions between runs, while each run builds its own logger, parameters and
 * result adapter. A run settles rule kind and check time, optionally looks for empty contexts,
 * lets the validator work and then counts. Empty contexts go straight to the collector, past the
 * adapter, so their count is added to the adapter's at the end. While that check is on, the
 * adapter reads the block through a wrapper, but the validator and the conditions still get the
 * block itself.
 */
#include "plugin/validation/ValidationStep.h"

#include <boost/any.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "plugin/validation/DefdatenSteuernummerImpl.h"
#include "plugin/model/ZALIdentifier.h"
#include "plugin/validation/ZalErgebnisAdapter.h"
#include "plugin/validation/ZalLoggerAdapter.h"
#include "ravo/plugin2/iface/Factory.h"
#include "ravo/plugin2/iface/IErrorCollector.h"
#include "ravo/plugin2/iface/IHostServices.h"
#include "ravo/plugin2/iface/IRequest.h"
#include "rules-runtime/eval/KavrelRulesException.h"
#include "rules-runtime/meta/DarstellungsOptionen.h"
#include "rules-runtime/values/GermanTime.h"
#include "rules-runtime/meta/IKXValidator.h"
#include "rules-runtime/meta/MetaEntity.h"
#include "rules-runtime/meta/MetaKeys.h"
#include "rules-runtime/values/RuntimeInterfaces.h"
#include "util/Logger.h"
#include "util/StatusCodes.h"
#include "util/TextUtil.h"

namespace ravo::zal2 {

const char* const kTestDatumSettingKey = "test.datum";
const char* const kFreigabedatumBedingungName = "RAVO_DV_Freigabedatum_pruefen";

namespace {

using kavrelrules_54_0::IIdentifier;
using kavrelrules_54_0::IMetaContainer;
using kavrelrules_54_0::IMetaDatenartVZApp;
using kavrelrules_54_0::MetaDatenartKeys;
using util::loglevel::kDetail;
using util::loglevel::kError;
using util::loglevel::kInfo;

constexpr std::int32_t kPruefmodus = 2;

const char* const kWrapperAddWertText = "Die Methode 'addWert()' wird vom ZALDatenWrapper nicht unterstuetzt";
const char* const kKontextLeerRegel = "formalePruefung";
const char* const kKontextLeerFehlerId = "kontextLeer";
// The path replaces "%s" through util::replaceAll, not through printf formatting.
const char* const kKontextLeerText = "Der Kontext '%s' ist leer.";

// Whether the metadata knows a field group of this name. Runtime errors of
// the metadata pass on.
bool isContainerName(const IMetaDatenartVZApp& metadata, const std::string& name) {
    const std::vector<boost::any> params{boost::any(name)};
    // An empty answer means that the name belongs to no field group.
    const boost::any answer = metadata.getWertParams(MetaDatenartKeys::KEY_MetaContainer(), params);
    if (answer.empty()) return false;
    // The cast needs exactly this pointer type; a value of another type throws
    // boost::bad_any_cast. A stored null pointer counts as no field group.
    return boost::any_cast<const IMetaContainer*>(answer) != nullptr;
}

// The empty-context decision of the first constructor, with its log line.
bool decideEmptyContextCheck(const kavrelrules_54_0::IKXValidator& validator) {
    const IMetaDatenartVZApp* metadata = validator.getMeta();
    std::string version;
    bool known = false;
    if (metadata != nullptr) {
        try {
            // An empty value or one that is not a std::string makes the cast throw, which leaves
            // known false and so turns the check off.
            version =
                boost::any_cast<std::string>(metadata->getWert(MetaDatenartKeys::KEY_eXMLSchemaSpecificationVersion()));
            known = true;
        } catch (const std::bad_alloc&) {
            // std::bad_alloc is itself a std::exception. Without this handler the next one would
            // take lack of memory for a missing version.
            throw;
        } catch (const std::exception&) {
            known = false;
        }
    }
    if (!known) {
        util::writeLog(kDetail, "Keine E-XML Schemaversion angegeben, Pruefung auf leere Kontexte inaktiv");
        return false;
    }
    // Only the first two characters decide: "1.2" gives inactive, while "10.1" begins with "10"
    // and gives active. A version text shorter than two characters, even an empty one, also gives
    // active.
    const bool active = !(version.size() >= 2 && version.compare(0, 2, "1.") == 0);
    util::writeLog(
        kDetail, "E-XML Schemaversion " + version + ", Pruefung auf leere Kontexte " + (active ? "aktiv" : "inaktiv"));
    return active;
}

// Reads a test date "YYYYMMDD" + time of day with the ISO 8601 basic reader.
boost::posix_time::ptime parseTestDatum(const std::string& value) {
    // Checked first because substr(8) would throw std::out_of_range on a shorter text, with a less
    // helpful message for the log.
    if (value.size() < 8) {
        throw std::invalid_argument("Das Test-Datum muss mindestens 8 Zeichen lang sein");
    }
    // The ISO reader wants a "T" between date and time: "20240131120000" becomes
    // "20240131T120000", which is noon on 31 January 2024.
    return boost::posix_time::from_iso_string(value.substr(0, 8) + "T" + value.substr(8));
}

// The settings object for the host context, or null.
std::unique_ptr<plugin2::iface::ISettings> createSettings(plugin2::iface::IHostContext* hostContext) {
    const plugin2::iface::FactoryFunc factory = getFactoryFuncById(plugin2::iface::FACTORY_SETTINGS);
    // A missing settings factory is no failure: the caller skips the test date and keeps the
    // current time.
    if (factory == nullptr) return nullptr;
    return std::unique_ptr<plugin2::iface::ISettings>(static_cast<plugin2::iface::ISettings*>(factory(hostContext)));
}

// The conditions hold the context of a run only while it lasts.
class ConditionContextScope {
public:
    ConditionContextScope(ApplikationsBedingungen& conditions, plugin2::iface::IProcessingObject* processing,
                          ZALDaten* block, ProcessingContext* context, kavrelrules_54_0::IErgebnis* result) noexcept
        : conditions_(conditions) {
        conditions_.setContextAll(processing, block, context, result);
    }
    // Runs on every way out of the scope, exceptions included, so the conditions keep no pointers
    // to objects of a finished run.
    ~ConditionContextScope() { conditions_.setContextAll(nullptr, nullptr, nullptr, nullptr); }
    // A copy would clear the context at its own end, while the run might still need it.
    ConditionContextScope(const ConditionContextScope&) = delete;
    ConditionContextScope& operator=(const ConditionContextScope&) = delete;

private:
    ApplikationsBedingungen& conditions_;
};

}  // namespace

// ---------------------------------------------------------------------------

ZalValidator::ZalValidator(const kavrelrules_54_0::IKXValidator& validator)
    : ZalValidator(validator, decideEmptyContextCheck(validator)) {}

// Both public ways of construction end here. The validator is kept as a plain pointer and must
// outlive this step.
ZalValidator::ZalValidator(const kavrelrules_54_0::IKXValidator& validator, bool checkEmptyContexts)
    : validator_(&validator), checkEmptyContexts_(checkEmptyContexts) {
    util::writeLog(kDetail, std::string("Pruefung auf leere Kontexte explizit ") +
                                (checkEmptyContexts_ ? "aktiviert" : "deaktiviert"));
    conditions_.add(kFreigabedatumBedingungName, std::make_unique<CheckFreigabedatumPruefen>());
}

ZalValidator::~ZalValidator() = default;

void ZalValidator::registerCondition(const std::string& name, std::unique_ptr<ZalApplikationsbedingung> condition) {
    // The run hands this set to the validator, so a condition has to be registered before the run
    // that needs it.
    conditions_.add(name, std::move(condition));
}

HostStatusCode ZalValidator::run(plugin2::iface::IProcessingObject* processing, ZALDaten& block,
                                 ProcessingContext& context, plugin2::iface::IErrorCollector& collector) {
    // 1. What this run needs.
    ZalLoggerAdapter logger(context.getHostContext());
    // The parameters take the address of this local object, so it has to live until checkAll
    // returns.
    DefdatenSteuernummerImpl defdaten(context.getTaxNumberService());
    kavrelrules_54_0::ValidierungsParameter parameters;
    parameters.defdatenSteuernummer = &defdaten;
    parameters.darstellungsInformation = kavrelrules_54_0::DarstellungsInformation();
    parameters.Pruefmodus = kPruefmodus;
    parameters.Regelart = kavrelrules_54_0::REGELART_ALLE;
    // The default check time is the current German local time; a test date in step 3 replaces it.
    parameters.pruefzeitpunkt = kavrelrules_54_0::nowGermanLocalTime();

    // 2. Rule kind. Without a processing object only the error rules run.
    if (processing == nullptr || !processing->isRuleKindChoice()) {
        parameters.Regelart = kavrelrules_54_0::REGELART_FEHLER;
    } else {
        // With a choice of rule kind the run takes either all rules or only the hint rules; error
        // rules alone come from the branch above.
        parameters.Regelart =
            processing->isAllRules() ? kavrelrules_54_0::REGELART_ALLE : kavrelrules_54_0::REGELART_HINWEIS;
    }

    // 3. Test date.
    if (const std::unique_ptr<plugin2::iface::ISettings> settings = createSettings(context.getHostContext())) {
        std::string value;
        // An unknown key is logged and an empty value is passed over silently; in both cases the
        // run goes on with the current time.
        if (!settings->getText(kTestDatumSettingKey, value)) {
            util::writeLog(kInfo, "Die Einstellung 'test.datum' ist unbekannt.");
        } else if (!value.empty()) {
            // Without a processing object the case counts as a real one.
            if (processing == nullptr || !processing->isTestCase()) {
                util::writeLog(kError,
                               "Wenn in den Einstellungen ein Test-Datum gesetzt ist, darf kein Echtfall "
                               "übergeben werden.");
                // Decided before the date is parsed, so a real case with an unreadable test date
                // gets this code and not the one for an invalid value.
                return util::status::RAVO_GLOBAL_ECHTFALL_NICHT_ERLAUBT;
            }
            try {
                parameters.pruefzeitpunkt = parseTestDatum(value);
            } catch (const std::bad_alloc&) {
                throw;  // not a test date that cannot be read
            } catch (const std::exception& e) {
                util::writeLog(kError, "Fehler beim Auswerten des Test-Datums '" + value + "': " + e.what());
                // The run stops here instead of falling back to the current time, which would
                // check the case against a date nobody asked for.
                return util::status::RAVO_GLOBAL_EINSTELLUNG_WERT_UNGUELTIG;
            }
        }
    }

    const IMetaDatenartVZApp* metadata = validator_->getMeta();
    // Needed even when empty contexts are not checked: the result adapter's constructor throws
    // std::invalid_argument on null metadata.
    if (metadata == nullptr) {
        util::writeLog(kError, "Der Validator liefert keine Metadaten");
        return util::status::RAVO_GLOBAL_INTERNER_FEHLER;
    }

    // 4. Entries under the name of a field group: contexts without content.
    std::uint32_t emptyContexts = 0;
    if (checkEmptyContexts_) {
        // The iterator belongs to the caller, hence the unique_ptr. A null iterator simply skips
        // the loop.
        const std::unique_ptr<kavrelrules_54_0::IDatenIterator> it(block.createIterator());
        std::string lastName;
        // Tells the first entry apart from later ones; otherwise an empty first name would equal
        // the initial lastName and never be looked up.
        bool haveLastName = false;
        bool lastIsContainer = false;
        for (; it && it->hasNext(); it->next()) {
            const IIdentifier& field = it->getIdentifier();
            // The finding below calls front() on the indices, which is undefined for an empty
            // list. Findings already given to the collector stay there.
            if (field.getIndices().empty()) {
                util::writeLog(kError, "Daten-Iterator liefert einen ungueltigen Identifier");
                return util::status::RAVO_GLOBAL_INTERNER_FEHLER;
            }
            // The metadata's answer for a name, asked once for a run of
            // entries of that name (the block iterates by name, so the
            // entries of a repeated group come together).
            if (!haveLastName || field.getName() != lastName) {
                try {
                    lastIsContainer = isContainerName(*metadata, field.getName());
                } catch (const std::runtime_error& e) {
                    util::writeLog(kError, "Unerwarteter Fehler beim Zugriff auf die Meta-Informationen zu \"" +
                                               field.getName() + "\" : " + e.what());
                    return util::status::RAVO_GLOBAL_INTERNER_FEHLER;
                }
                // Stored only after the lookup succeeded. For the names A, A, B, A the metadata is
                // asked three times; a name that returns later costs another lookup but gets the
                // right answer.
                lastName = field.getName();
                haveLastName = true;
            }
            if (!lastIsContainer) continue;

            const std::string path = block.formatPfad(&field);
            plugin2::iface::DetailedFinding finding;
            finding.ticket = block.getNutzdatenTicket();
            finding.fieldName = path;
            // Only the outermost index is reported: indices 2, 1 give "2".
            finding.firstIndex = std::to_string(field.getIndices().front());
            finding.checkKind = kKontextLeerRegel;
            finding.findingCode = kKontextLeerFehlerId;
            finding.message = util::replaceAll(kKontextLeerText, "%s", path);
            collector.addDetailedFinding(finding);
            util::writeLog(kInfo, finding.message);
            // The result adapter never sees these findings, so they are counted here.
            ++emptyContexts;
        }
    }

    // 5. The view of the block that the result adapter reads.
    std::unique_ptr<ZALDaten> wrapper;
    if (checkEmptyContexts_) {
        // The adapter finds private numbers by a dynamic_cast to ZALErklDaten. The wrapper must
        // therefore have the same base as the block, or those numbers would be missing from the
        // records.
        if (const auto* erkl = dynamic_cast<const ZALErklDaten*>(&block)) {
            wrapper = std::make_unique<ZALErklDatenWrapper>(*erkl, *metadata);
        } else {
            wrapper = std::make_unique<ZALDatenWrapper>(block, *metadata);
        }
    }

    // 6. and 7. The result adapter and the context of the conditions.
    ZalErgebnisAdapter result(processing, wrapper ? wrapper.get() : &block, metadata, &collector);
    // Declared after the result adapter and so destroyed before it: the conditions let go of the
    // adapter while it still exists.
    const ConditionContextScope conditionContext(conditions_, processing, &block, &context, &result);

    // 8. The rules.
    try {
        // Findings arrive in the result adapter during this call.
        validator_->checkAll(&block, conditions_.conditions(), &result, parameters, &logger);
    } catch (const kavrelrules_54_0::ValidatorException& e) {
        // Only the validator's own failure is the internal error of this step;
        // any other exception passes on to the service boundary.
        util::writeLog(kError, std::string("Aufruf des Validators scheiterte: ") + e.what());
        // Findings reported before the failure stay with the collector, but they are not counted
        // into the status.
        return util::status::RAVO_GLOBAL_INTERNER_FEHLER;
    }

    // 9. Counting.
    const std::uint32_t errors = static_cast<std::uint32_t>(result.getFehlerAnzahl()) + emptyContexts;
    // Errors outrank hints: one error and five hints return the error status, and the hints are
    // not logged as a count.
    if (errors > 0) {
        util::writeLog(kInfo, util::composeLogText("Es wurden ", errors, " Plausibilisierungsfehler gefunden"));
        return util::status::RAVO_GLOBAL_PRUEF_FEHLER;
    }
    const std::uint32_t hints = result.getHinweisAnzahl();
    if (hints > 0) {
        util::writeLog(kInfo, util::composeLogText("Es wurden ", hints, " Hinweise gefunden"));
        return util::status::RAVO_GLOBAL_HINWEISE;
    }
    util::writeLog(kDetail, "Beende Validierung: Keine Fehler gefunden");
    return util::status::RAVO_OK;
}

// ---------------------------------------------------------------------------

ZALDatenWrapper::ZALDatenWrapper(const ZALDaten& wrapped, const IMetaDatenartVZApp& metadata)
    : ZALDaten(wrapped, OhneWerte{}), wrapped_(&wrapped), metadata_(&metadata) {}

ZALDatenWrapper::~ZALDatenWrapper() = default;

std::string ZALDatenWrapper::getWert(const IIdentifier* field) const {
    // The adapter treats an empty value as absent and may put a substitute in its place; "x" makes
    // the field group count as filled. A null field skips the lookup and goes to the wrapped
    // block.
    if (field != nullptr && isContainerName(*metadata_, field->getName())) return "x";
    return wrapped_->getWert(field);
}

// The caller owns the returned iterator, and it runs over the original block's entries.
kavrelrules_54_0::IDatenIterator* ZALDatenWrapper::createIterator() const { return wrapped_->createIterator(); }

// This object holds no values and getWert reads the wrapped block, so a value stored here would
// never be read back.
void ZALDatenWrapper::addWert(const IIdentifier*, std::string) { throw std::runtime_error(kWrapperAddWertText); }

const std::string& ZALDatenWrapper::getNutzdatenTicket() const { return wrapped_->getNutzdatenTicket(); }

std::string ZALDatenWrapper::formatPfadDesOriginals(const IIdentifier* field) const {
    return wrapped_->formatPfad(field);
}

ZALErklDatenWrapper::ZALErklDatenWrapper(const ZALErklDaten& wrapped, const IMetaDatenartVZApp& metadata)
    : ZALErklDaten(wrapped, OhneWerte{}), wrapped_(&wrapped), metadata_(&metadata) {}

ZALErklDatenWrapper::~ZALErklDatenWrapper() = default;

std::string ZALErklDatenWrapper::getWert(const IIdentifier* field) const {
    // Same rule as in ZALDatenWrapper. The two classes have different bases and share only
    // isContainerName, so a change belongs in both.
    if (field != nullptr && isContainerName(*metadata_, field->getName())) return "x";
    return wrapped_->getWert(field);
}

// Overrides the path text itself, whereas ZALDatenWrapper offers the original's text under a
// separate name.
std::string ZALErklDatenWrapper::formatPfad(const IIdentifier* field) const { return wrapped_->formatPfad(field); }

kavrelrules_54_0::IDatenIterator* ZALErklDatenWrapper::createIterator() const { return wrapped_->createIterator(); }

void ZALErklDatenWrapper::addWert(const IIdentifier*, std::string) { throw std::runtime_error(kWrapperAddWertText); }

const std::string& ZALErklDatenWrapper::getNutzdatenTicket() const { return wrapped_->getNutzdatenTicket(); }

std::string ZALErklDatenWrapper::getPrivateKennnummer(const IIdentifier& field) const {
    // The result adapter asks for this on findings that carry indices.
    return wrapped_->getPrivateKennnummer(field);
}

}  // namespace ravo::zal2
