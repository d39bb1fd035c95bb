/*
 * Carries findings from the module to the host in three forms. A number with a ticket goes to
 * addNumberedFinding, a filled DetailedFinding to addDetailedFinding, and a record obtained from
 * newRecord is filled through its setters and then passed to addError or addHint. The collector
 * also takes two further values per ticket and answers a count of errors.
 */
#pragma once

// Where the module reports findings. Slot numbers are the host's.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ravo::plugin2::iface {

using TextPairs = std::vector<std::pair<std::string, std::string>>;

// The numbers at the line ends have gaps, so they are not positions in this declaration. Virtual
// calls go by declaration order, and moving a method breaks a host and a module built apart.
class IErrorRecord {
public:
    virtual ~IErrorRecord() = default;                        // 0
    virtual std::string getErrorId() const = 0;               // 10
    virtual void setTicket(const std::string& v) = 0;         // 12
    virtual void setFieldName(const std::string& v) = 0;      // 13
    virtual void setLastIndex(const std::string& v) = 0;      // 14
    virtual void setFirstIndex(const std::string& v) = 0;     // 15
    virtual void setFormLine(const std::string& v) = 0;       // 16
    virtual void setContext(const TextPairs& v) = 0;          // 17
    virtual void setUsb(const std::string& v) = 0;            // 18
    virtual void setPrivateNumber(const std::string& v) = 0;  // 19
    virtual void setRuleName(const std::string& v) = 0;       // 20
    virtual void setErrorId(const std::string& v) = 0;        // 21
    virtual void setText(const std::string& v) = 0;           // 22
};

// The eleven values of a detailed finding, in the host's order.
struct DetailedFinding {
    std::string ticket;
    std::string fieldName;
    // Last index before first: both are strings, so a swapped positional initialiser still
    // compiles.
    std::string lastIndex;
    std::string firstIndex;
    std::string furtherText;
    TextPairs pairs;
    std::string fieldValue;
    std::string privateNumber;
    std::string checkKind;
    std::string findingCode;
    std::string message;
};

class IErrorCollector {
public:
    virtual ~IErrorCollector() = default;                                                      // owned by the host
    virtual void newRecord(std::unique_ptr<IErrorRecord>& record) = 0;                         // 0: a new, empty record
    virtual void addNumberedFinding(const std::string& ticket, std::int32_t id) = 0;           // 3
    virtual void addDetailedFinding(const DetailedFinding& finding) = 0;                       // 5
    // The caller still owns the record, through the unique_ptr that newRecord filled. Through this
    // const reference only getErrorId can be called, because the setters are not const.
    virtual void addError(const IErrorRecord& record) = 0;                                     // 6
    virtual void addHint(const IErrorRecord& record) = 0;                                      // 9
    // The ticket comes second here but first in addNumberedFinding; swapped strings would still
    // compile.
    virtual void setTeleNummer(const std::string& teleNummer, const std::string& ticket) = 0;  // 12
    virtual void setOrderKey(const std::string& orderKey, const std::string& ticket) = 0;      // 13
    virtual std::uint32_t getErrorCount() const = 0;                                           // 17
};

}  // namespace ravo::plugin2::iface
