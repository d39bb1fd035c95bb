#pragma once

// The stand-in host's request, processing object, error collector,
// tax-number service and the host objects of a print request (print
// settings with their transfer record, tax-number converter). They answer
// from the active host profile and keep what the module hands them, so that
// tests and the command-line host can show it.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ravo/host/BlockList.h"
#include "ravo/host/FindingValues.h"
#include "ravo/plugin2/iface/HostExport.h"
#include "ravo/plugin2/iface/IErrorCollector.h"
#include "ravo/plugin2/iface/IRequest.h"
#include "ravo/plugin2/iface/ITaxNumberService.h"
#include "ravo/print2/RequestObjects.h"

namespace ravo::host {

class RAVO_HOST_API ProcedureRecord : public plugin2::iface::IProcedureRecord {
public:
    std::string getName() const override;
    void setReceiverKind(const std::string& kind) override;
    void setReceiverText(const std::string& text) override;
    std::optional<std::string> receiverKind, receiverText;
};

class RAVO_HOST_API TransferData : public plugin2::iface::ITransferData {
public:
    std::string getProducerId() const override;
    std::string getProcedure() const override;
    bool isAuthenticated() const override;
};

class RAVO_HOST_API ProcessingObject : public plugin2::iface::IProcessingObject {
public:
    plugin2::iface::IProcedureRecord* getProcedureRecord() override;
    plugin2::iface::ITransferData* getTransferData() override;
    bool isAllRules() const override;
    bool isPrintWanted() const override;
    bool isReleased() const override;
    bool isRuleKindChoice() const override;
    bool isReleaseDateCheck() const override;
    std::string getPdfTarget() const override;
    bool isNoFileWrite() const override;
    bool isTestCase() const override;

    ProcedureRecord procedure;
    TransferData transfer;
};

// The transfer record of the print settings. Signed, shipping kind and
// producer id are what the request's transfer data answer: the flag
// "authenticated", the texts "procedure" and "producerId". The test mark is
// the text "testMark" when the flag "testCase" makes the case a test case
// (the processing object's isTestCase), and empty for a real case, so that
// the print and the processing agree on it. Hash code, transmission time
// ("YYYYMMDDhhmmss") and the text of the PDF name are the texts "hashCode",
// "transmissionTime" and "pdfNameText" (empty when the profile has none).
class RAVO_HOST_API TransferRecord : public print2::ITransferRecord {
public:
    bool isSigned() const override;
    std::string getShippingKind() const override;
    std::string getTestMark() const override;
    std::string getProducerId() const override;
    std::string getHashCode() const override;
    std::string getTransmissionTime() const override;
    std::string getPdfNameText() const override;
};

// The print settings of a request: the PDF file pattern is the text
// "pdfTarget", the same name the processing object gives for its PDF target,
// so that the request's check of the print file and the print see one name.
// While the flag "noFileWrite" is set (the processing object's
// isNoFileWrite), printing writes no file: the settings then hand out a PDF
// target, memoryTarget, into which the host's PDF creator renders the
// document instead (and the module names the document by its ticket alone);
// otherwise the target is null and every PDF is written under the name the
// pattern makes. The preview flag is the flag "preview" (false: a live
// print), the footer the text "footerText".
class RAVO_HOST_API PrintSettings : public print2::IPrintSettings {
public:
    std::string getPdfFilePattern() const override;
    const std::string* getPdfTarget() const override;
    bool isPreview() const override;
    std::string getFooterText() const override;
    const print2::ITransferRecord& getTransferRecord() const override;

    TransferRecord record;
    // The PDF target while the flag "noFileWrite" is set: the bytes of the
    // document printed into it.
    std::string memoryTarget;
};

class RAVO_HOST_API Request : public plugin2::iface::IRequest {
public:
    explicit Request(std::string inputXml);
    const std::string& getInputXml() const override;
    plugin2::iface::IProcessingObject* getProcessingObject() override;
    plugin2::iface::INutzdaten* getNutzdaten() override;
    void setNutzdaten(std::unique_ptr<plugin2::iface::INutzdaten> list) override;
    void setDataPartSpan(std::int64_t start, std::int64_t length) override;
    void setWrittenDataBlock(const std::string& xml) override;
    print2::IPrintSettings* getPrintSettings() override;

