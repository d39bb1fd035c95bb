#pragma once

// The country validators of VAT identification numbers, one class per country
// of the registry, and the process-wide registry that holds them by their
// two-letter prefix. A validator's isValid takes the national part (the number
// without its prefix) and answers for any text, never throwing.

#include <map>
#include <memory>
#include <string>

namespace kavrelrules_54_0 {

class IUstIdNrValidator {
public:
    virtual ~IUstIdNrValidator() = default;
    // Whether the national part is a valid number of the country.
    virtual bool isValid(const std::string& nationalPart) const = 0;
    // The code under which the registry holds the validator.
    virtual std::string countryCode() const = 0;

protected:
    IUstIdNrValidator() = default;
    IUstIdNrValidator(const IUstIdNrValidator&) = default;
    IUstIdNrValidator& operator=(const IUstIdNrValidator&) = default;
};

// The second base of every country validator.
class UstIdNrValidatorBase {
public:
    virtual ~UstIdNrValidatorBase() = default;

protected:
    UstIdNrValidatorBase() = default;
    UstIdNrValidatorBase(const UstIdNrValidatorBase&) = default;
    UstIdNrValidatorBase& operator=(const UstIdNrValidatorBase&) = default;
};

// "AT"
class AustriaValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool isValid(const std::string& nationalPart) const override;
    std::string countryCode() const override { return "AT"; }
};

// "BE"
class BelgienValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool isValid(const std::string& nationalPart) const override;
    std::string countryCode() const override { return "BE"; }
};

// "BG"
class BulgarienValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool isValid(const std::string& nationalPart) const override;
    std::string countryCode() const override { return "BG"; }
};

// "DK"
class DaenemarkValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool isValid(const std::string& nationalPart) const override;
    std::string countryCode() const override { return "DK"; }
};

// "EE"
class EstlandValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool isValid(const std::string& nationalPart) const override;
    std::string countryCode() const override { return "EE"; }
};

// "FI"
class FinnlandValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool isValid(const std::string& nationalPart) const override;
    std::string countryCode() const override { return "FI"; }
};

// "FR"
class FrankreichValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool isValid(const std::string& nationalPart) const override;
    std::string countryCode() const override { return "FR"; }
};

// "EL"
class GriechenlandValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool isValid(const std::string& nationalPart) const override;
    std::string countryCode() const override { return "EL"; }
};

// "IE"
class IrlandValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool isValid(const std::string& nationalPart) const override;
    std::string countryCode() const override { return "IE"; }
};

// "IT"
class ItalienValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool isValid(const std::string& nationalPart) const override;
    std::string countryCode() const override { return "IT"; }
};

// "HR"
class KroatienValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool isValid(const std::string& nationalPart) const override;
    std::string countryCode() const override { return "HR"; }
};

// "LV"
class LettlandValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool isValid(const std::string& nationalPart) const override;
    std::string countryCode() const override { return "LV"; }
};

// "LT"
class LitauenValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool isValid(const std::string& nationalPart) const override;
    std::string countryCode() const override { return "LT"; }
};

// "LU"
class LuxemburgValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool isValid(const std::string& nationalPart) const override;
    std::string countryCode() const override { return "LU"; }
};

// "MT"
class MaltaValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool isValid(const std::string& nationalPart) const override;
    std::string countryCode() const override { return "MT"; }
};

// "NL"
class NiederlandeValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool isValid(const std::string& nationalPart) const override;
    std::string countryCode() const override { return "NL"; }
};

// "PL"
class PolenValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool isValid(const std::string& nationalPart) const override;
    std::string countryCode() const override { return "PL"; }
};

// "PT"
class PortugalValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool isValid(const std::string& nationalPart) const override;
    std::string countryCode() const override { return "PT"; }
};

// "RO"
class RumaenienValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool isValid(const std::string& nationalPart) const override;
    std::string countryCode() const override { return "RO"; }
};

// "SE"
class SchwedenValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool isValid(const std::string& nationalPart) const override;
    std::string countryCode() const override { return "SE"; }
};

// "SK"
class SlowakeiValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool isValid(const std::string& nationalPart) const override;
    std::string countryCode() const override { return "SK"; }
};

// "SI"
class SlowenienValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool isValid(const std::string& nationalPart) const override;
    std::string countryCode() const override { return "SI"; }
};

// "ES"
class SpanienValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool isValid(const std::string& nationalPart) const override;
    std::string countryCode() const override { return "ES"; }
};

// "CZ"
class TschechienValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool isValid(const std::string& nationalPart) const override;
    std::string countryCode() const override { return "CZ"; }
};

// "HU"
class UngarnValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool isValid(const std::string& nationalPart) const override;
    std::string countryCode() const override { return "HU"; }
};

// "CY"
class ZypernValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool isValid(const std::string& nationalPart) const override;
    std::string countryCode() const override { return "CY"; }
};

// "GB" and "XI": one class serves both codes.
class BritannienValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    explicit BritannienValidator(const char* code) : code(code) {}
    bool isValid(const std::string& nationalPart) const override;
    std::string countryCode() const override { return code; }

private:
    const char* code;
};

// "DE". Without allowLeadingZero a number beginning with 0 is refused.
class DeutschlandValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    explicit DeutschlandValidator(bool allowLeadingZero) : allowLeadingZero(allowLeadingZero) {}
    bool isValid(const std::string& nationalPart) const override;
    std::string countryCode() const override { return "DE"; }

private:
    bool allowLeadingZero;
};

// The validators by prefix (29 codes; Greece under "EL"), and a German
// validator that accepts a leading zero, held apart from the map. Built on
// first use, unchanged afterwards; the pointers it hands out stay valid until
// the process ends.
class UstIdNrValidatorRegistry {
public:
    static const UstIdNrValidatorRegistry& instance();

    // The validator under exactly that code; null when there is none.
    const IUstIdNrValidator* find(const std::string& code) const;
    const DeutschlandValidator* germanValidator() const { return germanValidator_.get(); }
    const std::map<std::string, std::unique_ptr<IUstIdNrValidator>>& validators() const { return validators_; }

    UstIdNrValidatorRegistry(const UstIdNrValidatorRegistry&) = delete;
    UstIdNrValidatorRegistry& operator=(const UstIdNrValidatorRegistry&) = delete;

private:
    UstIdNrValidatorRegistry();

    std::map<std::string, std::unique_ptr<IUstIdNrValidator>> validators_;
    std::unique_ptr<DeutschlandValidator> germanValidator_;
};

}  // namespace kavrelrules_54_0
