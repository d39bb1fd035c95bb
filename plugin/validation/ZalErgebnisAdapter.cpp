#include "plugin/validation/ZalErgebnisAdapter.h"

#include <algorithm>
#include <boost/any.hpp>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "plugin/model/ZALDaten.h"
#include "plugin/model/ZALErklDaten.h"
#include "plugin/model/ZALIdentifier.h"
#include "ravo/plugin2/iface/IErrorCollector.h"
#include "ravo/plugin2/iface/IRequest.h"
#include "rules-runtime/meta/MetaEntity.h"
#include "rules-runtime/meta/MetaKeys.h"

namespace ravo::zal2 {

namespace {

using kavrelrules_54_0::IIdentifier;
using kavrelrules_54_0::IMetaContainer;
using kavrelrules_54_0::IMetaDatenartVZApp;
using kavrelrules_54_0::IMetaEntity;
using kavrelrules_54_0::IMetaFeld;
using kavrelrules_54_0::MetaContainerKeys;
using kavrelrules_54_0::MetaDatenartKeys;
using kavrelrules_54_0::MetaFeldKeys;
using ContainerList = std::vector<const IMetaContainer*>;
using FieldList = std::vector<const IMetaFeld*>;

// A metadata text; an empty value is the empty text, any other type throws
// boost::bad_any_cast.
std::string textOf(const boost::any& value) {
    if (value.empty()) return std::string();
    return boost::any_cast<std::string>(value);
}

// The entity's "ContainerListe" (the data type's or a container's); an empty
// value is an empty list.
const ContainerList& containerListOf(const IMetaEntity& entity, const std::string& key) {
    static const ContainerList empty;
    const boost::any& value = entity.getWert(key);
    if (value.empty()) return empty;
    const auto* list = boost::any_cast<ContainerList>(&value);
    if (!list) throw boost::bad_any_cast();
    return *list;
}

// The container's "IndexFields", or null when it holds none.
const FieldList* indexFieldsOf(const IMetaContainer& container) {
    const boost::any& value = container.getWert(MetaContainerKeys::KEY_IndexFields());
    if (value.empty()) return nullptr;
    const auto* fields = boost::any_cast<const FieldList*>(&value);
    if (!fields) throw boost::bad_any_cast();
    return *fields;
}

bool readBracketedNames(const IMetaDatenartVZApp& metadata) {
    try {
        const boost::any& value = metadata.getWert(MetaDatenartKeys::KEY_Z81DV());
        const bool* flag = boost::any_cast<bool>(&value);
        return flag != nullptr && *flag;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        return false;
    }
}

// The non-empty parts of the name between '/'.
std::vector<std::string> segmentsOf(const std::string& name) {
    std::vector<std::string> segments;
    std::string::size_type start = 0;
    while (start <= name.size()) {
        const auto end = std::min(name.find('/', start), name.size());
        if (end > start) segments.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    return segments;
}

// The decimal texts of the usual indices and instances, made at the first
// finding (not when the module is loaded).
constexpr int kLowIndexText = -2, kHighIndexText = 1000;
const std::vector<std::string>& indexTexts() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> texts;
        texts.reserve(kHighIndexText - kLowIndexText);
        for (int i = kLowIndexText; i < kHighIndexText; ++i) texts.push_back(std::to_string(i));
        return texts;
    }();
    return all;
}

// The decimal text of an index or instance: a usual one from the table, any
// other in the given text.
inline const std::string& indexText(int index, std::string& other) {
    if (index >= kLowIndexText && index < kHighIndexText) {
        return indexTexts()[static_cast<std::size_t>(index - kLowIndexText)];
    }
    other = std::to_string(index);
    return other;
}

}  // namespace

// ---------------------------------------------------------------------------

const std::string& ZalErgebnisAdapter::testIdFehlerId() {
    static const std::string id = "testIDNummer";
    return id;
}

