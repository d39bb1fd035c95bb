#pragma once

// The interface of the verifiers of the predefined field types (tax numbers,
// IBAN, dates, e-mail addresses and the like) and the result of their
// conversions between the form a user types and the stored form. Each
// predefined type has exactly one verifier, a process-wide singleton reached
// through verifierForType (VerifierFactory.h).

#include <string>
#include <utility>

#include "rules-runtime/values/DefdatenInterfaces.h"

namespace kavrelrules_54_0 {

// The result of a conversion: the converted text (a copy of the input when
// nothing was converted) and a message that says why the conversion failed.
// An empty message and the message "null" both mean success.
struct VordefiniertConvertResult {
    std::string value;
    std::string message;

    VordefiniertConvertResult(std::string convertedValue, const char* failureMessage)
        : value(std::move(convertedValue)), message(failureMessage != nullptr ? failureMessage : "") {}
    VordefiniertConvertResult(std::string convertedValue, std::string failureMessage)
        : value(std::move(convertedValue)), message(std::move(failureMessage)) {}

    // The message is empty or "null".
    bool isSuccess() const noexcept { return message.empty() || message == "null"; }

    // The value as given, with an empty message: the answer of the verifiers
    // that convert nothing.
    static VordefiniertConvertResult unchanged(const std::string& value) { return {value, ""}; }
};

// The verifier of one predefined field type. The reference data is the host's
// tax-office data; it is never owned and may be null for verifiers that do not
// read it. All operations are reentrant.
class IFeldtypVordefiniert {
public:
    virtual ~IFeldtypVordefiniert() = default;

    // The error id of the value: 0 when it is valid.
    virtual int check(const std::string& value, const IDefdatenSteuernummer* referenceData) const = 0;
    // Display form to stored form.
    virtual VordefiniertConvertResult convert(const std::string& value,
                                              const IDefdatenSteuernummer* referenceData) const = 0;
    // Stored form to display form.
    virtual VordefiniertConvertResult convertForOutput(const std::string& value,
                                                       const IDefdatenSteuernummer* referenceData) const = 0;

protected:
    IFeldtypVordefiniert() = default;
    IFeldtypVordefiniert(const IFeldtypVordefiniert&) = default;
    IFeldtypVordefiniert& operator=(const IFeldtypVordefiniert&) = default;
};

}  // namespace kavrelrules_54_0
