/*
 * Plays the host towards a module: it serves the request, the print settings, the finding records
 * and the tax-number service from the active profile. Values are looked up anew at each call, so a
 * profile set in between counts from the next call on. Interface calls on request, collector and
 * tax-number service are recorded before they are answered; those on the transfer record, the
 * print settings and a single finding are not. A finding goes from newRecord through its setters
 * to addError or addHint, which copy it into the collector. Gaps in the reference data met on the
 * way are noted in the service under its own mutex.
 */
#include "ravo/host/HostRequest.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <typeinfo>
#include <utility>

#include "ravo/host/HostProfile.h"
#include "ravo/host/StandInHost.h"
#include "ravo/host/TaxReferenceGaps.h"

namespace ravo::host {
namespace {

// A flag the profile does not hold reads as false, and text() gives an empty text in the same
// case, so a profile need not name them all.
bool flag(const char* name) {
    const auto& f = activeProfile().flags;
    const auto it = f.find(name);
    return it != f.end() && it->second;
}

std::string text(const char* name) {
    const auto& t = activeProfile().texts;
    const auto it = t.find(name);
    return it == t.end() ? std::string() : it->second;
}

bool recordedFlag(const char* call, const char* name) {
    recordCall(call);
    return flag(name);
}

}  // namespace

std::string ProcedureRecord::getName() const {
    recordCall("ProcedureRecord.getName()");
    return text("procedureName");
}
void ProcedureRecord::setReceiverKind(const std::string& kind) {
    recordCall("ProcedureRecord.setReceiverKind(" + kind + ")");
    receiverKind = kind;
}
void ProcedureRecord::setReceiverText(const std::string& t) {
    recordCall("ProcedureRecord.setReceiverText(" + t + ")");
    receiverText = t;
}

std::string TransferData::getProducerId() const {
    recordCall("TransferData.getProducerId()");
    return text("producerId");
}
std::string TransferData::getProcedure() const {
    recordCall("TransferData.getProcedure()");
    return text("procedure");
}
bool TransferData::isAuthenticated() const { return recordedFlag("TransferData.isAuthenticated()", "authenticated"); }

// The pointer leads to a part of this object, which stays its owner: it is valid as long as the
// object lives, and the receiver must not delete it. getTransferData, Request::getProcessingObject
// and Request::getPrintSettings hand out theirs the same way.
plugin2::iface::IProcedureRecord* ProcessingObject::getProcedureRecord() {
    recordCall("ProcessingObject.getProcedureRecord()");
    return &procedure;
}
plugin2::iface::ITransferData* ProcessingObject::getTransferData() {
    recordCall("ProcessingObject.getTransferData()");
    return &transfer;
}
bool ProcessingObject::isAllRules() const { return recordedFlag("ProcessingObject.isAllRules()", "allRules"); }
bool ProcessingObject::isPrintWanted() const { return recordedFlag("ProcessingObject.isPrintWanted()", "printWanted"); }
bool ProcessingObject::isReleased() const { return recordedFlag("ProcessingObject.isReleased()", "released"); }
bool ProcessingObject::isRuleKindChoice() const {
    return recordedFlag("ProcessingObject.isRuleKindChoice()", "ruleKindChoice");
}
bool ProcessingObject::isReleaseDateCheck() const {
    return recordedFlag("ProcessingObject.isReleaseDateCheck()", "releaseDateCheck");
}
std::string ProcessingObject::getPdfTarget() const {
    recordCall("ProcessingObject.getPdfTarget()");
    return text("pdfTarget");
}
bool ProcessingObject::isNoFileWrite() const { return recordedFlag("ProcessingObject.isNoFileWrite()", "noFileWrite"); }
bool ProcessingObject::isTestCase() const { return recordedFlag("ProcessingObject.isTestCase()", "testCase"); }

Request::Request(std::string xml) : inputXml(std::move(xml)) {}
const std::string& Request::getInputXml() const {
    recordCall("Request.getInputXml()");
    return inputXml;
}
plugin2::iface::IProcessingObject* Request::getProcessingObject() {
    recordCall("Request.getProcessingObject()");
    return &processing;
}
// Null until setNutzdaten has handed over a list. The request stays the owner, and a later
// setNutzdaten destroys the list this pointer leads to.
plugin2::iface::INutzdaten* Request::getNutzdaten() {
    recordCall("Request.getNutzdaten()");
    return nutzdaten.get();
}
void Request::setNutzdaten(std::unique_ptr<plugin2::iface::INutzdaten> list) {
    recordCall("Request.setNutzdaten()");
    nutzdaten = std::move(list);
}
void Request::setDataPartSpan(std::int64_t start, std::int64_t length) {
    recordCall("Request.setDataPartSpan(" + std::to_string(start) + ", " + std::to_string(length) + ")");
    dataPartSpan = {start, length};
}
void Request::setWrittenDataBlock(const std::string& xml) {
    // The size stands in for the text here, which keeps whole data blocks out of the call record.
    recordCall("Request.setWrittenDataBlock(" + std::to_string(xml.size()) + " bytes)");
    writtenDataBlock = xml;
}

print2::IPrintSettings* Request::getPrintSettings() {
    recordCall("Request.getPrintSettings()");
    return &printSettings;
}

bool TransferRecord::isSigned() const { return flag("authenticated"); }
std::string TransferRecord::getShippingKind() const { return text("procedure"); }
// A mark in the profile shows for a test case alone; without the flag the answer is empty.
std::string TransferRecord::getTestMark() const { return flag("testCase") ? text("testMark") : std::string(); }
std::string TransferRecord::getProducerId() const { return text("producerId"); }
std::string TransferRecord::getHashCode() const { return text("hashCode"); }
std::string TransferRecord::getTransmissionTime() const { return text("transmissionTime"); }
std::string TransferRecord::getPdfNameText() const { return text("pdfNameText"); }

// Reads the same text as ProcessingObject::getPdfTarget, so changing "pdfTarget" in the profile
// changes both answers.
std::string PrintSettings::getPdfFilePattern() const { return text("pdfTarget"); }
// Null unless "noFileWrite" is set, so a caller has to test the pointer before using it.
const std::string* PrintSettings::getPdfTarget() const { return flag("noFileWrite") ? &memoryTarget : nullptr; }
bool PrintSettings::isPreview() const { return flag("preview"); }
std::string PrintSettings::getFooterText() const { return text("footerText"); }
const print2::ITransferRecord& PrintSettings::getTransferRecord() const { return record; }

namespace {

// The memory of records that went away, for the next ones of the thread: a
// check makes and drops a record per finding, one after the other. Plain
// data, so that reaching it costs one look-up of the thread's storage; what
// it keeps is freed when the thread ends, by an owner made on the thread the
// first time it keeps one.
struct RecordMemory {
    // The limit for one thread: a record deleted while eight blocks are kept gives its memory back
    // to the heap.
    static constexpr std::size_t kKept = 8;
    // Used as a stack: the places 0 to count - 1 hold free blocks, and the one kept last is handed
    // out first.
    void* free[kKept];
    std::size_t count;
    bool ownerMade;
};
// constinit makes the compiler insist on a constant initialiser; a member that had to be
// constructed at run time would bring back a check at each access, and does not compile here.
constinit thread_local RecordMemory recordMemory{{}, 0, false};

struct RecordMemoryOwner {
    ~RecordMemoryOwner() {
        while (recordMemory.count > 0) ::operator delete(recordMemory.free[--recordMemory.count]);
    }
};
thread_local RecordMemoryOwner recordMemoryOwner;

}  // namespace

// Every record on the heap has room for its values' texts right behind it,
// which newRecord lends them.
constexpr std::size_t kRecordRoom = 256;

void* ErrorRecord::operator new(std::size_t size) {
    RecordMemory& kept = recordMemory;
    // The size test keeps a derived class with more members away from the kept blocks, which would
    // be too small for it. A kept block still has its kRecordRoom bytes, since it was once
    // allocated by the line below.
    if (size == sizeof(ErrorRecord) && kept.count > 0) return kept.free[--kept.count];
    return ::operator new(size + kRecordRoom);
}

void ErrorRecord::operator delete(void* memory, std::size_t size) noexcept {
    if (memory == nullptr) return;
    RecordMemory& kept = recordMemory;
    // The counterpart of the test in operator new: a block enters the stack if it has the size of
    // a plain ErrorRecord and its room, so it can serve the next such record.
    if (size == sizeof(ErrorRecord) && kept.count < RecordMemory::kKept) {
        if (!kept.ownerMade) {
            // Naming the owner is what brings it into being on this thread and has its destructor
            // run at the thread's end. The statement does nothing else, but without it the kept
            // blocks would not be freed.
            static_cast<void>(&recordMemoryOwner);
            kept.ownerMade = true;
        }
        // The block stays with the thread that deletes the record, even if another thread
        // allocated it, so no lock is needed.
        kept.free[kept.count++] = memory;
        return;
    }
    ::operator delete(memory);
}

std::string ErrorRecord::getErrorId() const { return std::string(values.get(FindingValues::kErrorId)); }
void ErrorRecord::setTicket(const std::string& v) { values.set(FindingValues::kTicket, v); }
void ErrorRecord::setFieldName(const std::string& v) { values.set(FindingValues::kField, v); }
void ErrorRecord::setLastIndex(const std::string& v) { values.set(FindingValues::kLastIndex, v); }
void ErrorRecord::setFirstIndex(const std::string& v) { values.set(FindingValues::kFirstIndex, v); }
void ErrorRecord::setFormLine(const std::string& v) { values.set(FindingValues::kFormLine, v); }
// After the call context holds a value, also for an empty list. That tells such a record from one
// whose context was not set, and ErrorCollector::keep carries the difference over.
void ErrorRecord::setContext(const plugin2::iface::TextPairs& v) {
    // Most findings have no pairs: an empty list costs no copy.
    if (!v.empty()) {
        context = v;
    } else if (context) {
        context->clear();
    } else {
        context.emplace();
    }
}
void ErrorRecord::setUsb(const std::string& v) { values.set(FindingValues::kUsb, v); }
void ErrorRecord::setPrivateNumber(const std::string& v) { values.set(FindingValues::kPrivateNumber, v); }
void ErrorRecord::setRuleName(const std::string& v) { values.set(FindingValues::kRuleName, v); }
void ErrorRecord::setErrorId(const std::string& v) { values.set(FindingValues::kErrorId, v); }
void ErrorRecord::setText(const std::string& v) { values.set(FindingValues::kText, v); }

namespace {

// The record as one of the host's own, or null for another kind; the records
// of newRecord are of exactly this type, which a comparison of types answers
// without the search of a cast.
const ErrorRecord* asHostRecord(const plugin2::iface::IErrorRecord& record) {
    if (typeid(record) == typeid(ErrorRecord)) return static_cast<const ErrorRecord*>(&record);
    // This finds classes derived from ErrorRecord. For another kind of record the result is null,
    // and addError and addHint then leave nothing but the recorded call.
    return dynamic_cast<const ErrorRecord*>(&record);
}

}  // namespace

void ErrorCollector::keep(const std::string& kind, const ErrorRecord& record) {
    // Everything the finding holds is copied before it is added, the values'
    // texts into the collector's store: a copy that runs out of memory adds
    // nothing (what it took of the store stays unused), and the finding made
    // in place then takes the copies over without another allocation.
    std::string kept = kind;
    std::optional<plugin2::iface::TextPairs> context;
    // A list that was set but empty is made new instead of copied; a context that was not set goes
    // through the other branch and stays unset.
    if (record.context && record.context->empty()) {
        context.emplace();
    } else {
        context = record.context;
    }
    // The record's own room goes away with the record, so the finding uses this copy instead;
    // texts_ has to last as long as findings.
    char* const text = record.values.copyTextTo(texts_);
    // From the next line on nothing may throw, or a half-filled finding would stay in the list.
    Finding& finding = findings.emplace_back();
    finding.kind = std::move(kept);
    finding.record.values.keepCopyOf(record.values, text);
    finding.record.context = std::move(context);
}

void ErrorCollector::newRecord(std::unique_ptr<plugin2::iface::IErrorRecord>& record) {
    recordCall("ErrorCollector.newRecord()");
    auto made = std::make_unique<ErrorRecord>();
    // The room begins right behind the object, in the bytes operator new added. A record on the
    // stack or inside another object has no such bytes and must not be lent them this way.
    made->values.lendRoom(reinterpret_cast<char*>(made.get()) + sizeof(ErrorRecord), kRecordRoom);
    // A record the caller still held is destroyed here, after the new one was made, so its block
    // can serve a later record but not this one.
    record = std::move(made);
}
void ErrorCollector::addNumberedFinding(const std::string& ticket, std::int32_t id) {
    recordCall("ErrorCollector.addNumberedFinding(" + ticket + ", " + std::to_string(id) + ")");
    numberedFindings.emplace_back(ticket, id);
}
void ErrorCollector::addDetailedFinding(const plugin2::iface::DetailedFinding& finding) {
    recordCall("ErrorCollector.addDetailedFinding(" + finding.ticket + ", " + finding.findingCode + ")");
    detailedFindings.push_back(finding);
}
void ErrorCollector::addError(const plugin2::iface::IErrorRecord& record) {
    recordCall("ErrorCollector.addError()");
    static const std::string kind = "error";
    if (const ErrorRecord* r = asHostRecord(record)) keep(kind, *r);
}
void ErrorCollector::addHint(const plugin2::iface::IErrorRecord& record) {
    recordCall("ErrorCollector.addHint()");
    static const std::string kind = "hint";
    if (const ErrorRecord* r = asHostRecord(record)) keep(kind, *r);
}
void ErrorCollector::setTeleNummer(const std::string& teleNummer, const std::string& ticket) {
    recordCall("ErrorCollector.setTeleNummer(" + teleNummer + ", " + ticket + ")");
    // One number for a ticket: a later call with the same ticket replaces the earlier value.
    // orderKeys works alike.
    teleNummern[ticket] = teleNummer;
}
void ErrorCollector::setOrderKey(const std::string& orderKey, const std::string& ticket) {
    recordCall("ErrorCollector.setOrderKey(" + orderKey + ", " + ticket + ")");
    orderKeys[ticket] = orderKey;
}
std::uint32_t ErrorCollector::getErrorCount() const {
    recordCall("ErrorCollector.getErrorCount()");
    // Hints are left out: two numbered findings, one detailed finding, two errors and a hint give
    // 2 + 1 + 2 = 5.
    std::uint32_t n = static_cast<std::uint32_t>(numberedFindings.size() + detailedFindings.size());
    for (const auto& f : findings) n += f.kind == "error" ? 1 : 0;
    return n;
}

namespace {

// A layout record of the profile; all 0 and empty for a Bundeslandnummer
// without a layout.
class ProfileFormatting : public plugin2::iface::IHostFormatting {
public:
    // The layout is held by value, so an object already handed out keeps its answers when the
    // active profile is replaced. ProfileCheckDigitMethod holds its method the same way.
    explicit ProfileFormatting(TaxNumberLayout layout) : l_(std::move(layout)) {}
    std::uint32_t number1() const override { return l_.districtDigits; }
    std::uint32_t number2() const override { return l_.taxOfficeDigits; }
    std::uint32_t number3() const override { return l_.thirdNumber; }
    std::uint32_t number4() const override { return l_.distinguishingDigits; }
    void text1(std::string& out) const override { out = l_.textBeforeTaxOffice; }
    void text2(std::string& out) const override { out = l_.textAfterTaxOffice; }
    void text3(std::string& out) const override { out = l_.textAfterDistrict; }
    void text4(std::string& out) const override { out = l_.textAfterDistinguishingNumber; }

private:
    TaxNumberLayout l_;
};

// A check-digit method of the profile; empty for a Bundeslandnummer without one.
class ProfileCheckDigitMethod : public plugin2::iface::IHostCheckDigitMethod {
public:
    explicit ProfileCheckDigitMethod(CheckDigitMethod method) : m_(std::move(method)) {}
    std::string name() const override { return m_.name; }
    std::vector<std::int32_t> weights() const override { return m_.factors; }
    std::vector<std::int32_t> summands() const override { return m_.summands; }

private:
    CheckDigitMethod m_;
};

// Returns a copy, because for a missing key there is no stored value to refer to; find leaves the
// map as it is, where operator[] would add an entry.
template <typename Map>
typename Map::mapped_type valueOrEmpty(const Map& map, std::int32_t key) {
    const auto it = map.find(key);
    return it == map.end() ? typename Map::mapped_type{} : it->second;
}

}  // namespace

std::uint32_t TaxNumberService::printTaxNumber(const std::string& taxNumber, std::string& printText) {
    recordCall("TaxNumberService.printTaxNumber(" + taxNumber + ")");
    // The order of the tests counts: the length makes position 4 readable, and the digits keep
    // stoi from throwing. A refusal leaves printText as it was.
    if (taxNumber.size() != 13) return kWrongLength;
    if (taxNumber.find_first_not_of("0123456789") != std::string::npos) return kNotNumeric;
    // The thirteen digits are four of the tax office, a 0, seven shared by district and
    // distinguishing number, and the check digit.
    if (taxNumber[4] != '0') return kInvalidTaxNumber;
    const auto& layouts = activeProfile().layouts;
    const auto it = layouts.find(std::stoi(taxNumber.substr(0, 2)));
    if (it == layouts.end()) return kNoLayout;
    const TaxNumberLayout& l = it->second;
    // The tax office shows at most its four digits; district and
    // distinguishing number leave the check digit behind them.
    if (l.taxOfficeDigits > 4 || l.districtDigits + l.distinguishingDigits > 7) return kInvalidTaxNumber;
    const std::size_t office = l.taxOfficeDigits, district = l.districtDigits, number = l.distinguishingDigits;
    // With the layout 3/3/4, 9181081508155 gives the office from position 1 as 181, the district
    // from 5 as 815, the number from 8 as 0815 and the rest from 12 as 5. With "/" after tax
    // office and district this reads "181/815/08155".
    printText = l.textBeforeTaxOffice + taxNumber.substr(4 - office, office) + l.textAfterTaxOffice +
                taxNumber.substr(5, district) + l.textAfterDistrict + taxNumber.substr(5 + district, number) +
                l.textAfterDistinguishingNumber + taxNumber.substr(5 + district + number);
    return 0;
}
bool TaxNumberService::isTaxOfficeKnown(std::int32_t number) {
    recordCall("TaxNumberService.isTaxOfficeKnown(" + std::to_string(number) + ")");
    // The profile holds tax offices as texts, so the number is written out in decimal, without
    // leading zeros. answerPassedOn looks up its number the same way.
    const std::string key = std::to_string(number);
    return activeProfile().taxOffices.count(key) != 0;
}
void TaxNumberService::getLandCode(std::int32_t landNumber, std::string& result) {
    recordCall("TaxNumberService.getLandCode(" + std::to_string(landNumber) + ")");
    char key[16];
    // The profile's keys have two digits, so 9 has to be looked up as "09", which the built-in
    // document gives as "BY". Sixteen bytes hold a 32-bit number with its sign and the closing
    // zero.
    std::snprintf(key, sizeof key, "%02d", static_cast<int>(landNumber));
    const auto& l = activeProfile().laender;
    const auto it = l.find(key);
    result = it == l.end() ? std::string() : it->second;
}
std::unique_ptr<plugin2::iface::IHostFormatting> TaxNumberService::getFormatting(std::int32_t bundeslandnummer) {
    recordCall("TaxNumberService.getFormatting(" + std::to_string(bundeslandnummer) + ")");
    return std::make_unique<ProfileFormatting>(valueOrEmpty(activeProfile().layouts, bundeslandnummer));
}
std::unique_ptr<plugin2::iface::IHostCheckDigitMethod> TaxNumberService::getCheckDigitMethod(
    std::int32_t bundeslandnummer, std::int32_t taxOfficeNumber, std::int32_t district) {
    recordCall("TaxNumberService.getCheckDigitMethod(" + std::to_string(bundeslandnummer) + ", " +
               std::to_string(taxOfficeNumber) + ", " + std::to_string(district) + ")");
    // The tax office's own method (-1: the module read no tax office), else its Land's.
    const HostProfile& profile = activeProfile();
    // Stays null if neither the tax office nor its Land has a method; the module then gets an
    // empty method, not a null pointer. The district is recorded but plays no part in the choice.
    const CheckDigitMethod* method = nullptr;
    // Keys in this map have four digits, so a number outside 1000 to 9999 skips the look-up and
    // goes straight to the Land's method.
    const auto own = taxOfficeNumber >= 1000 && taxOfficeNumber <= 9999
                         ? profile.taxOfficeCheckDigitMethods.find(std::to_string(taxOfficeNumber))
                         : profile.taxOfficeCheckDigitMethods.end();
    const bool isOwn = own != profile.taxOfficeCheckDigitMethods.end();
    if (isOwn) {
        method = &own->second;
    } else if (const auto land = profile.checkDigitMethods.find(bundeslandnummer);
               land != profile.checkDigitMethods.end()) {
        method = &land->second;
    }
    // This runs also when no method was found. An empty text means that there is no gap, and
    // noteGap drops it.
    noteGap(checkDigitMethodGap(bundeslandnummer, taxOfficeNumber, method, isOwn));
    return std::make_unique<ProfileCheckDigitMethod>(method != nullptr ? *method : CheckDigitMethod{});
}
std::vector<std::pair<std::string, std::string>> TaxNumberService::getPairList(std::int32_t bundeslandnummer) {
    recordCall("TaxNumberService.getPairList(" + std::to_string(bundeslandnummer) + ")");
    std::vector<std::pair<std::string, std::string>> pairs;
    // The loop keeps the returned copy alive to its end. A Bundeslandnummer without patterns gives
    // an empty list, and the second half of a pair stays empty.
    for (const std::string& pattern : valueOrEmpty(activeProfile().negativePatterns, bundeslandnummer)) {
        noteGap(negativePatternGap(bundeslandnummer, pattern));
        pairs.emplace_back(pattern, std::string());
    }
    return pairs;
}
bool TaxNumberService::isLandCodeKnown(const std::string& landCode) {
    recordCall("TaxNumberService.isLandCodeKnown(" + landCode + ")");
    return activeProfile().landCodes.count(landCode) != 0;
}
std::set<std::string> TaxNumberService::getWordsToAvoid() {
    recordCall("TaxNumberService.getWordsToAvoid()");
    const auto& w = activeProfile().wordsToAvoid;
    // The list becomes a set, so a word given twice counts once and the order of the document is
    // lost.
    return {w.begin(), w.end()};
}
bool TaxNumberService::answerPassedOn(std::int32_t taxOfficeNumber) {
    recordCall("TaxNumberService.answerPassedOn(" + std::to_string(taxOfficeNumber) + ")");
    return activeProfile().admittedTaxOffices.count(std::to_string(taxOfficeNumber)) != 0;
}

std::vector<std::string> TaxNumberService::referenceDataGaps() const {
    // The copy is made under the lock, so the caller can go through it while other threads note
    // further gaps.
    std::lock_guard<std::mutex> lock(gapsMutex_);
    return gaps_;
}
void TaxNumberService::noteGap(const std::string& gap) {
    if (gap.empty()) return;
    std::lock_guard<std::mutex> lock(gapsMutex_);
    // A gap met again is not listed twice. The search through a list, instead of a set, keeps the
    // gaps in the order in which they were first met.
    if (std::find(gaps_.begin(), gaps_.end(), gap) == gaps_.end()) gaps_.push_back(gap);
}

// The service is held by reference, not owned: it has to outlive the converter.
TaxNumberConverter::TaxNumberConverter(plugin2::iface::ITaxNumberService& service) : service_(service) {}

std::uint32_t TaxNumberConverter::convertTaxNumber(const std::string& taxNumber, std::string& printForm) {
    recordCall("TaxNumberConverter.convertTaxNumber(" + taxNumber + ")");
    // The service's code is passed on unchanged. A TaxNumberService records its own call as well,
    // so one conversion leaves two entries, the converter's first.
    return service_.printTaxNumber(taxNumber, printForm);
}

std::uint32_t TaxNumberConverter::getTaxOfficeNames(const std::string& number, std::string& name1, std::string& name2,
                                                    std::string& name3, std::string& name4, std::string& name5,
                                                    bool withAddress) {
    recordCall("TaxNumberConverter.getTaxOfficeNames(" + number + (withAddress ? ", with address)" : ")"));
    const auto& names = activeProfile().taxOfficeNames;
    const auto it = names.find(number);
    // For an unknown number the five names stay untouched; for a known one all five are written,
    // so no earlier text remains in them.
    if (it == names.end()) return kUnknownTaxOffice;
    const std::vector<std::string>& texts = it->second;
    std::string* out[] = {&name1, &name2, &name3, &name4, &name5};
    // Without the address the first two texts are shown, with it up to five. The built-in document
    // gives 9181 two texts, so name3 to name5 come back empty either way.
    const std::size_t shown = withAddress ? 5 : 2;
    for (std::size_t i = 0; i < 5; ++i) *out[i] = i < shown && i < texts.size() ? texts[i] : std::string();
    return 0;
}

std::uint32_t TaxNumberConverter::convertToBescheidEWAz(const std::string& value, std::string& out) {
    recordCall("TaxNumberConverter.convertToBescheidEWAz(" + value + ")");
    // Cleared although nothing is converted, so that a caller finds no earlier text beside the
    // refusal.
    out.clear();
    return kNotSupported;
}

}  // namespace ravo::host
