/*
 * Defines the interfaces' virtual destructors, so that deleting an implementation through its
 * interface pointer also runs the derived destructor.
 */
#include "rules-runtime/values/RuntimeInterfaces.h"

namespace kavrelrules_54_0 {

IIdentifier::~IIdentifier() = default;
IDatenIterator::~IDatenIterator() = default;
IDaten::~IDaten() = default;
void IDaten::addWert(const IIdentifier* /*field*/, std::string /*value*/) {}
IErgebnis::~IErgebnis() = default;
ILogger::~ILogger() = default;
IApplikationsBed::~IApplikationsBed() = default;
IValidatorIntern::~IValidatorIntern() = default;

}  // namespace kavrelrules_54_0
