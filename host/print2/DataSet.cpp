// Data fields, data items with their property sets, the data-set service and
// the fixation base's engine operations.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "SameBytes.h"
#include "ravo/plugin2/iface/IPrintDaten.h"
#include "ravo/print2/DataField.h"
#include "ravo/print2/DataSetServiceRaVoDataImpl.h"
#include "ravo/print2/FormatFixationExternalClass.h"
#include "ravo/print2/PrintNames.h"

namespace ravo::print2 {

namespace {

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which gives one per
// character: "für" is four bytes and counts 3.
std::uint32_t codePointCount(const std::string& text) {
    std::uint32_t count = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0U) != 0x80U) ++count;
    }
    return count;
}

// "Zahl" must match in full, "GeldBetrag" only has to start the type, so a longer name beginning
// with it also counts as a number.
bool isNumberType(const std::string& type) { return type == "Zahl" || type.rfind("GeldBetrag", 0) == 0; }

// The match is exact and case-sensitive. describe() asks this only for types that are neither
// number nor date and whose entry has no format.
bool isPredefinedTypeName(const std::string& type) {
    static const char* const names[] = {"EMail",
                                        "IDNr",
                                        "EinheitswertAktenzeichen",
                                        "IBAN",
                                        "BIC",
                                        "Steuernummer",
                                        "Bundesfinanzamtsnummer",
                                        "Länderkürzel",
                                        "Laenderkuerzel",
                                        "UStIdNr",
                                        "DATUM_MMJJ",
                                        "DATUM_TTMMJJ"};
    return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return type == n; });
}

// The result is a view into the argument, valid only while that text lives unchanged. Text of
// nothing but blanks gives an empty view.
std::string_view trimmed(std::string_view text) {
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) return {};
    const auto end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// The name of the n-th index property ("index.1", ...), made once for the first few.
const std::string& indexPropertyName(std::size_t n, std::string& room) {
    static const std::vector<std::string> first = [] {
        std::vector<std::string> names;
        for (std::size_t i = 1; i <= 8; ++i) {
            names.push_back(DataItemSetRaVoData2::getPropertyIndex() + std::to_string(i));
        }
        return names;
    }();
    // n counts from 1. Up to 8 the result is a lasting string; from 9 on it refers to the caller's
    // room and changes with the next such call.
    if (n >= 1 && n <= first.size()) return first[n - 1];
    room = DataItemSetRaVoData2::getPropertyIndex() + std::to_string(n);
    return room;
}

using detail::sameText;

// The names of the properties, asked of the library once.
struct PropertyNames {
    using Names = DataItemSetRaVoData2;
    const std::string& feldkennung = Names::getPropertyFeldkennung();
    const std::string& kennzahl = Names::getPropertyKennzahl();
    const std::string& kennzahlIgnoriert = Names::getPropertyKennzahl_ignoriert();
    const std::string& lfdnrVordruck = Names::getPropertyLfdnr_vordruck();
    const std::string& mzi = Names::getPropertyMzi();
    const std::string& sachbereich = Names::getPropertySachbereich();
    const std::string& sonderdruck = Names::getPropertySonderdruck();
    const std::string& untersachbereich = Names::getPropertyUntersachbereich();
    const std::string& wert = Names::getPropertyWert();
    const std::string& wertlaenge = Names::getPropertyWertlaenge();
    const std::string& format = Names::getPropertyFormat();
    const std::string& nachkommastellen = Names::getPropertyAnzahlnachkommastellen();
    const std::string& feldformat = Names::getPropertyFeldformat();
    const std::string& referenzId = Names::getPropertyReferenzId();
};

const PropertyNames& propertyNames() {
    // Built at the first call and then shared, so writing a field's properties looks its names up
    // through references and copies none of them.
    static const PropertyNames names;
    return names;
}

