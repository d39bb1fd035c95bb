#pragma once

// The format of a field of a predefined type (format type code 6): tax
// numbers, tax-office numbers, identification numbers, IBAN, BIC, VAT
// identification numbers, e-mail addresses, file references and the like.
// The format knows the type name and two lengths; the check, the conversion
// between display and stored form and the error key of each type come from
// the type's verifier (rules-runtime/verify) and the type tables below.

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include <boost/any.hpp>

#include "rules-runtime/meta/GeneratedTables.h"
#include "rules-runtime/meta/IFormatDefinition.h"
#include "rules-runtime/verify/IFeldtypVordefiniert.h"

namespace kavrelrules_54_0 {

// The tables of one predefined type: its name, the error key of every type
// name, and the tax-number-like type names.
struct VordefiniertTypeTables {
    std::string typeName;
    std::map<std::string, std::string> errorKeys;
    std::set<std::string> taxNumberLikeTypes;
};

// The outcome of a check of a predefined type: the verifier's error id (0
// valid), or the result of a formal-error report made before the verifier
// was asked.
class VordefiniertCheckResult {
public:
    // (id, 1, true).
    static VordefiniertCheckResult fromVerifierId(std::uint32_t id) { return {id, 1, true}; }
    // (0, r, false).
    static VordefiniertCheckResult fromFormalResult(std::uint32_t r) { return {0, r, false}; }

    std::uint32_t verifierErrorId() const noexcept { return verifierErrorId_; }
    std::uint32_t formalResult() const noexcept { return formalResult_; }
    bool isFromVerifier() const noexcept { return fromVerifier_; }

private:
    VordefiniertCheckResult(std::uint32_t id, std::uint32_t result, bool fromVerifier)
        : verifierErrorId_(id), formalResult_(result), fromVerifier_(fromVerifier) {}

    std::uint32_t verifierErrorId_;
    std::uint32_t formalResult_;
    bool fromVerifier_;
};

class FormatDefinitionVordefiniert : public IFormatDefinition {
public:
    explicit FormatDefinitionVordefiniert(const VordefiniertFormatBeschreibung& record);
    // A format by type name, as the rule controller makes one for a condition.
    FormatDefinitionVordefiniert(std::int32_t minLaenge, std::int32_t maxLaenge, const std::string& typName);
    ~FormatDefinitionVordefiniert() override;

    // The verifier's finding under the type's error key ("testIDNummer" for
    // a test identification number, result 2); for "EMail" then the lengths.
    // std::runtime_error for a type name the verifiers do not know.
    std::int32_t validate(FormalCheckContext& context, IMetaDataValidierung* metadata) const override;
    // "MinLaenge", "MaxLaenge" and "Feldtyp" (the type name).
    const boost::any& getWert(const std::string& key) const override;
    // The empty text.
    std::string getMuster(const IMetaDataValidierung& metadata, const DarstellungsInformation& info) const override;
    // 6.
    std::int32_t getTypCode() const override;
    // The converted text of convertValue.
    std::string convertForOutput(const std::string& value, const DarstellungsOptionen* options, bool forOutput,
                                 const IDefdatenSteuernummer* referenceData) const override;
    // Case-insensitively, byte by byte.
    std::int32_t compare(const std::string& a, const std::string& b) const override;

    // 0 when the type's verifier accepts the value, 1 when it refuses it;
    // nothing is reported and nothing converted.
    std::int32_t checkValue(const std::string& value, const IDefdatenSteuernummer* referenceData) const;

    const VordefiniertTypeTables& typeTables() const noexcept { return tables_; }

    // --- the operations over the type tables
    static VordefiniertTypeTables initTypeTables(std::string typeName);
    // "testIDNummer" for the id 705, otherwise the error key of the tables'
    // type; std::runtime_error "FeldtypName nicht unterstuetzt!" for a type
    // the map lacks.
    static const std::string& errorKeyFor(const VordefiniertTypeTables& tables, std::int32_t id);
    // The verifier's error id for the value, without conversion.
    static VordefiniertCheckResult runVerifier(const VordefiniertTypeTables& tables, const std::string& value,
                                               const IDefdatenSteuernummer* referenceData);
    // The check of the context's value; a tax number, federal tax number or
    // file reference is first converted to its stored form when the run says
    // "KonvertiereSteuernummer", and a conversion that fails is reported
    // under the type's key.
    static VordefiniertCheckResult validateValue(const VordefiniertTypeTables& tables,
                                                 const FormalCheckContext& context);
    // The conversion of the value between display and stored form; only the
    // tax-number-like types under "KonvertiereSteuernummer" convert, and a
    // conversion that cannot be made keeps the value with its message.
    static VordefiniertConvertResult convertValue(const VordefiniertTypeTables& tables, const std::string& value,
                                                  const DarstellungsOptionen* options, bool forOutput,
                                                  const IDefdatenSteuernummer* referenceData);

private:
    boost::any typeNameValue_;
    std::int32_t min_;
    boost::any minValue_;
    std::int32_t max_;
    boost::any maxValue_;
    std::string typeName_;
    VordefiniertTypeTables tables_;
};

}  // namespace kavrelrules_54_0
