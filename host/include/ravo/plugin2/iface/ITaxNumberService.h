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

class IHostFormatting {
public:
    virtual ~IHostFormatting() = default;  // 0
    virtual std::uint32_t number1() const = 0;  // 1
    virtual std::uint32_t number2() const = 0;  // 2
    virtual std::uint32_t number3() const = 0;  // 3
    virtual std::uint32_t number4() const = 0;  // 4
    virtual void text1(std::string& out) const = 0;  // 5
    virtual void text2(std::string& out) const = 0;  // 6
    virtual void text3(std::string& out) const = 0;  // 7
    virtual void text4(std::string& out) const = 0;  // 8
};

class IHostCheckDigitMethod {
public:
    virtual ~IHostCheckDigitMethod() = default;                  // 0
    virtual std::string name() const = 0;                        // 1
    virtual std::vector<std::int32_t> weights() const = 0;       // 2
    virtual std::vector<std::int32_t> summands() const = 0;      // 3
};

class ITaxNumberService {
public:
    virtual ~ITaxNumberService() = default;                                                          // 0
    virtual std::uint32_t printTaxNumber(const std::string& taxNumber, std::string& printText) = 0;  // 1
    virtual bool isTaxOfficeKnown(std::int32_t federalTaxOfficeNumber) = 0;                         // 13
    virtual std::string getLandCode(const std::string& landNumber, std::string& result) = 0;        // 15
    virtual std::unique_ptr<IHostFormatting> getFormatting(const std::string& key) = 0;             // 17
    virtual std::unique_ptr<IHostCheckDigitMethod> getCheckDigitMethod(const std::string& a, const std::string& b,
                                                                       const std::string& c) = 0;  // 18
    virtual std::vector<std::pair<std::string, std::string>> getPairList(std::uint32_t id) = 0;    // 19
    virtual bool isLandCodeKnown(const std::string& landCode) = 0;                                  // 20
    virtual std::set<std::string> getWordsToAvoid() = 0;                                            // 21
    virtual bool answerPassedOn(const std::string& question) = 0;                                   // 25
};

}  // namespace ravo::plugin2::iface
