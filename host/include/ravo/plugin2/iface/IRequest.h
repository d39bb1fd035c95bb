#pragma once

// The request of the data-processing service and the host objects reached
// through it. Slot numbers in the comments are the host's; only the order of
// the operations is kept here.

#include <cstdint>
#include <memory>
#include <string>

namespace ravo::print2 {
class IPrintSettings;
}

namespace ravo::plugin2::iface {

// The module's block list as the host holds it (implemented by the module).
// Slot order: 0 destructor, 1 describe.
class INutzdaten {
public:
    virtual ~INutzdaten() = default;  // 0
    // 1: writes a dump of the list to the host logger. This body writes
    // nothing; the module's list replaces it.
    virtual void describe() const {}
};

class IProcedureRecord {
public:
    virtual ~IProcedureRecord() = default;                      // 0
    virtual std::string getName() const = 0;                    // 2
    virtual void setReceiverKind(const std::string& kind) = 0;  // 26
    virtual void setReceiverText(const std::string& text) = 0;  // 27
};

class ITransferData {
public:
    virtual ~ITransferData() = default;             // 0
    virtual std::string getProducerId() const = 0;  // 7
    virtual std::string getProcedure() const = 0;   // 13 ("send-NoSig", ...)
    virtual bool isAuthenticated() const = 0;       // 17
};

class IProcessingObject {
public:
    virtual ~IProcessingObject() = default;              // 0
    virtual IProcedureRecord* getProcedureRecord() = 0;  // 3
    virtual ITransferData* getTransferData() = 0;        // 4
    virtual bool isAllRules() const = 0;                 // 5: all rules rather than hints only; order key wanted
    virtual bool isPrintWanted() const = 0;              // 6
    virtual bool isReleased() const = 0;                 // 7: release date reached
    virtual bool isRuleKindChoice() const = 0;           // 10: false means error rules only
    virtual bool isReleaseDateCheck() const = 0;         // 12
    virtual std::string getPdfTarget() const = 0;        // 23
    virtual bool isNoFileWrite() const = 0;              // 25
    virtual bool isTestCase() const = 0;                 // 39
};

class IRequest {
public:
    virtual ~IRequest() = default;  // 0
    // 1: the host keeps the text; the reference stays valid while the request lives.
    virtual const std::string& getInputXml() const = 0;
    virtual IProcessingObject* getProcessingObject() = 0;                       // 5
    virtual INutzdaten* getNutzdaten() = 0;                                     // 7: may be null
    virtual void setNutzdaten(std::unique_ptr<INutzdaten> list) = 0;            // 9: the host takes it over
    virtual void setDataPartSpan(std::int64_t start, std::int64_t length) = 0;  // 12
    virtual void setWrittenDataBlock(const std::string& xml) = 0;               // 13
    // The print settings of the request (PDF file pattern and target,
    // preview, footer, transfer record); null when it has none.
    virtual print2::IPrintSettings* getPrintSettings() = 0;
};

}  // namespace ravo::plugin2::iface
