#pragma once

#include <map>
#include <string>

#include <boost/any.hpp>

#include "rules-runtime/meta/IKXValidator.h"
#include "util/ModuleExport.h"

namespace ravo_77_2016 {

// The validator of data type 77 (EÜR), assessment period 2016.
class KXValidator_ravo_77_2016 : public kavrelrules_54_0::IKXValidator {
public:
    KXValidator_ravo_77_2016() = default;
    ~KXValidator_ravo_77_2016() override = default;

    void checkAll(kavrelrules_54_0::IDaten* data,
                  const std::map<std::string, kavrelrules_54_0::IApplikationsBed*>& conditions,
                  kavrelrules_54_0::IErgebnis* result, const kavrelrules_54_0::ValidierungsParameter& parameters,
                  kavrelrules_54_0::ILogger* logger) const override;
    const kavrelrules_54_0::IMetaDatenartVZApp* getMeta() const override;

    // The fixed properties of the data type; needs no initialisation.
    // Throws std::runtime_error for a key it does not answer.
    boost::any getProperty(const std::string& key) const override;
};

// Factory pair for callers outside the module.
RAVO_MODULE_EXPORT const KXValidator_ravo_77_2016* ErzeugeKXValidator_ravo_77_2016();
RAVO_MODULE_EXPORT void ReleaseKXValidator_ravo_77_2016(const KXValidator_ravo_77_2016* validator);

}  // namespace ravo_77_2016
