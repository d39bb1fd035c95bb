#pragma once

// The validator of data type 77 (EÜR), assessment period 2016: the entry the
// host's validation step calls. It answers the data type's fixed properties
// and metadata and checks one data block: the formal check of every field,
// then the plausibility rules of the requested rule kind through the rule set
// object. Its first check or metadata request sets it up once (metadata, rule
// set object, and the wrapped mode when the metadata asks for it).

#include <map>
#include <memory>
#include <string>

#include <boost/any.hpp>

#include "rules-runtime/meta/IKXValidator.h"
#include "util/ModuleExport.h"
#include "util/OnceGuard.h"

namespace kavrelrules_54_0 {
class IMetaDataValidierung;
class ZEdazivMetaDatenartVZApp;
}  // namespace kavrelrules_54_0

namespace ravo_77_2016 {

class Meta_ravo_77_2016;
class R_ravo_77_2016;

class KXValidator_ravo_77_2016 : public kavrelrules_54_0::IKXValidator {
public:
    KXValidator_ravo_77_2016();
    ~KXValidator_ravo_77_2016() override;
    KXValidator_ravo_77_2016(const KXValidator_ravo_77_2016&) = delete;
    KXValidator_ravo_77_2016& operator=(const KXValidator_ravo_77_2016&) = delete;

    // The formal check and the rules of parameters.Regelart over the data;
    // the findings go to result. An exception of the check is logged at
    // error level (when enabled) and passed on unchanged.
    void checkAll(kavrelrules_54_0::IDaten* data,
                  const std::map<std::string, kavrelrules_54_0::IApplikationsBed*>& conditions,
                  kavrelrules_54_0::IErgebnis* result, const kavrelrules_54_0::ValidierungsParameter& parameters,
                  kavrelrules_54_0::ILogger* logger) const override;
    // The wrapped-mode metadata when there is one, else the metadata singleton.
    const kavrelrules_54_0::IMetaDatenartVZApp* getMeta() const override;

    // The fixed properties of the data type; needs no initialisation.
    // Throws std::runtime_error for a key it does not answer.
    boost::any getProperty(const std::string& key) const override;

    // The rule set object; null before the first checkAll or getMeta.
    const R_ravo_77_2016* ruleSet() const noexcept { return rules_.get(); }

private:
    void initOnce() const;
    void initialise() const;

    mutable ravo::util::OnceGuard once_;
    mutable const Meta_ravo_77_2016* metadata_ = nullptr;
    mutable kavrelrules_54_0::IMetaDataValidierung* validation_ = nullptr;
    mutable std::unique_ptr<R_ravo_77_2016> rules_;
    mutable std::unique_ptr<kavrelrules_54_0::ZEdazivMetaDatenartVZApp> wrapped_;
};

// Factory pair for callers outside the module.
RAVO_MODULE_EXPORT const KXValidator_ravo_77_2016* ErzeugeKXValidator_ravo_77_2016();
RAVO_MODULE_EXPORT void ReleaseKXValidator_ravo_77_2016(const KXValidator_ravo_77_2016* validator);

}  // namespace ravo_77_2016