// Writes a field's properties over a list from its start: each property takes the room of the one in its
// place (a fresh list grows by one), and the list ends after the last one written.
class PropertyWriter {
public:
    explicit PropertyWriter(std::vector<DataItemProperty>& to) : to_(to) {}
    // Drops what an earlier, longer field left behind: with 16 old properties and 14 written, the
    // last two go. The list is therefore complete only once the writer has been destroyed.
    ~PropertyWriter() { to_.erase(to_.begin() + static_cast<std::ptrdiff_t>(used_), to_.end()); }
    PropertyWriter(const PropertyWriter&) = delete;
    PropertyWriter& operator=(const PropertyWriter&) = delete;

    // A text property; its value is written by the caller into the text returned.
    std::string& text(const std::string& name) {
        // The reference returned points into the list, so it must be filled before a further
        // property is added, which could move the elements.
        DataItemProperty& p = next(name, DataItemProperty::TYPE_TEXT);
        return p.textValue;
    }
    void text(const std::string& name, const std::string& value) { text(name).assign(value); }
    void integer(const std::string& name, std::int32_t value) {
        next(name, DataItemProperty::TYPE_INT).intValue = value;
    }
    void unsignedNumber(const std::string& name, std::uint32_t value) {
        next(name, DataItemProperty::TYPE_UNSIGNED).unsignedValue = value;
    }

private:
    DataItemProperty& next(const std::string& name, std::int32_t type) {
        // A place within the old list is reused, and only past its end does the list grow. used_
        // then counts this property as written, so the destructor keeps it.
        DataItemProperty& p = used_ < to_.size() ? to_[used_] : to_.emplace_back();
        ++used_;
        // A field's properties mostly take the places they had in the field before.
        if (!sameText(p.name, name)) p.name.assign(name);
        p.type = type;
        // All three values are reset, since the place may have held a property of another type;
        // only the one belonging to the type is then set by the caller.
        p.textValue.clear();
        p.intValue = 0;
        p.unsignedValue = 0;
        return p;
    }

    std::vector<DataItemProperty>& to_;
    std::size_t used_ = 0;
};

// Builds the id, then "@" with the untersachbereich if there is one, then the indices in brackets.
// Id "A/B" with untersachbereich 2 and indices 1 and 3 gives "A/B@2[1,3]"; with -2 and no indices
// it gives "A/B[]".
void writeReferenceId(const DataFieldDescription& d, std::string& text) {
    text.assign(d.id);
    // -2 means that there is no untersachbereich; describe() clears hatUntersachbereich for the
    // same value.
    if (d.untersachbereich != -2) {
        text += '@';
        text += std::to_string(d.untersachbereich);
    }
    text += "[";
    for (std::size_t i = 0; i < d.indices.size(); ++i) {
        if (i != 0) text += ",";
        text += std::to_string(d.indices[i]);
    }
    text += "]";
}

void writeProperties(const DataFieldDescription& d, std::vector<DataItemProperty>& properties) {
    const PropertyNames& names = propertyNames();
    // At most 14 properties are written besides the indices, so this room suffices and the list is
    // not moved while it is being filled.
    properties.reserve(15 + d.indices.size());
    PropertyWriter out(properties);
    out.text(names.feldkennung, d.id);
    // Kennzahl and sachbereich are left out altogether when absent, which shifts the later
    // properties to other places. Readers must therefore look properties up by name, not by
    // position.
    if (d.hatKennzahl) out.text(names.kennzahl, d.kennzahl);
    out.text(names.kennzahlIgnoriert).assign("nein");
    out.integer(names.lfdnrVordruck, d.lfdNrVordruck);
    out.integer(names.mzi, d.hatMzi ? d.mzi : 0);
    if (d.hatSachbereich) out.text(names.sachbereich, d.sachbereich);
    out.text(names.sonderdruck, d.sonderdruck);
    out.integer(names.untersachbereich, d.untersachbereich);
    out.text(names.wert, d.value);
    // The length is in characters, not bytes, so it can be smaller than the size of the value.
    out.unsignedNumber(names.wertlaenge, codePointCount(d.value));
    out.text(names.format, d.formatName);
    out.integer(names.nachkommastellen, d.nachkommastellen);
    std::string room;
    // Index properties are numbered from 1 while the vector starts at 0: indices {4, 7} become
    // numbers 1 and 2 with the values 4 and 7.
    for (std::size_t i = 0; i < d.indices.size(); ++i) out.integer(indexPropertyName(i + 1, room), d.indices[i]);
    // The first format that is not empty wins, in the order number, date, predefined type. With
    // none of them set, the property is still written, with an empty text.
    out.text(names.feldformat, !d.zahlenformat.empty()   ? d.zahlenformat
                               : !d.datumsformat.empty() ? d.datumsformat
                                                         : d.vordefinierterTyp);
    // The reference id is built straight in the property's own text, which avoids a temporary
    // string. No property follows it, so the reference stays valid.
    writeReferenceId(d, out.text(names.referenzId));
}

