/*
 * Supplies the fallback behaviour a format inherits when it overrides neither operation: property
 * queries yield the object's own empty member, and conversion returns a copy of the text in both
 * directions.
 */
#include "rules-runtime/meta/IFormatDefinition.h"

namespace kavrelrules_54_0 {

IFormatDefinition::~IFormatDefinition() = default;

const boost::any& IFormatDefinition::getWert(const std::string& /*key*/) const { return empty_; }

std::string IFormatDefinition::convertForOutput(const std::string& value, const DarstellungsOptionen* /*options*/,
                                                bool /*forOutput*/,
                                                const IDefdatenSteuernummer* /*referenceData*/) const {
    return value;
}

}  // namespace kavrelrules_54_0
