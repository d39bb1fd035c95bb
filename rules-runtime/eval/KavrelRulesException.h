#pragma once

// The rules runtime's own exceptions. Both derive from std::runtime_error, so
// a rule that meets one reports it as its evaluation error. Besides the
// message they carry the application name, the application version and the
// data type of the metadata that raised them.

#include <stdexcept>
#include <string>

namespace kavrelrules_54_0 {

class IMetaDataValidierung;

class KavrelRulesException : public std::runtime_error {
public:
    KavrelRulesException(std::string anwendung, std::string appVersion, std::string datenart,
                         const std::string& message);
    KavrelRulesException(const KavrelRulesException&) = default;
    KavrelRulesException& operator=(const KavrelRulesException&) = default;
    ~KavrelRulesException() override;

    // The message as a text.
    virtual std::string getMessage() const { return what(); }

    const std::string& getAnwendung() const noexcept { return anwendung_; }
    const std::string& getAppVersion() const noexcept { return appVersion_; }
    const std::string& getDatenart() const noexcept { return datenart_; }

private:
    std::string anwendung_;
    std::string appVersion_;
    std::string datenart_;
};

class ValidatorException : public KavrelRulesException {
public:
    ValidatorException(std::string anwendung, std::string appVersion, std::string datenart, const std::string& message);
    ValidatorException(const ValidatorException&) = default;
    ValidatorException& operator=(const ValidatorException&) = default;
    ~ValidatorException() override;
};

// A ValidatorException with the message and the three texts of the metadata;
// a text the metadata holds none of (an application version that is not
// given) stays empty, so that the exception is always the one raised.
[[noreturn]] void throwValidatorException(const IMetaDataValidierung& metadata, const std::string& message);

}  // namespace kavrelrules_54_0
