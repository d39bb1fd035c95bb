#pragma once

// The data-set service of a document: the print data of the data block being
// printed, the field being printed and the fields by id. The engine registers
// it in the print state under getDataSetServiceName().
//
// Fields by id: an id with a '/' is a full path ("/EUER/AnlEÜR801/6000302")
// and names the fields of that path; an id without one is a bare field
// number or name ("6000302", "ordNrArt") and names the fields of the first
// path, in path order, whose last part equals it. Of the fields of a path the
// first instance is taken: the smallest sub-area instance, then the smallest
// indices (the block's own order), i.e. the one with all indices 1 and no
// sub-area when the block holds it. The data are read once, when the service
// is made; values of fields that the block holds with an empty text count as
// absent.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ravo/print2/BaseObject.h"
#include "ravo/print2/DataField.h"

namespace ravo::plugin2::iface {
class IPrintDaten;
}

namespace ravo::print2 {

// One value of the block with what the print data say about it.
struct DataEntry {
    std::string name;
    int usb = -2;
    std::vector<int> indices;
    std::string value;
    std::string sbKz;
    std::string sbKzZweit;
    std::string feldtyp;
    std::string format;
    std::string sonderdruck;
    std::int32_t nachkommastellen = -1;
    bool duso = false;
};

class DataSetServiceRaVoDataImpl : public BaseObject {
public:
    // Reads all values of the print data (which may be null: no data).
    explicit DataSetServiceRaVoDataImpl(plugin2::iface::IPrintDaten* printDaten);

    [[nodiscard]] static const std::string& getDataSetServiceName();

    [[nodiscard]] plugin2::iface::IPrintDaten* getPrintDaten() const { return printDaten_; }

    // The field being printed; false between fields.
    [[nodiscard]] bool getCurrentDataField(BaseIntrusivePtr<DataField>& out) const;
    void setCurrentDataField(BaseIntrusivePtr<DataField> field) { current_ = std::move(field); }

    // The first instance of a field by id (see above); false when absent.
    [[nodiscard]] bool findDataField(const std::string& fieldId, BaseIntrusivePtr<DataField>& out) const;
    // The same as a data item: its value text and properties.
    [[nodiscard]] bool findDataItem(const std::string& fieldId, BaseIntrusivePtr<DataItemDataField>& out) const;

    // Engine side: the values of a path, in the block's order.
    [[nodiscard]] const std::vector<DataEntry>* entriesOf(const std::string& path) const;
    [[nodiscard]] const std::map<std::string, std::vector<DataEntry>>& allEntries() const { return entries_; }
    // A data item for one value; `mziRow` > 0 marks it as a row of a
    // multi-row group.
    [[nodiscard]] static BaseIntrusivePtr<DataItemDataField> makeDataItem(const DataEntry& entry, int mziRow);
    // The same, filled into `spare` when no one else holds it or its property set (its texts keep their
    // room); a new item otherwise. The engine hands back the item of the field printed last.
    [[nodiscard]] static BaseIntrusivePtr<DataItemDataField> makeDataItem(const DataEntry& entry, int mziRow,
                                                                        BaseIntrusivePtr<DataItemDataField> spare);

private:
    [[nodiscard]] const DataEntry* findFirst(const std::string& fieldId) const;

    plugin2::iface::IPrintDaten* printDaten_;
    std::map<std::string, std::vector<DataEntry>> entries_;
    BaseIntrusivePtr<DataField> current_;
};

}  // namespace ravo::print2
