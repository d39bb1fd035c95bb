// Fuzzing target of the whole path a declaration takes through the module:
// the data-processing service, as the host creates it, reads the input in
// the form it shows (a Vordruck element: the reduced form, else the full
// form), processes it with every rule of the data type's real metadata and
// the stand-in host, and writes the data block that is sent. Its contract:
// - every operation answers a known status code; one that refuses the
//   declaration (any code but 0, 610001002 and 610001003) has logged a
//   reason, and that reason quotes no C++ or library internals where the
//   module chooses its own words (not in the texts that quote a caught
//   exception by design, quotesACaughtException);
// - a field of the header stands in the header's one place (serial number
//   1, index 1, no sub-area): the reader refuses it anywhere else, since the
//   written block takes the header from its own element only;
// - a declaration read and processed without any finding is written;
// - a written data block reads back to the same fields as the processed
//   block (those not sent aside), whether it had findings or not; the
//   creation date and time read back as the writer must write them: the
//   given date and time through the compact reading of their digits, or the
//   time of writing when no date is given.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/any.hpp>

#include "plugin/model/ZALDaten.h"
#include "plugin/model/ZALNutzdatenListe.h"
#include "plugin/services/ServiceGetters.h"
#include "plugin/services/ValidatorInstance.h"
#include "plugin/validation/ValidationStep.h"
#include "ravo/host/HostObjects.h"
#include "ravo/host/HostProfile.h"
#include "ravo/host/HostRequest.h"
#include "ravo/host/StandInHost.h"
#include "rules-runtime/meta/IKXValidator.h"
#include "rules-runtime/meta/MetaEntity.h"
#include "rules-runtime/meta/MetaKeys.h"
#include "util/Clock.h"
#include "util/ExceptionText.h"
#include "util/StatusCodes.h"

namespace {

using Service = ravo::plugin2::iface::IKavrelDataProcessingService;

// Far above what the bounded warnings and the trace lines of one run give.
constexpr std::size_t kMaxLogLines = 20000;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "invariant broken: %s\n", what.c_str());
    std::abort();
}

bool isOutcome(std::uint32_t code) {
    using namespace ravo::util::status;
    return code == RAVO_OK || code == RAVO_GLOBAL_PRUEF_FEHLER || code == RAVO_GLOBAL_HINWEISE;
}

// A refusal: a code of the host's table and a reason in the log at level 4
// (or above) that shows no internals, unless the input itself holds what
// looks like them (a ticket "a::b" is quoted back as it stands).
void checkRefusal(const char* step, std::uint32_t code, std::string_view input) {
    const std::string name = ravo::util::errorCodeName(static_cast<std::int32_t>(code));
    if (name == "UNKNOWN_ERROR_CODE") fail(std::string(step) + " answers the unknown code " + std::to_string(code));
    const auto lines = ravo::host::hostLogger().lines();
    const ravo::host::LogLine* reason = nullptr;
    for (auto it = lines.rbegin(); it != lines.rend() && reason == nullptr; ++it) {
        if (it->level >= 4) reason = &*it;
    }
    if (reason == nullptr || reason->text.empty()) fail(std::string(step) + " refuses with " + name + " unexplained");
    if (ravo::util::quotesACaughtException(reason->text)) return;
    const std::string_view internals = ravo::util::libraryInternalsIn(reason->text);
    if (!internals.empty() && input.find(internals) == std::string_view::npos) {
        fail(std::string(step) + " explains " + name + " with internals: " + reason->text);
    }
}

ravo::zal2::ZALDaten& onlyBlock(ravo::host::Request& request, const char* what) {
    auto* list = dynamic_cast<ravo::zal2::ZALNutzdatenListe*>(request.getNutzdaten());
    if (list == nullptr || list->size() != 1) fail(std::string(what) + ": no list of one block");
    return *list->at(0);
}

// The fields of a block: name, participant and indices to value.
std::map<std::string, std::string> fieldsOf(ravo::zal2::ZALDaten& block) {
    std::map<std::string, std::string> out;
    std::unique_ptr<kavrelrules_54_0::IDatenIterator> it(block.createIterator());
    for (; it->hasNext(); it->next()) {
        const kavrelrules_54_0::IIdentifier& id = it->getIdentifier();
        std::string key = id.getName() + "@" + std::to_string(id.getUsb());
        for (const auto index : id.getIndices()) key += "," + std::to_string(index);
        out[key] = it->getWert();
    }
    return out;
}

