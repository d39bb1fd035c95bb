#pragma once

// The host's tax-number service, second argument of processing. Slot numbers
// are the host's.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ravo::plugin2::iface {

// The layout of the display form of a tax number for one Bundeslandnummer.
class IHostFormatting {
public:
    virtual ~IHostFormatting() = default;            // 0
    virtual std::uint32_t number1() const = 0;       // 1: digits of the district part
    virtual std::uint32_t number2() const = 0;       // 2: tax-office digits shown
    virtual std::uint32_t number3() const = 0;       // 3: third number of the layout
    virtual std::uint32_t number4() const = 0;       // 4: digits of the distinguishing number
    virtual void text1(std::string& out) const = 0;  // 5: text before the tax-office part
    virtual void text2(std::string& out) const = 0;  // 6: text after the tax-office part
    virtual void text3(std::string& out) const = 0;  // 7: text after the district part
    virtual void text4(std::string& out) const = 0;  // 8: text after the distinguishing number
};

// A check-digit method definition.
class IHostCheckDigitMethod {
public:
    virtual ~IHostCheckDigitMethod() = default;              // 0
    virtual std::string name() const = 0;                    // 1
    virtual std::vector<std::int32_t> weights() const = 0;   // 2: factors
    virtual std::vector<std::int32_t> summands() const = 0;  // 3
};

class ITaxNumberService {
public:
    virtual ~ITaxNumberService() = default;                                                          // 0
    virtual std::uint32_t printTaxNumber(const std::string& taxNumber, std::string& printText) = 0;  // 1
    // Whether the four-digit tax office exists.
    virtual bool isTaxOfficeKnown(std::int32_t federalTaxOfficeNumber) = 0;  // 13
    // The Land code of a two-digit Land number (9 for Bavaria), written into
    // result (empty when unknown).
    virtual void getLandCode(std::int32_t landNumber, std::string& result) = 0;  // 15
    // The layout for a Bundeslandnummer; the caller owns the record.
    virtual std::unique_ptr<IHostFormatting> getFormatting(std::int32_t bundeslandnummer) = 0;  // 17
    // The check-digit method for a Bundeslandnummer, tax office (-1 when not
    // known to the caller) and district; the caller owns the record.
    virtual std::unique_ptr<IHostCheckDigitMethod> getCheckDigitMethod(std::int32_t bundeslandnummer,
                                                                       std::int32_t taxOfficeNumber,
                                                                       std::int32_t district) = 0;  // 18
    // The tax-number definitions of a Bundeslandnummer: pairs whose first
    // text is a negative pattern.
    virtual std::vector<std::pair<std::string, std::string>> getPairList(std::int32_t bundeslandnummer) = 0;  // 19
    // Whether the Land code is known, taken as given.
    virtual bool isLandCodeKnown(const std::string& landCode) = 0;  // 20
    virtual std::set<std::string> getWordsToAvoid() = 0;            // 21
    // Whether the host admits the four-digit tax office where the module's
    // own set of tax offices does not hold it.
    virtual bool answerPassedOn(std::int32_t taxOfficeNumber) = 0;  // 25
};

}  // namespace ravo::plugin2::iface