BaseIntrusivePtr<DataItemPropertySet> propertiesOf(const DataFieldDescription& d) {
    std::vector<DataItemProperty> properties;
    writeProperties(d, properties);
    return BaseIntrusivePtr<DataItemPropertySet>(new DataItemPropertySet(std::move(properties)));
}

// What the engine makes of an entry, written over a description (its texts keep their room).
void describe(const DataEntry& entry, int mziRow, DataFieldDescription& d) {
    d.id.assign(entry.name);
    d.value.assign(entry.value);
    // The split must come before the two flags below, which are derived from the texts it writes.
    splitSachbereichKennzahl(entry.sbKz, entry.sbKzZweit, d.sachbereich, d.kennzahl);
    d.hatSachbereich = !d.sachbereich.empty();
    d.hatKennzahl = !d.kennzahl.empty();
    d.formatName.assign(entry.feldtyp);
    // The description may still hold another field's formats, so all three are cleared first; the
    // branches below fill at most one of them.
    d.zahlenformat.clear();
    d.datumsformat.clear();
    d.vordefinierterTyp.clear();
    // The type decides before the format does: a number or date type without a format leaves all
    // three texts empty. "IBAN" without a format becomes the predefined type "IBAN", and with a
    // format that format takes its place. "DATUM_MMJJ" does not start with "Datum" in this
    // spelling and so is treated as a predefined type.
    if (isNumberType(entry.feldtyp)) {
        d.zahlenformat.assign(entry.format);
    } else if (entry.feldtyp.rfind("Datum", 0) == 0) {
        d.datumsformat.assign(entry.format);
    } else if (!entry.format.empty()) {
        d.vordefinierterTyp.assign(entry.format);
    } else if (isPredefinedTypeName(entry.feldtyp)) {
        d.vordefinierterTyp.assign(entry.feldtyp);
    }
    d.sonderdruck.assign(entry.sonderdruck);
    d.nachkommastellen = entry.nachkommastellen;
    d.hatDusoMarkierung = entry.duso;
    // The row of a repeated group; a field outside one stands in the first (and only) row.
    d.hatMzi = true;
    // Rows count from 1. The lookups by field id pass 0 for "no particular row", which becomes 1
    // here.
    d.mzi = mziRow > 0 ? mziRow : 1;
    d.untersachbereich = entry.usb;
    d.hatUntersachbereich = entry.usb != -2;
    d.indices.assign(entry.indices.begin(), entry.indices.end());
    // The first index serves as the running number of the form, so indices {3, 1} give 3; a field
    // without indices gets 1.
    d.lfdNrVordruck = entry.indices.empty() ? 1 : entry.indices.front();
}