ZalErgebnisAdapter::ZalErgebnisAdapter(plugin2::iface::IProcessingObject* processing, const ZALDaten* data,
                                       const IMetaDatenartVZApp* metadata, plugin2::iface::IErrorCollector* collector)
    : bracketedNames_(false), testCase_(false), data_(data), collector_(collector), metadata_(metadata) {
    if (!data_ || !metadata_ || !collector_) {
        throw std::invalid_argument("ZalErgebnisAdapter: Daten, Metadaten und Fehlersammler muessen angegeben sein");
    }
    bracketedNames_ = readBracketedNames(*metadata_);
    erkl_ = dynamic_cast<const ZALErklDaten*>(data_);
    testCase_ = processing != nullptr && processing->isTestCase();
}

ZalErgebnisAdapter::~ZalErgebnisAdapter() = default;

void ZalErgebnisAdapter::addInfo(const std::string&, const std::string&, const IIdentifier&, const std::string&) {}

void ZalErgebnisAdapter::addHinweis(const std::string& ruleName, const std::string& errorId, const IIdentifier& field,
                                    const std::string& text) {
    report(Kind::Hinweis, ruleName, errorId, field, text);
}

void ZalErgebnisAdapter::addFehler(const std::string& ruleName, const std::string& errorId, const IIdentifier& field,
                                   const std::string& text) {
    if (isFilteredTestId(errorId)) return;
    report(Kind::Fehler, ruleName, errorId, field, text);
}

int ZalErgebnisAdapter::getFehlerAnzahl() const { return static_cast<int>(errors_); }

void ZalErgebnisAdapter::addHinweis(const std::string& ruleName, const std::string& errorId, const IIdentifier& field,
                                    const std::string&, const std::string& replacementText) {
    report(Kind::Hinweis, ruleName, errorId, field, replacementText);
}

void ZalErgebnisAdapter::addFehler(const plugin2::iface::IErrorRecord& record) {
    if (isFilteredTestId(record.getErrorId())) return;
    collector_->addError(record);
    ++errors_;
}

void ZalErgebnisAdapter::addFehler(const std::string& ruleName, const std::string& errorId, const IIdentifier& field,
                                   const std::string&, const std::string& replacementText) {
    if (isFilteredTestId(errorId)) return;
    report(Kind::Fehler, ruleName, errorId, field, replacementText);
}

std::uint32_t ZalErgebnisAdapter::getHinweisAnzahl() const noexcept { return hints_; }

bool ZalErgebnisAdapter::isFilteredTestId(const std::string& errorId) const {
    return testCase_ && errorId == testIdFehlerId();
}

void ZalErgebnisAdapter::report(Kind kind, const std::string& ruleName, const std::string& errorId,
                                const IIdentifier& field, const std::string& text) {
    std::unique_ptr<plugin2::iface::IErrorRecord> record;
    collector_->newRecord(record);
    if (!record) throw std::runtime_error("Der Fehlersammler des Hosts lieferte keinen Fehlerdatensatz");
    fill(*record, ruleName, errorId, field, text);
    if (kind == Kind::Fehler) {
        collector_->addError(*record);
        ++errors_;
    } else {
        collector_->addHint(*record);
        ++hints_;
    }
}

ZalErgebnisAdapter::FieldPlan ZalErgebnisAdapter::makePlan(const IIdentifier& field) const {
    const std::string& fieldName = field.getName();
    FieldPlan plan;
    plan.feldname = getFeldname(field);
    const std::vector<boost::any> params{boost::any(fieldName)};
    const boost::any metaFeld = metadata_->getWertParams(MetaDatenartKeys::KEY_MetaFeld(), params);
    if (!metaFeld.empty()) {
        if (const IMetaFeld* feld = boost::any_cast<const IMetaFeld*>(metaFeld)) {
            const std::string line = textOf(feld->getWert(MetaFeldKeys::KEY_VordruckZeilennummer()));
            if (line != "0") plan.formLine = line;
        }
    }

    // The index fields of every container level the field lies in.
    // Only a path lies in containers; a number as read lies in none, whatever it holds.
    const std::vector<std::string> segments =
        !fieldName.empty() && fieldName.front() == '/' ? segmentsOf(fieldName) : std::vector<std::string>();
    const ContainerList* level = &containerListOf(*metadata_, MetaDatenartKeys::KEY_ContainerListe());
    for (std::size_t k = 0; !level->empty() && k + 1 < segments.size(); ++k) {
        const auto found = std::find_if(level->begin(), level->end(), [&](const IMetaContainer* c) {
            return c != nullptr && c->getTypName() == segments[k];
        });
        if (found == level->end()) break;
        const IMetaContainer& container = **found;

        if (const FieldList* indexFields = indexFieldsOf(container)) {
            for (const IMetaFeld* indexField : *indexFields) {
                if (!indexField) continue;
                IndexFieldPlan entry;
                entry.path = textOf(indexField->getWert(MetaFeldKeys::KEY_PfadName()));
                entry.depth = static_cast<std::size_t>(std::count(entry.path.begin(), entry.path.end(), '/'));
                entry.label = textOf(indexField->getWert(MetaFeldKeys::KEY_Name()));
                const boost::any& sValue = indexField->getWert(MetaFeldKeys::KEY_SValue());
                if (!sValue.empty()) entry.sValue = textOf(sValue);
                plan.indexFields.push_back(std::move(entry));
            }
        }
        level = &containerListOf(container, MetaContainerKeys::KEY_ContainerListe());
    }
    return plan;
}