// A path's last part; any other name is a number as read, taken whole.
std::string fieldNumberOf(const std::string& key) {
    const std::string name = key.substr(0, key.rfind('@'));
    if (name.empty() || name.front() != '/') return name;
    return name.substr(name.rfind('/') + 1);
}

// The field is not sent (its metadata mark it transient).
bool isTransient(const std::string& key) {
    const auto* meta = ravo::plugin::getValidatorInstance().getMeta();
    const std::vector<boost::any> params{boost::any(fieldNumberOf(key))};
    const boost::any answer = meta->getWertParams(kavrelrules_54_0::MetaDatenartKeys::KEY_MetaFeld(), params);
    const auto* const* feld = boost::any_cast<const kavrelrules_54_0::IMetaFeld*>(&answer);
    if (feld == nullptr || *feld == nullptr) return false;
    const boost::any& mark = (*feld)->getWert(kavrelrules_54_0::MetaFeldKeys::KEY_TransientField());
    const bool* transient = boost::any_cast<bool>(&mark);
    return transient != nullptr && *transient;
}

// The keys of the header's creation date and time among the fields.
const std::string kErstelldatumKey = "/Vorsatzdat/Vorsatzdaten/Erstelldatum@-2,1,1";
const std::string kErstellzeitKey = "/Vorsatzdat/Vorsatzdaten/Erstellzeit@-2,1,1";

// The header's fields, and the key of the header's one place.
constexpr std::string_view kVorsatzPfad = "/Vorsatzdat/";
constexpr std::string_view kVorsatzStelle = "@-2,1,1";