// What the print data say of a field in a row, found by the field's name and indices without copying them.
struct DescribedKey {
    using is_transparent = void;
    using Key = std::pair<std::string, std::vector<int>>;
    using View = std::pair<std::string_view, const std::vector<int>*>;
    // A view borrows the key's name and indices, so it must not outlive them, and its pointer must
    // not be null because less() reads through it.
    static View view(const Key& k) { return {k.first, &k.second}; }
    static bool less(const View& a, const View& b) {
        if (a.first != b.first) return a.first < b.first;
        return *a.second < *b.second;
    }
    // All three overloads go through less(), so stored keys and views are ordered alike. A lookup
    // by view would miss entries if the orders differed.
    bool operator()(const Key& a, const Key& b) const { return less(view(a), view(b)); }
    bool operator()(const Key& a, const View& b) const { return less(view(a), b); }
    bool operator()(const View& a, const Key& b) const { return less(a, view(b)); }
};

// Orders by untersachbereich first, so -2 comes ahead of 0 and above, then by the indices number
// by number: {1} before {1, 2} before {1, 10} before {2}.
bool byInstanceAndIndices(const DataEntry& a, const DataEntry& b) {
    if (a.usb != b.usb) return a.usb < b.usb;
    return a.indices < b.indices;
}

// Reads the values of the print data with what it says of each.
std::map<std::string, std::vector<DataEntry>> readEntries(plugin2::iface::IPrintDaten* printDaten) {
    std::map<std::string, std::vector<DataEntry>> entries;
    // Without print data, or without an iterator below, the result is an empty map, and every
    // later lookup simply finds nothing.
    if (printDaten == nullptr) return entries;
    std::unique_ptr<plugin2::iface::IPrintDatenIterator> it(printDaten->createIterator());
    if (!it) return entries;
    // What the print data say of a field is the same for every participant: it is asked once per field and
    // row, not once per value.
    std::map<std::pair<std::string, std::vector<int>>, DataEntry, DescribedKey> described;
    // The values of a path mostly come one after another: the list of the last path is kept at hand.
    std::vector<DataEntry>* list = nullptr;
    for (; it->hasNext(); it->next()) {
        const plugin2::iface::IPrintIdentifier& id = it->getIdentifier();
        std::string value = it->getWert();
        // Empty values are dropped before the map is touched. A path with only empty values gets
        // no entry at all, so a list in the map has at least one element, which front() below
        // relies on.
        if (value.empty()) continue;
        const std::string& name = id.getName();
        const std::vector<int>& indices = id.getIndices();
        auto known = described.find(DescribedKey::View(name, &indices));
        if (known == described.end()) {
            // The untersachbereich is not part of the key: values that differ only in it share the
            // description obtained for the first of them.
            known = described.try_emplace({name, indices}).first;
            DataEntry& d = known->second;
            d.name = name;
            d.indices = indices;
            d.sbKz = printDaten->getSbKz(id);
            d.sbKzZweit = printDaten->getSbKzZweit(id);
            d.feldtyp = printDaten->getFeldtyp(id);
            d.format = printDaten->getFormat(id);
            d.sonderdruck = printDaten->getSonderdruck(id);
            d.nachkommastellen = printDaten->getNachkommastellen(id);
        }
        // Pointers to a map's values stay valid while other keys are inserted, so the list can be
        // held across iterations. It is looked up again only when the name changes.
        if (list == nullptr || list->front().name != name) list = &entries[name];
        // The shared description is copied, then the parts that belong to the single value are
        // filled in. The copy kept in described never receives a value.
        DataEntry& entry = list->emplace_back(known->second);
        entry.value = std::move(value);
        entry.usb = id.getUsb();
        entry.duso = !printDaten->getDusoWert(id).empty();
    }
    for (auto& [path, values] : entries) {
        // The print data mostly give a path's values in order already.
        if (!std::is_sorted(values.begin(), values.end(), byInstanceAndIndices)) {
            // The sort is stable, so values with equal untersachbereich and indices keep the order
            // in which the print data gave them. findFirst() takes the front of this order.
            std::stable_sort(values.begin(), values.end(), byInstanceAndIndices);
        }
    }
    return entries;
}

}  // namespace