    std::string inputXml;
    ProcessingObject processing;
    PrintSettings printSettings;
    std::unique_ptr<plugin2::iface::INutzdaten> nutzdaten;
    std::optional<std::pair<std::int64_t, std::int64_t>> dataPartSpan;
    std::optional<std::string> writtenDataBlock;
};

// One error or hint record; a value the module did not set stays empty.
// Records made on the heap (as newRecord makes them, one per finding) reuse
// the memory of the thread's last ones that went away.
class RAVO_HOST_API ErrorRecord : public plugin2::iface::IErrorRecord {
public:
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;

    std::string getErrorId() const override;
    void setTicket(const std::string& v) override;
    void setFieldName(const std::string& v) override;
    void setLastIndex(const std::string& v) override;
    void setFirstIndex(const std::string& v) override;
    void setFormLine(const std::string& v) override;
    void setContext(const plugin2::iface::TextPairs& v) override;
    void setUsb(const std::string& v) override;
    void setPrivateNumber(const std::string& v) override;
    void setRuleName(const std::string& v) override;
    void setErrorId(const std::string& v) override;
    void setText(const std::string& v) override;

    // The values set, read by name: "ticket", "field", "lastIndex",
    // "firstIndex", "formLine", "usb", "privateNumber", "ruleName", "errorId",
    // "text" (kept in one text, see FindingValues.h).
    FindingValues values;
    std::optional<plugin2::iface::TextPairs> context;
};

// A finding the collector keeps. Its record's values lie in the collector's
// store: a copy or move of a finding (or of its record) makes its own, but a
// move or swap of the whole list away from its collector does not, so the
// findings outlive their collector only as copies.
struct RAVO_HOST_API Finding {
    std::string kind;  // "error" or "hint"
    ErrorRecord record;
};

class RAVO_HOST_API ErrorCollector : public plugin2::iface::IErrorCollector {
public:
    void newRecord(std::unique_ptr<plugin2::iface::IErrorRecord>& record) override;
    void addNumberedFinding(const std::string& ticket, std::int32_t id) override;
    void addDetailedFinding(const plugin2::iface::DetailedFinding& finding) override;
    void addError(const plugin2::iface::IErrorRecord& record) override;
    void addHint(const plugin2::iface::IErrorRecord& record) override;
    void setTeleNummer(const std::string& teleNummer, const std::string& ticket) override;
    void setOrderKey(const std::string& orderKey, const std::string& ticket) override;
    std::uint32_t getErrorCount() const override;

    BlockList<Finding> findings;  // no copy of the earlier ones as it grows
    std::vector<std::pair<std::string, std::int32_t>> numberedFindings;
    std::vector<plugin2::iface::DetailedFinding> detailedFindings;
    std::map<std::string, std::string> teleNummern;  // by ticket
    std::map<std::string, std::string> orderKeys;    // by ticket

private:
    void keep(const std::string& kind, const ErrorRecord& record);