// Every field of the header read stands in the header's place.
void checkHeaderPlaces(const std::map<std::string, std::string>& fields) {
    for (const auto& [key, value] : fields) {
        if (key.starts_with(kVorsatzPfad) && !key.ends_with(kVorsatzStelle)) {
            fail("header field " + key + " is read outside the header's place");
        }
    }
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The compact reading of a creation date and time: year, month, day, hour,
// minute, second, each a decimal number of at most 4, 2, 2, 2, 2, 2
// characters (a sign among them) after any blanks. The first part that is no
// number ends the reading and leaves the rest 0; a text of nothing but blanks
// cannot be read at all.
std::optional<std::array<int, 6>> readCompact(const std::string& text) {
    std::array<int, 6> parts{};
    std::size_t at = 0;
    const std::size_t widths[6] = {4, 2, 2, 2, 2, 2};
    for (std::size_t k = 0; k < 6; ++k) {
        while (at < text.size() && isBlank(text[at])) ++at;
        if (at == text.size()) {
            if (k == 0) return std::nullopt;
            break;
        }
        const std::size_t end = std::min(text.size(), at + widths[k]);
        bool negative = false;
        if (text[at] == '+' || text[at] == '-') negative = text[at++] == '-';
        int value = 0;
        std::size_t digits = 0;
        for (; at < end && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) value = value * 10 + (text[at] - '0');
        if (digits == 0) break;
        parts[k] = negative ? -value : value;
    }
    return parts;
}

// A part in decimal, its digits zero-padded to the width, a minus in front.
std::string padded(int value, std::size_t width) {
    std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

// What the writer must write as creation date and time for the processed
// block, written at the given time; nothing when it must refuse to write.
std::optional<std::pair<std::string, std::string>> creationTimeToWrite(
    const std::map<std::string, std::string>& processed, std::time_t writtenAt) {
    const auto given = [&](const std::string& key) {
        const auto it = processed.find(key);
        return it == processed.end() ? std::string() : it->second;
    };
    std::array<int, 6> parts{};
    const std::string datum = given(kErstelldatumKey);
    if (datum.empty()) {
        std::tm local{};
        localtime_r(&writtenAt, &local);
        parts = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
    } else {
        const auto read = readCompact(datum + given(kErstellzeitKey));
        if (!read) return std::nullopt;
        parts = *read;
    }
    return std::make_pair(padded(parts[0], 4) + padded(parts[1], 2) + padded(parts[2], 2),
                          padded(parts[3], 2) + padded(parts[4], 2) + padded(parts[5], 2));
}

// The written block, read back, holds the fields of the processed block:
// all but the transient ones, and those left empty may stay away; the
// creation date and time as the writer must write them.
void checkReadBack(Service& service, ravo::host::Request& request, const std::pair<std::string, std::string>& created) {
    ravo::host::Request back(*request.writtenDataBlock);
    const std::uint32_t read = service.readNds(back);
    if (read != ravo::util::status::RAVO_OK) {
        fail("the written data block does not read back (" + std::to_string(read) + "):\n" + back.inputXml);
    }
    auto sent = fieldsOf(onlyBlock(request, "processed"));
    sent[kErstelldatumKey] = created.first;
    sent[kErstellzeitKey] = created.second;
    const auto received = fieldsOf(onlyBlock(back, "read back"));
    for (const auto& [key, value] : sent) {
        const auto it = received.find(key);
        if (it == received.end()) {
            if (!value.empty() && !isTransient(key)) fail("field " + key + " is lost on the way");
        } else if (it->second != value) {
            fail("field " + key + " \"" + value + "\" reads back as \"" + it->second + "\"");
        }
    }
    for (const auto& [key, value] : received) {
        if (sent.count(key) == 0 && !value.empty()) fail("field " + key + " appears");
    }
}

std::size_t findingsOf(const ravo::host::ErrorCollector& collector) {
    return collector.findings.size() + collector.detailedFindings.size() + collector.numberedFindings.size();
}

void run(std::string_view input) {
    std::unique_ptr<Service> service(ravo::plugin::createDataProcessingService(new ravo::host::HostContext("fuzz")));
    if (!service) fail("no data-processing service");
    ravo::host::Request request{std::string(input)};
    const bool reduced = input.find("Vordruck") != std::string_view::npos;
    const std::uint32_t read = reduced ? service->readNds(request) : service->readEds(request);
    if (read != ravo::util::status::RAVO_OK) {
        checkRefusal("read", read, input);
        return;
    }
    checkHeaderPlaces(fieldsOf(onlyBlock(request, "read")));
    ravo::host::TaxNumberService taxNumbers;
    ravo::host::ErrorCollector collector;
    const std::uint32_t processed = service->process(request, &taxNumbers, collector);
    if (!isOutcome(processed)) {
        checkRefusal("process", processed, input);
        return;
    }
    const bool clean = processed == ravo::util::status::RAVO_OK && findingsOf(collector) == 0;
    // The module's clock stands still while the block is written, at a whole
    // second, so that the time of writing is known.
    const std::time_t writtenAt = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::uint32_t written = 0;
    {
        const ravo::util::ScopedClockOverride clock(std::chrono::system_clock::from_time_t(writtenAt));
        written = service->writeNutzdatenXml(request);
    }
    const auto created = creationTimeToWrite(fieldsOf(onlyBlock(request, "processed")), writtenAt);
    if (written != ravo::util::status::RAVO_OK) {
        if (clean) fail("a declaration without findings is not written (" + std::to_string(written) + ")");
        checkRefusal("write", written, input);
        if (request.writtenDataBlock.has_value()) fail("a refused write handed a data block to the host");
        return;
    }
    if (!request.writtenDataBlock.has_value()) fail("a write without a data block");
    if (!created) fail("a creation date and time of nothing but blanks is written");
    checkReadBack(*service, request, *created);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    // Every rule runs, and "today" of the rules is a fixed test date (the
    // one of the rule cases), so that an input behaves the same on every
    // day it is run again.
    ravo::host::HostProfile profile = ravo::host::HostProfile::defaults();
    profile.flags["ruleKindChoice"] = true;
    profile.flags["allRules"] = true;
    profile.flags["testCase"] = true;
    profile.settings[ravo::zal2::kTestDatumSettingKey] = "20170131120000";
    ravo::host::setActiveProfile(profile);
    // Reasons are logged at level 4; the trace below it and the record of
    // the host calls only cost time.
    ravo::host::hostLogger().setMinimumLevel(4);
    ravo::host::hostLogger().setKeptLevel(4);
    ravo::host::setRecordCalls(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    run(std::string_view(reinterpret_cast<const char*>(data), size));
    if (ravo::host::hostLogger().lines().size() > kMaxLogLines) fail("log volume not bounded");
    // What the stand-in host records of one run is forgotten at its end, so
    // that a run frees what it allocates.
    ravo::host::hostLogger().clear();
    ravo::host::clearRecordedCalls();
    return 0;
}