void DataField::dump(std::ostream& out) const { out << "DataField " << d_.id << '=' << d_.value; }

// The first property of that name wins. When there is none, out is left as it was.
bool DataItemPropertySet::getProperty(const std::string& name, DataItemProperty& out) const {
    for (const auto& property : properties_) {
        if (property.name == name) {
            out = property;
            return true;
        }
    }
    return false;
}

// Lists the names only, separated by commas, without the values.
std::string DataItemPropertySet::describe() const {
    std::string text;
    for (const auto& property : properties_) {
        if (!text.empty()) text += ", ";
        text += property.name;
    }
    return text;
}

// The parameter has been moved into the base by the time the properties are built, so they must be
// read through this->description(); the bare name would refer to the emptied parameter.
DataItemDataField::DataItemDataField(DataFieldDescription description)
    : DataField(std::move(description)), properties_(propertiesOf(this->description())) {}

// Takes a ready property set as it is; that it matches the description is up to the caller.
DataItemDataField::DataItemDataField(DataFieldDescription description, BaseIntrusivePtr<DataItemPropertySet> properties)
    : DataField(std::move(description)), properties_(std::move(properties)) {}

// "10/200" gives sachbereich "10" and kennzahl "200", and second is then ignored. Without a
// separator, "200" with second "10" gives the same result. If second is blank or equals first, the
// whole text is the kennzahl and the sachbereich is empty.
void splitSachbereichKennzahl(const std::string& first, const std::string& second, std::string& sachbereich,
                              std::string& kennzahl) {
    const std::string_view a = trimmed(first);
    const std::string_view b = trimmed(second);
    // Only the first separator splits: "1/2/3" gives "1" and "2/3".
    const auto separator = a.find_first_of("/.:");
    if (separator != std::string_view::npos) {
        const std::string_view before = trimmed(a.substr(0, separator));
        const std::string_view after = trimmed(a.substr(separator + 1));
        // Both are read before either is written: the texts written may be the texts read.
        std::string kennzahlText(after);
        sachbereich.assign(before);
        kennzahl = std::move(kennzahlText);
        return;
    }
    if (!b.empty() && b != a) {
        // Copied before kennzahl is written, because b may be a view into that very string.
        std::string sachbereichText(b);
        kennzahl.assign(a);
        sachbereich = std::move(sachbereichText);
    } else {
        // The assignment comes before the clearing, since a may be a view into sachbereich.
        kennzahl.assign(a);
        sachbereich.clear();
    }
}

// The values are read once, here; lookups afterwards work on entries_ and do not go back to the
// print data for them.
DataSetServiceRaVoDataImpl::DataSetServiceRaVoDataImpl(plugin2::iface::IPrintDaten* printDaten)
    : printDaten_(printDaten), entries_(readEntries(printDaten)) {}

const std::string& DataSetServiceRaVoDataImpl::getDataSetServiceName() {
    static const std::string name = "DataSetServiceRaVoData";
    return name;
}

// Without a current field the result is false and out stays untouched.
bool DataSetServiceRaVoDataImpl::getCurrentDataField(BaseIntrusivePtr<DataField>& out) const {
    if (!current_) return false;
    out = current_;
    return true;
}

// The pointer leads into entries_, so the list still belongs to the service. Null means that the
// path has no value.
const std::vector<DataEntry>* DataSetServiceRaVoDataImpl::entriesOf(const std::string& path) const {
    const auto it = entries_.find(path);
    return it == entries_.end() ? nullptr : &it->second;
}

const DataEntry* DataSetServiceRaVoDataImpl::findFirst(const std::string& fieldId) const {
    if (fieldId.empty()) return nullptr;
    // An id containing a slash is taken as a full path and must match exactly; there is no
    // fallback to its last part.
    if (fieldId.find('/') != std::string::npos) {
        const auto* list = entriesOf(fieldId);
        return list == nullptr || list->empty() ? nullptr : &list->front();
    }
    // A bare name is compared with the last part of each path, in the map's sorted order. "Name"
    // thus finds "A/Name" before "B/Name", and the search runs through the paths one by one.
    for (const auto& [path, list] : entries_) {
        const auto slash = path.rfind('/');
        const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
        if (last == fieldId && !list.empty()) return &list.front();
    }
    return nullptr;
}

