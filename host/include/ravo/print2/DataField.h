#pragma once

// A field of the declaration as the print engine hands it to the print
// classes: `DataField` with the field's texts, numbers and flags, and
// `DataItemDataField`, which adds the field's property set (the properties of
// DataItemSetRaVoData2, named by PrintNames.h).
//
// How the engine fills a field from the print data of the block:
// - id: the field's path ("/EUER/AnlEÜR801/6000302"); value: the block's value.
// - Sachbereich and Kennzahl come from the block's Sachbereich/Kennzahl texts
//   (getSbKz, then getSbKzZweit): a text of the form "SB/KZ" (a slash, a
//   point or a colon between them, e.g. "25/190") gives both; a text without
//   such a separator is the Kennzahl, and the second text, when it is not
//   empty and differs from the first, is the Sachbereich. Empty texts give
//   neither. See splitSachbereichKennzahl.
// - format name: the field type (getFeldtyp: "Zahl", "GeldBetragMitCent",
//   "String", "Datum", "JaNein", "Enumeration", "Steuernummer", ...). The
//   format text (getFormat) is the number format for the number types
//   ("Zahl", "GeldBetrag..."), the date format for the types beginning with
//   "Datum", and the predefined type name for the others; a field without a
//   format text whose type is itself a predefined type name has that name as
//   its predefined type.
// - decimal places: getNachkommastellen; receipt mark: a non-empty
//   getDusoWert.
// - multi-row groups: a field printed inside an `mzi` element has an MZI, its
//   row number (the last index of its identifier).
// - sub-areas: a field whose identifier carries a sub-area instance (not -2)
//   has a sub-area with that number.

#include <cstdint>
#include <string>
#include <vector>

#include "ravo/print2/BaseObject.h"

namespace ravo::print2 {

// The values a field is made of (filled by the engine).
struct DataFieldDescription {
    std::string id;
    std::string value;
    std::string sachbereich;
    std::string kennzahl;
    std::string zahlenformat;
    std::string datumsformat;
    std::string vordefinierterTyp;
    std::string formatName;
    std::string sonderdruck;
    std::int32_t mzi = 0;
    std::int32_t nachkommastellen = -1;
    std::int32_t untersachbereich = -2;
    std::int32_t lfdNrVordruck = 1;
    std::vector<int> indices;
    bool hatSachbereich = false;
    bool hatKennzahl = false;
    bool hatDusoMarkierung = false;
    bool hatMzi = false;
    bool hatUntersachbereich = false;
};

class DataField : public BaseObject {
public:
    explicit DataField(DataFieldDescription description) : d_(std::move(description)) {}

    [[nodiscard]] const std::string& getId() const { return d_.id; }
    [[nodiscard]] const std::string& getValue() const { return d_.value; }
    [[nodiscard]] const std::string& getSachbereich() const { return d_.sachbereich; }
    [[nodiscard]] const std::string& getKennzahl() const { return d_.kennzahl; }
    [[nodiscard]] const std::string& getZahlenformat() const { return d_.zahlenformat; }
    [[nodiscard]] const std::string& getDatumsformat() const { return d_.datumsformat; }
    [[nodiscard]] const std::string& getVordefinierterTyp() const { return d_.vordefinierterTyp; }
    [[nodiscard]] const std::string& getFormatName() const { return d_.formatName; }
    [[nodiscard]] const std::string& getSonderdruck() const { return d_.sonderdruck; }

    [[nodiscard]] std::int32_t getMzi() const { return d_.mzi; }
    [[nodiscard]] std::int32_t getNachkommastellen() const { return d_.nachkommastellen; }
    [[nodiscard]] std::int32_t getUntersachbereich() const { return d_.untersachbereich; }
    [[nodiscard]] std::int32_t getLfdNrVordruck() const { return d_.lfdNrVordruck; }
    [[nodiscard]] const std::vector<int>& getIndices() const { return d_.indices; }

    [[nodiscard]] bool hasSachbereich() const { return d_.hatSachbereich; }
    [[nodiscard]] bool hasKennzahl() const { return d_.hatKennzahl; }
    [[nodiscard]] bool hasDusoMarkierung() const { return d_.hatDusoMarkierung; }
    [[nodiscard]] bool hasMzi() const { return d_.hatMzi; }
    [[nodiscard]] bool hasUntersachbereich() const { return d_.hatUntersachbereich; }

    void dump(std::ostream& out) const override;

protected:
    [[nodiscard]] const DataFieldDescription& description() const { return d_; }

private:
    friend class DataSetServiceRaVoDataImpl;  // fills an item no one else holds anew
    DataFieldDescription d_;
};

// One property of a data item.
struct DataItemProperty {
    static constexpr std::int32_t TYPE_TEXT = 1;
    static constexpr std::int32_t TYPE_INT = 2;
    static constexpr std::int32_t TYPE_UNSIGNED = 3;

    std::string name;
    std::int32_t type = TYPE_TEXT;
    std::string textValue;
    std::int32_t intValue = 0;
    std::uint32_t unsignedValue = 0;
};

class DataItemPropertyIterator {
public:
    explicit DataItemPropertyIterator(const std::vector<DataItemProperty>& properties) : properties_(&properties) {}
    [[nodiscard]] bool hasNext() const { return position_ < properties_->size(); }
    void next() { ++position_; }
    [[nodiscard]] const DataItemProperty& current() const { return (*properties_)[position_]; }

private:
    const std::vector<DataItemProperty>* properties_;
    std::size_t position_ = 0;
};

// The properties of a data item in a fixed order.
class DataItemPropertySet : public BaseObject {
public:
    explicit DataItemPropertySet(std::vector<DataItemProperty> properties) : properties_(std::move(properties)) {}

    [[nodiscard]] DataItemPropertyIterator createIterator() const { return DataItemPropertyIterator(properties_); }
    // The first property of that name.
    [[nodiscard]] bool getProperty(const std::string& name, DataItemProperty& out) const;
    [[nodiscard]] std::size_t size() const { return properties_.size(); }
    // The names of the properties, separated by ", " (for messages).
    [[nodiscard]] std::string describe() const;

private:
    friend class DataSetServiceRaVoDataImpl;
    std::vector<DataItemProperty> properties_;
};

class DataItemDataField : public DataField {
public:
    // The property set is built from the description (see
    // DataItemSetRaVoData2 in PrintNames.h for the names and kinds).
    explicit DataItemDataField(DataFieldDescription description);
    DataItemDataField(DataFieldDescription description, BaseIntrusivePtr<DataItemPropertySet> properties);

    [[nodiscard]] BaseIntrusivePtr<DataItemPropertySet> getPropertySet() const { return properties_; }

private:
    friend class DataSetServiceRaVoDataImpl;
    BaseIntrusivePtr<DataItemPropertySet> properties_;
};

// Splits the block's Sachbereich/Kennzahl texts as described above.
void splitSachbereichKennzahl(const std::string& first, const std::string& second, std::string& sachbereich,
                              std::string& kennzahl);

}  // namespace ravo::print2
