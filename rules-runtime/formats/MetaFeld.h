#pragma once

// The metadata of one field: the keys filled from its generated field record,
// its format definition, the maximum index of every level and its positions
// on the printed form (Sachbereich and Kennzahl per occurrence). Besides the
// keys it checks a single value ("Validierung" through getWertParams),
// converts a value between its stored and its display form, and answers the
// Sachbereich and Kennzahl of an occurrence.

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <boost/any.hpp>

#include "rules-runtime/meta/GeneratedTables.h"
#include "rules-runtime/meta/MetaEntity.h"
#include "util/OnceGuard.h"

namespace kavrelrules_54_0 {

class DarstellungsOptionen;
class IFormatDefinition;
class MetaDatenartVZApp;

// A value that is formally invalid under the given display information.
class FormalUngueltigException : public std::runtime_error {
public:
    explicit FormalUngueltigException(const std::string& message) : std::runtime_error(message) {}
};

// The answer of "Validierung" for a tax-number-like field checked without
// reference data: the value was not checked.
enum class ValidType : int { NichtGeprueft = 0 };

// (Sachbereich, Kennzahl) per occurrence (the index of every level).
using SbKzMap = std::map<std::vector<long>, std::pair<std::string, std::string>>;

class MetaFeld : public IMetaFeld, public MetaFeldKeys {
public:
    // The format definition is made from the record's type code and format
    // record (none for an unknown code).
    MetaFeld(MetaDatenartVZApp* owner, const GeneratedFieldRecord* record,
             const std::map<std::string, std::string>& annotations);
    ~MetaFeld() override;

    MetaFeld(const MetaFeld&) = delete;
    MetaFeld& operator=(const MetaFeld&) = delete;

    // Computes "MaxIndices" and "SbKz"; needs every container of the owner.
    void finishSetup(MetaDatenartVZApp* owner);

    const std::set<std::string>& getSchluesselMenge() const override;
    // The "Name" text.
    const std::string& getTypName() const override;
    // The format keys are answered by the format definition (enumeration and
    // string lengths measured here), "DezimalTrenner" by the data type.
    const boost::any& getWert(const std::string& key) const override;
    const std::string& getKennzahl(const std::vector<long>& indices, const std::string& indexValue) const override;
    // "Validierung": the formal check of params[0] (a std::string), params[1]
    // optionally the tax reference data (const IDefdatenSteuernummer*); true,
    // ValidType 0 for an unchecked tax-number-like field, std::runtime_error
    // for an invalid value. "MaxLaenge" / "MinLaenge" with one
    // DarstellungsInformation: the display length of date and yes/no fields.
    boost::any getWertParams(const std::string& key, const std::vector<boost::any>& params) const override;
    const std::string& getSachbereich(const std::vector<long>& indices, const std::string& indexValue) const override;
    // FormalUngueltigException "Der Wert '<value>' ist mit der gegebenen
    // Darstellungsinformation formal ungueltig: <message>" for an invalid value.
    std::string convertForOutput(const std::string& value, const DarstellungsInformation* info, bool forOutput,
                                 const IDefdatenSteuernummer* taxData) const override;

    // The format definition; null when the record's type code has none.
    IFormatDefinition* getFormatDefinition() const noexcept { return format_.get(); }

    // What getWert gives for "UniqueName", "PfadName", "MaxIndices" and
    // "IndexField", without the lookup of the key ("MaxIndices" is there
    // after finishSetup).
    const std::string& uniqueName() const { return *uniqueName_; }
    const std::string& pfadName() const { return *pfadName_; }
    const std::vector<long>& maxIndices() const;
    bool isIndexFieldFlag() const noexcept { return indexFieldFlag_; }

private:
    struct OnceValue {
        ravo::util::OnceGuard once;
        boost::any value;
    };

    const std::string& feldtyp() const;
    const std::string& text(const std::string& key) const;
    int assessmentYear() const;
    int displayLength(const std::string& key, const DarstellungsInformation& info) const;
    // The message of the first finding of a check of the value, or "" when it passes.
    std::string checkUnderOptions(const std::string& value, const DarstellungsOptionen& options,
                                  const IDefdatenSteuernummer* taxData) const;
    // The (Sachbereich, Kennzahl) entry of the occurrence, or null.
    const std::pair<std::string, std::string>* sbKzEntry(const std::vector<long>& indices,
                                                         const std::string& indexValue) const;

    // The values computed on first request.
    mutable OnceValue enumLengths_;  // holds std::pair<int, int> (min, max)
    mutable OnceValue enumFehlertext_;
    mutable OnceValue stringMinLaenge_;
    mutable OnceValue stringMaxLaenge_;
    mutable OnceValue name_;
    mutable OnceValue categoryValues_;
    mutable OnceValue indexField_;
    mutable boost::any enumMin_;
    mutable boost::any enumMax_;

    MetaDatenartVZApp* owner_;
    std::unique_ptr<IFormatDefinition> format_;
    MetaEntity entity_;
    // Into the values of entity_, which are set once and never replaced.
    const std::string* uniqueName_ = nullptr;
    const std::string* pfadName_ = nullptr;
    const std::vector<long>* maxIndices_ = nullptr;
    bool indexFieldFlag_ = false;
    std::int64_t positionCount_;
    const GeneratedFieldPositionRecord* positions_;
};

}  // namespace kavrelrules_54_0
