#pragma once

// The formal check of every field of a declaration block before any
// plausibility rule runs: is the name known, are the number and bounds of the
// indices and the instance index right, is the value empty, too long, made of
// permitted characters, free of leading and trailing blanks and valid for the
// field's format. Every violation is reported to the result collector as an
// error of the pseudo-rule "formalePruefung"; every value that passes is
// stored in the data-access context in the canonical form the rules compute
// with, and every value that fails is recorded as rejected, so that the rules
// treat it as not admissible rather than as missing.
//
// CheckCommand is the base of ValidationCommand and owns what both need: the
// rule-trace logger, the copy of the parameters, the presentation options,
// the data-access context and the permitted-character test.

#include "rules-runtime/data/RuntimeIdentifiers.h"
#include "rules-runtime/data/ValidationLogger.h"
#include "rules-runtime/eval/CheckCommandPending.h"
#include "rules-runtime/eval/DataAccessContext.h"
#include "rules-runtime/formats/LegalCharTester.h"
#include "rules-runtime/meta/DarstellungsOptionen.h"
#include "rules-runtime/values/RuntimeInterfaces.h"

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kavrelrules_54_0 {

class IFormatDefinition;
class IMetaDataValidierung;

class CheckCommand {
public:
    // The longest value in code points that is checked further.
    static constexpr std::size_t MAX_VALUE_LENGTH = 99999;

    // The rules, metadata and logger are borrowed; the parameters are copied.
    // Invalid presentation information raises the error of DarstellungsOptionen.
    CheckCommand(IValidatorIntern* rules, const ValidierungsParameter& parameters, IMetaDataValidierung* metadata,
                 ILogger* logger);
    CheckCommand(const CheckCommand&) = delete;
    CheckCommand& operator=(const CheckCommand&) = delete;
    virtual ~CheckCommand();

    // The formal check of every field of the context's data; fills the context.
    void runFormalCheck(IErgebnis* ergebnis);

    // Reports one formal error (when formal errors are reported at all), with
    // every "<fieldName>" of the message replaced by the field's path and a
    // debug line before it.
    void logFormalError(IErgebnis* ergebnis, const IIdentifier& field, const std::string& key,
                        const std::string& message);
    // The same without the debug line.
    void reportFormalErrorQuietly(IErgebnis* ergebnis, const IIdentifier& field, const std::string& key,
                                  const std::string& message);
    // The catalogue text of a runtime formal error id.
    static std::string formalErrorText(int id);

    // The formal errors of the key "testIDNummer" counted so far.
    int getTestIdErrorCount() const noexcept { return testIdErrorCount_; }
    bool isReportingFormalErrors() const noexcept { return reportFormalErrors_; }
    DataAccessContext& getContext() noexcept { return context_; }
    ValidationLogger& getLogger() noexcept { return logger_; }
    const ValidierungsParameter& getParameters() const noexcept { return parameters_; }
    const DarstellungsOptionen& getOptions() const noexcept { return options_; }
    IMetaDataValidierung* getMetadata() const noexcept { return metadata_; }
    IValidatorIntern* getRules() const noexcept { return rules_; }

protected:
    ValidationLogger logger_;
    ValidierungsParameter parameters_;
    DarstellungsOptionen options_;
    IValidatorIntern* rules_;
    IMetaDataValidierung* metadata_;
    DataAccessContext context_;
    LegalCharTester legalChars_;
    bool reportFormalErrors_;
    int testIdErrorCount_ = 0;
    IDefdatenSteuernummer* defdatenSteuernummer_;

private:
    using Pending = PendingValues::Value;
    enum class ValueCheck { Valid, Rejected, TestId };
    // What the metadata says of a name of the declaration, asked once per name.
    struct NameInfo {
        enum class Kind { Field, Group, Unknown } kind = Kind::Unknown;
        const std::string* uniqueName = nullptr;
        const std::vector<long>* maxIndices = nullptr;
        int maxUsb = -2;
        const IFormatDefinition* format = nullptr;
        bool valueIgnored = false;
    };

    const NameInfo& nameInfo(const std::string& name);
    void checkField(IErgebnis* ergebnis, const IIdentifier& id, const NameInfo& info);
    void checkGroup(IErgebnis* ergebnis, const IIdentifier& id, const std::string& path);
    // The index count and bounds; false (after the report) when one fails.
    // path names the groups of the messages; it is asked for only when one is reported.
    bool checkIndices(IErgebnis* ergebnis, const IIdentifier& id, const std::vector<long>& maxIndices,
                      const std::string& name);
    bool checkInstance(IErgebnis* ergebnis, const IIdentifier& id, int maxUsb);
    ValueCheck checkValue(IErgebnis* ergebnis, const IIdentifier& id, std::string& value,
                          const IFormatDefinition& format);
    void addPending(const std::string& name, const IIdentifier& id, const std::string& givenText,
                    const std::string& value, int maxUsb);
    void storePending();
    // The pending values sorted by identifier; of an identifier given twice
    // only the first in the declaration.
    static std::vector<Pending*> inIdentifierOrder(PendingValues& pending);
    // The scratch identifier set to the waiting value's name, indices and instance.
    RtInternalIdentifier& identifierOf(const Pending& p);
    void reportUnknownFields(IErgebnis* ergebnis);
    void reportById(IErgebnis* ergebnis, const IIdentifier& field, const char* key, int id, bool quietly,
                    const std::vector<std::pair<const char*, std::string>>& placeholders = {});

    // In the order of the declaration.
    PendingValues pending_;
    // The identifier the waiting values are handed on in, one at a time; it
    // keeps its buffers from one to the next.
    RtInternalIdentifier scratch_{std::string(), std::vector<int>(), -2};
    std::unordered_map<std::string, NameInfo> names_;
    const std::pair<const std::string, NameInfo>* lastName_ = nullptr;
    std::set<RtInternalIdentifier> usbIndexFieldsSeen_;
};

}  // namespace kavrelrules_54_0
