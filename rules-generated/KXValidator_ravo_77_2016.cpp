/*
 * Turns a host's check request into a run of the rule set. The first checkAll or getMeta fills the
 * mutable members under the once guard, and later calls only read them. checkAll hands data,
 * conditions and result to a ValidationCommand, either directly or through wrappers that share one
 * identifier map. getProperty answers from constants and touches none of that state.
 */
#include "rules-generated/KXValidator_ravo_77_2016.h"

#include "rules-generated/Meta_ravo_77_2016.h"
#include "rules-generated/R_ravo_77_2016.h"
#include "rules-runtime/eval/ValidationCommand.h"
#include "rules-runtime/formats/WrappedInterfaceAdapters.h"

#include <locale>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace ravo_77_2016 {

using namespace kavrelrules_54_0;

KXValidator_ravo_77_2016::KXValidator_ravo_77_2016() = default;
// Defaulted here, where the types held by the unique_ptr members are included; the header only
// declares them, and deleting them needs the full types.
KXValidator_ravo_77_2016::~KXValidator_ravo_77_2016() = default;

void KXValidator_ravo_77_2016::initOnce() const {
    // A throwing initialisation leaves the guard unset: the next call tries again.
    once_.run([this] { initialise(); });
}

void KXValidator_ravo_77_2016::initialise() const {
    const auto* metadata =
        dynamic_cast<const Meta_ravo_77_2016*>(static_cast<const IMetaDatenartVZApp*>(&Meta_ravo_77_2016::instance()));
    if (metadata == nullptr) throw std::logic_error("Die Metadaten der Datenart 77 fehlen");
    // Rule set and wrapper are built in locals and moved into the members at the end, so a
    // throwing constructor leaves the members as they were for the next attempt.
    auto rules = std::make_unique<R_ravo_77_2016>(metadata);
    // The metadata asks for the wrapped mode by answering the annotation probe.
    const std::vector<boost::any> probe{std::string("_Cpp_point_colon_instead_substitute")};
    // Any non-empty answer switches the mode on; its value is not read.
    const bool wrappedMode = !metadata->getWertParams("Annotation", probe).empty();
    std::unique_ptr<ZEdazivMetaDatenartVZApp> wrapped;
    if (wrappedMode) wrapped = std::make_unique<ZEdazivMetaDatenartVZApp>(metadata);
    metadata_ = metadata;
    validation_ = metadata->getMetaDataValidierung();
    rules_ = std::move(rules);
    wrapped_ = std::move(wrapped);
}

void KXValidator_ravo_77_2016::checkAll(IDaten* data, const std::map<std::string, IApplikationsBed*>& conditions,
                                        IErgebnis* result, const ValidierungsParameter& parameters,
                                        ILogger* logger) const {
    // Stands outside the try block, so a failed setup reaches the caller without a log entry from
    // this method.
    initOnce();
    try {
        ValidationCommand command(rules_.get(), parameters, validation_, logger);
        if (wrapped_ == nullptr) {
            command.execute(data, conditions, result);
        } else {
            // Declared before both wrappers because they keep its address; being local, it serves
            // this one check.
            ZEdazivIdentifierMap identifiers;
            ZEdazivDaten wrappedData(data, &identifiers);
            ZEdazivErgebnis wrappedResult(result, &identifiers);
            // The wrapped run gets an empty map; the caller's conditions reach the unwrapped
            // branch alone.
            const ApplikationsBedingungen noConditions;
            command.execute(&wrappedData, noConditions, &wrappedResult);
        }
    } catch (const std::exception& error) {
        if (logger != nullptr && logger->isErrorEnabled()) {
            logger->error(std::string("Unerwarteter Fehler in Validator_ravo_77_2016::checkAll(): ") + error.what());
        }
        throw;
    } catch (...) {
        if (logger != nullptr && logger->isErrorEnabled()) {
            logger->error("Unbekannte exception in Validator_ravo_77_2016::checkAll().");
        }
        throw;
    }
}

const IMetaDatenartVZApp* KXValidator_ravo_77_2016::getMeta() const {
    initOnce();
    if (wrapped_ != nullptr) return wrapped_.get();
    return metadata_;
}

boost::any KXValidator_ravo_77_2016::getProperty(const std::string& key) const {
    if (key == "Datenart") return std::string("77");
    if (key == "AppVersion") return std::string("2016");
    if (key == "Version") return std::string("6.0");
    if (key == "Anwendung") return std::string("ravo");
    if (key == "BranchUrsprung") return std::string();
    // Held as a char, and the next two keys as bool, so a caller's any_cast must name those types.
    if (key == "Dezimaltrenner") return ',';
    if (key == "VZbasiert") return true;
    if (key == "Z81DV") return false;
    if (key == "VZ") {
        std::ostringstream out;
        // The classic locale has no digit grouping; a global locale with grouping could turn 2016
        // into "2.016".
        out.imbue(std::locale::classic());
        out << 2016;
        return out.str();
    }
    throw std::runtime_error("Der Schlüssel wird nicht unterstützt!");
}

// The caller owns the object and returns it through the release function, so new and delete run in
// the same module.
const KXValidator_ravo_77_2016* ErzeugeKXValidator_ravo_77_2016() { return new KXValidator_ravo_77_2016(); }

void ReleaseKXValidator_ravo_77_2016(const KXValidator_ravo_77_2016* validator) { delete validator; }

}  // namespace ravo_77_2016
