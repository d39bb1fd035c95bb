#pragma once

// The host objects of a print request: the print settings object with its
// transfer record, the tax-number converter and the PDF creator. The print
// data of a block hands the first two to the print classes; the module calls
// the PDF creator once per data block. Status results: 0 is success.

#include <cstdint>
#include <map>
#include <string>

namespace ravo::plugin2::iface {
class IPrintDaten;
class IRequest;
}  // namespace ravo::plugin2::iface

namespace ravo::print2 {

class ObjectFactory;

// The record of the transmission of the tax case.
class ITransferRecord {
public:
    virtual ~ITransferRecord() = default;                           // 0
    [[nodiscard]] virtual bool isSigned() const = 0;                // 1
    [[nodiscard]] virtual std::string getShippingKind() const = 0;  // 2 (Versandart)
    [[nodiscard]] virtual std::string getTestMark() const = 0;      // 3 (Testmerker)
    [[nodiscard]] virtual std::string getProducerId() const = 0;    // 4
    [[nodiscard]] virtual std::string getHashCode() const = 0;      // 5
    // 6: "YYYYMMDDhhmmss", or empty when not transmitted.
    [[nodiscard]] virtual std::string getTransmissionTime() const = 0;
    // 7: the text that goes between period and ids in the PDF name.
    [[nodiscard]] virtual std::string getPdfNameText() const = 0;
};

class IPrintSettings {
public:
    virtual ~IPrintSettings() = default;                              // 0
    [[nodiscard]] virtual std::string getPdfFilePattern() const = 0;  // 1
    // 2: the PDF target, or null when none is given.
    [[nodiscard]] virtual const std::string* getPdfTarget() const = 0;
    [[nodiscard]] virtual bool isPreview() const = 0;                            // 3
    [[nodiscard]] virtual std::string getFooterText() const = 0;                 // 4
    [[nodiscard]] virtual const ITransferRecord& getTransferRecord() const = 0;  // 5
};

class ITaxNumberConverter {
public:
    virtual ~ITaxNumberConverter() = default;  // 0
    // 1: a tax number in its internal form to its print form.
    [[nodiscard]] virtual std::uint32_t convertTaxNumber(const std::string& taxNumber, std::string& printForm) = 0;
    // 2: the names of a tax office by its number; the flag asks for the
    // address lines as well (false: names only).
    [[nodiscard]] virtual std::uint32_t getTaxOfficeNames(const std::string& number, std::string& name1,
                                                          std::string& name2, std::string& name3, std::string& name4,
                                                          std::string& name5, bool withAddress) = 0;
    // 3: a file reference of a unit value in the form of the assessment notice.
    [[nodiscard]] virtual std::uint32_t convertToBescheidEWAz(const std::string& value, std::string& out) = 0;
};

class IPdfCreator {
public:
    virtual ~IPdfCreator() = default;  // 0
    // 1: renders the document of one data block with the page description.
    [[nodiscard]] virtual std::uint32_t createPdf(plugin2::iface::IRequest* request,
                                                  plugin2::iface::IPrintDaten* printData, ObjectFactory* factory,
                                                  const std::map<std::string, std::string>& pluginProperties,
                                                  const std::string& pageDescription, bool multipleBlocks, int reserved,
                                                  bool last) = 0;
};

}  // namespace ravo::print2
