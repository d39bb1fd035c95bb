/*
 * Builds the one table from country prefix to validator and answers lookups in it. The constructor
 * fills the map once, instance() hands out the single constant registry, and find() lends pointers
 * that the registry keeps owning. A second German validator with a different leading-zero rule
 * stays outside the map, so a lookup cannot reach it.
 */
#include "rules-runtime/verify/UstIdNrValidators.h"

#include <utility>

namespace kavrelrules_54_0 {

UstIdNrValidatorRegistry::UstIdNrValidatorRegistry() {
    // The key is given apart from the validator's own countryCode(), so the two must be kept equal
    // by hand; a repeated key would replace the earlier validator.
    const auto put = [this](const char* code, std::unique_ptr<IUstIdNrValidator> validator) {
        validators_[code] = std::move(validator);
    };
    put("AT", std::make_unique<AustriaValidator>());
    put("BE", std::make_unique<BelgienValidator>());
    // BritannienValidator keeps the bare pointer, so its code must outlive the registry, as a
    // string literal does.
    put("GB", std::make_unique<BritannienValidator>("GB"));
    put("BG", std::make_unique<BulgarienValidator>());
    put("DK", std::make_unique<DaenemarkValidator>());
    put("DE", std::make_unique<DeutschlandValidator>(false));
    put("EE", std::make_unique<EstlandValidator>());
    put("FI", std::make_unique<FinnlandValidator>());
    put("FR", std::make_unique<FrankreichValidator>());
    put("EL", std::make_unique<GriechenlandValidator>());
    put("IE", std::make_unique<IrlandValidator>());
    put("IT", std::make_unique<ItalienValidator>());
    put("HR", std::make_unique<KroatienValidator>());
    put("LV", std::make_unique<LettlandValidator>());
    put("LT", std::make_unique<LitauenValidator>());
    put("LU", std::make_unique<LuxemburgValidator>());
    put("MT", std::make_unique<MaltaValidator>());
    put("NL", std::make_unique<NiederlandeValidator>());
    put("XI", std::make_unique<BritannienValidator>("XI"));
    put("PL", std::make_unique<PolenValidator>());
    put("PT", std::make_unique<PortugalValidator>());
    put("RO", std::make_unique<RumaenienValidator>());
    put("SE", std::make_unique<SchwedenValidator>());
    put("SK", std::make_unique<SlowakeiValidator>());
    put("SI", std::make_unique<SlowenienValidator>());
    put("ES", std::make_unique<SpanienValidator>());
    put("CZ", std::make_unique<TschechienValidator>());
    put("HU", std::make_unique<UngarnValidator>());
    put("CY", std::make_unique<ZypernValidator>());
    germanValidator_ = std::make_unique<DeutschlandValidator>(true);
}

const UstIdNrValidatorRegistry& UstIdNrValidatorRegistry::instance() {
    // A function-local static is initialised once even when several threads make the first call
    // together.
    static const UstIdNrValidatorRegistry registry;
    return registry;
}

const IUstIdNrValidator* UstIdNrValidatorRegistry::find(const std::string& code) const {
    const auto it = validators_.find(code);
    return it == validators_.end() ? nullptr : it->second.get();
}

}  // namespace kavrelrules_54_0