    FindingTextStore texts_;  // the kept findings' values
};

// Answers from the active profile: known tax offices ("taxOffices"), Land
// codes ("laender", "landCodes"), admitted tax offices, the layouts,
// check-digit methods and negative patterns by Bundeslandnummer (a
// Bundeslandnummer without them gets empty records and an empty list) and
// the words to avoid. A tax office's own method ("taxOfficeCheckDigitMethods")
// comes before its Land's. Reference data that leave a Land's tax numbers
// uncheckable (no method, a factor list that is not 12 long, a negative
// pattern that does not compile) are noted, in words for the user, in
// referenceDataGaps().
class RAVO_HOST_API TaxNumberService : public plugin2::iface::ITaxNumberService {
public:
    // Status codes of printTaxNumber.
    static constexpr std::uint32_t kInvalidTaxNumber = 610001034;  // RAVO_GLOBAL_STEUERNUMMER_UNGUELTIG
    static constexpr std::uint32_t kWrongLength = 610001035;       // RAVO_GLOBAL_STEUERNUMMER_FALSCHE_LAENGE
    static constexpr std::uint32_t kNotNumeric = 610001036;        // RAVO_GLOBAL_STEUERNUMMER_NICHT_NUMERISCH
    static constexpr std::uint32_t kNoLayout = 610001037;          // RAVO_GLOBAL_LANDESNUMMER_UNBEKANNT

    // The print form of a tax number in its internal form (13 digits: the
    // four-digit tax office, "0", district and distinguishing number, check
    // digit) by the layout of its Bundeslandnummer: text before the tax
    // office, its last taxOfficeDigits digits, text after it, the district
    // (districtDigits), text after it, the distinguishing number
    // (distinguishingDigits), text after it, the check digit. With the
    // default layout of 91, 9181081508155 prints as 181/815/08155. Answers 0,
    // or one of the codes above (printText is then left as it is): not 13
    // characters, not digits, no "0" at the fifth place or a layout whose
    // digits do not fit, no layout for the Bundeslandnummer.
    std::uint32_t printTaxNumber(const std::string& taxNumber, std::string& printText) override;
    bool isTaxOfficeKnown(std::int32_t federalTaxOfficeNumber) override;
    // The profile's "laender" key of the number: two digits ("09" for 9).
    void getLandCode(std::int32_t landNumber, std::string& result) override;
    std::unique_ptr<plugin2::iface::IHostFormatting> getFormatting(std::int32_t bundeslandnummer) override;
    std::unique_ptr<plugin2::iface::IHostCheckDigitMethod> getCheckDigitMethod(std::int32_t bundeslandnummer,
                                                                               std::int32_t taxOfficeNumber,
                                                                               std::int32_t district) override;
    std::vector<std::pair<std::string, std::string>> getPairList(std::int32_t bundeslandnummer) override;
    bool isLandCodeKnown(const std::string& landCode) override;
    std::set<std::string> getWordsToAvoid() override;
    bool answerPassedOn(std::int32_t taxOfficeNumber) override;

    // The gaps noted so far, each once, in the order met.
    std::vector<std::string> referenceDataGaps() const;

private:
    void noteGap(const std::string& gap);

    mutable std::mutex gapsMutex_;
    std::vector<std::string> gaps_;
};

// The tax-number converter of a print request. A tax number prints as the
// tax-number service prints it (printTaxNumber, with the service's reference
// data); the names of a tax office are the profile's "taxOfficeNames" of its
// four-digit number: the first two texts, and with the address asked for
// the address lines too (texts not given are empty). The stand-in holds no
// reference data of unit-value file references: that conversion answers
// kNotSupported and leaves its output empty.
class RAVO_HOST_API TaxNumberConverter : public print2::ITaxNumberConverter {
public:
    static constexpr std::uint32_t kUnknownTaxOffice = 610001038;  // RAVO_GLOBAL_BUFANR_UNBEKANNT
    static constexpr std::uint32_t kNotSupported = 610001863;      // RAVO_GLOBAL_FUNKTION_NICHT_UNTERSTUETZT

    explicit TaxNumberConverter(plugin2::iface::ITaxNumberService& service);

    std::uint32_t convertTaxNumber(const std::string& taxNumber, std::string& printForm) override;
    std::uint32_t getTaxOfficeNames(const std::string& number, std::string& name1, std::string& name2,
                                    std::string& name3, std::string& name4, std::string& name5,
                                    bool withAddress) override;
    std::uint32_t convertToBescheidEWAz(const std::string& value, std::string& out) override;

private:
    plugin2::iface::ITaxNumberService& service_;
};

}  // namespace ravo::host