const ZalErgebnisAdapter::FieldPlan& ZalErgebnisAdapter::findPlan(const IIdentifier& field) {
    const std::string& fieldName = field.getName();
    auto known = plans_.find(fieldName);
    if (known == plans_.end()) known = plans_.emplace(fieldName, makePlan(field)).first;
    lastPlan_ = &known->second;  // the map's nodes stay where they are
    lastPlanName_ = fieldName;
    return *lastPlan_;
}

void ZalErgebnisAdapter::fill(plugin2::iface::IErrorRecord& record, const std::string& ruleName,
                              const std::string& errorId, const IIdentifier& field, const std::string& text) {
    record.setTicket(data_->getNutzdatenTicket());
    // The plan (whose making may fail on a metadata value of the wrong type)
    // comes before any value that could fail on its own is made; the record
    // reaches the host only when it is filled, so the finding fails as a whole.
    const FieldPlan* plan = nullptr;
    if (bracketedNames_) {
        record.setFieldName(formatIndexPfad(field));
        plan = &planOf(field);
    } else {
        plan = &planOf(field);
        record.setFieldName(plan->feldname);
    }

    const std::vector<int>& indices = field.getIndices();
    if (!indices.empty()) {
        record.setLastIndex(indexText(indices.back(), indexScratch_));
        record.setFirstIndex(indexText(indices.front() == kIndexPlatzhalter ? 0 : indices.front(), indexScratch_));
    }

    const int usb = field.getUsb();
    if (usb != kUsbNichtGesetzt) record.setUsb(indexText(usb == kUsbEingabeMinusZwei ? -2 : usb, indexScratch_));

    // A field without indices cannot carry a private number (the block keys
    // them by indexed identifiers and refuses to look one up without).
    if (erkl_ && !indices.empty()) record.setPrivateNumber(erkl_->getPrivateKennnummer(field));

    if (!plan->formLine.empty()) record.setFormLine(plan->formLine);

    // The values of the index fields of every container level the field lies in.
    plugin2::iface::TextPairs pairs;
    for (const IndexFieldPlan& indexField : plan->indexFields) {
        // The outer indices of the finding; levels it does not reach are
        // taken as their first occurrence.
        std::vector<int> keyIndices(
            indices.begin(), indices.begin() + static_cast<std::ptrdiff_t>(std::min(indexField.depth, indices.size())));
        keyIndices.resize(std::max<std::size_t>(indexField.depth, 1), 1);
        keyIndices.back() = 1;
        const ZALIdentifier key(indexField.path, std::move(keyIndices));
        std::string value = data_->getWert(&key);
        if (!value.empty()) {
            pairs.emplace_back(indexField.label, std::move(value));
        } else if (indexField.sValue) {
            pairs.emplace_back(indexField.label, *indexField.sValue);
        }
    }
    record.setContext(pairs);

    record.setRuleName(ruleName);
    record.setErrorId(errorId);
    record.setText(text);
}

}  // namespace ravo::zal2
