/*
 * Builds the runtime's exceptions and throws a ValidatorException filled from metadata.
 * throwValidatorException reads each of the three texts through textOrEmpty, so one unreadable
 * text neither replaces the intended exception nor costs the other two.
 */
#include "rules-runtime/eval/KavrelRulesException.h"

#include "rules-runtime/meta/IMetaDataValidierung.h"

#include <boost/any.hpp>

#include <utility>

namespace kavrelrules_54_0 {

namespace {

// Takes the getter as a member pointer so that all three reads share one handler. Only
// boost::bad_any_cast becomes an empty text; anything else a getter throws passes on in place of
// the ValidatorException.
std::string textOrEmpty(const std::string& (IMetaDataValidierung::*read)() const,
                        const IMetaDataValidierung& metadata) {
    try {
        return (metadata.*read)();
    } catch (const boost::bad_any_cast&) {
        return std::string();
    }
}

}  // namespace

KavrelRulesException::KavrelRulesException(std::string anwendung, std::string appVersion, std::string datenart,
                                           const std::string& message)
    : std::runtime_error(message),
      anwendung_(std::move(anwendung)),
      appVersion_(std::move(appVersion)),
      datenart_(std::move(datenart)) {}

KavrelRulesException::~KavrelRulesException() = default;

ValidatorException::ValidatorException(std::string anwendung, std::string appVersion, std::string datenart,
                                       const std::string& message)
    : KavrelRulesException(std::move(anwendung), std::move(appVersion), std::move(datenart), message) {}

ValidatorException::~ValidatorException() = default;

void throwValidatorException(const IMetaDataValidierung& metadata, const std::string& message) {
    throw ValidatorException(textOrEmpty(&IMetaDataValidierung::getAnwendung, metadata),
                             textOrEmpty(&IMetaDataValidierung::getAppVersion, metadata),
                             textOrEmpty(&IMetaDataValidierung::getDatenart, metadata), message);
}

}  // namespace kavrelrules_54_0