bool DataSetServiceRaVoDataImpl::findDataField(const std::string& fieldId, BaseIntrusivePtr<DataField>& out) const {
    const DataEntry* entry = findFirst(fieldId);
    if (entry == nullptr) return false;
    // A new item is made at each call, so changes to one returned field do not reach the next
    // caller.
    out = makeDataItem(*entry, 0);
    return true;
}

bool DataSetServiceRaVoDataImpl::findDataItem(const std::string& fieldId,
                                              BaseIntrusivePtr<DataItemDataField>& out) const {
    const DataEntry* entry = findFirst(fieldId);
    if (entry == nullptr) return false;
    out = makeDataItem(*entry, 0);
    return true;
}

BaseIntrusivePtr<DataItemDataField> DataSetServiceRaVoDataImpl::makeDataItem(const DataEntry& entry, int mziRow) {
    DataFieldDescription d;
    describe(entry, mziRow, d);
    return BaseIntrusivePtr<DataItemDataField>(new DataItemDataField(std::move(d)));
}

BaseIntrusivePtr<DataItemDataField> DataSetServiceRaVoDataImpl::makeDataItem(const DataEntry& entry, int mziRow,
                                                                           BaseIntrusivePtr<DataItemDataField> spare) {
    // The spare is overwritten only if nobody else holds it or its property set; otherwise another
    // holder would see its field change. The caller has to move its pointer in, as a copy kept
    // outside raises the count to 2 and a new item is made instead.
    if (!spare || spare->referenceCount() != 1 || !spare->properties_ || spare->properties_->referenceCount() != 1) {
        return makeDataItem(entry, mziRow);
    }
    // The description must be rewritten first, because the properties are derived from it. Both
    // reuse the room of the old texts.
    describe(entry, mziRow, spare->d_);
    writeProperties(spare->d_, spare->properties_->properties_);
    return spare;
}

// The result tells whether the field was found, not whether something was written: a missing field
// that is not optional exports the given text and still returns false. A missing optional field
// leaves the map alone.
bool FormatFixationExternalClass::exportDataField(FormatState* state, const std::string& fieldId, SimplyTypedMap* map,
                                                  const std::string& exportName, bool optional,
                                                  const std::string& text) {
    if (map == nullptr) return false;
    BaseIntrusivePtr<DataSetServiceRaVoDataImpl> service;
    BaseIntrusivePtr<DataField> field;
    // The service is fetched first, and a missing service counts the same as a missing field.
    if (getDataSetService(state, service) && service->findDataField(fieldId, field)) {
        map->setStringVariable(exportName, field->getValue());
        return true;
    }
    if (!optional) map->setStringVariable(exportName, text);
    return false;
}

bool FormatFixationExternalClass::getVariables(FormatState* state, int scope,
                                               BaseIntrusivePtr<FormatStateVariables>& out) const {
    return state != nullptr && state->getVariables(scope, out);
}

bool FormatFixationExternalClass::getDataSetService(FormatState* state,
                                                    BaseIntrusivePtr<DataSetServiceRaVoDataImpl>& out) const {
    if (state == nullptr) return false;
    BaseIntrusivePtr<BaseObject> service;
    if (!state->getService(DataSetServiceRaVoDataImpl::getDataSetServiceName(), service)) return false;
    // A service registered under this name but of another type gives an empty pointer and so
    // false. In that case out has been overwritten, while the earlier returns leave it unchanged.
    out = dynamicPointerCast<DataSetServiceRaVoDataImpl>(service);
    return static_cast<bool>(out);
}

}  // namespace ravo::print2
