/*
 * Works out the print order of repeated containers and rewrites a block's identifiers to match it.
 * collectIndexOrdering walks the container tree of the metadata and builds a map from container
 * path to IndexInfo; the other two functions read that map, so it has to be filled first.
 * fillIndexDefaults changes the block it is given, while renumberByIndex leaves its block alone
 * and writes to separate outputs. Both find a field's containers from the prefixes of its name and
 * reach the index value through indexFieldIdentifier, so their lookups agree.
 */
#include "comp/ravozal2/print/PrintOrder.h"

#include <boost/any.hpp>
#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <vector>

#include "rules-runtime/meta/MetaEntity.h"
#include "rules-runtime/meta/MetaKeys.h"
#include "util/Convert.h"
#include "util/Logger.h"

namespace ravo::zal2 {

namespace {

using kavrelrules_54_0::IMetaContainer;
using kavrelrules_54_0::IMetaDatenartVZApp;
using kavrelrules_54_0::IMetaFeld;
using kavrelrules_54_0::MetaContainerKeys;
using kavrelrules_54_0::MetaDatenartKeys;
using kavrelrules_54_0::MetaFeldKeys;
using util::loglevel::kError;

using ContainerList = std::vector<const IMetaContainer*>;
using FieldList = std::vector<const IMetaFeld*>;

// The value of the type, or null when the entry holds none; another type
// raises boost::bad_any_cast.
template <typename T>
const T* entryOf(const boost::any& value) {
    // The result points into the any itself, so it is valid only as long as that any lives and is
    // not reassigned.
    if (value.empty()) return nullptr;
    return &boost::any_cast<const T&>(value);
}

// Returns a copy, so the text outlives the metadata answer. An entry without a value reads as
// empty text; an entry of another type still raises the cast error.
std::string textEntry(const boost::any& value) {
    const std::string* text = entryOf<std::string>(value);
    return text != nullptr ? *text : std::string();
}

// Gives the depth of a path: "/A/B" has depth 2.
std::uint64_t slashCount(const std::string& text) {
    return static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '/'));
}

// The identifier of I's index field for the instance holding a field with the
// indices: the first tiefeContainer indices, then 1 up to tiefeFeld indices.
ZALIdentifier indexFieldIdentifier(const IndexInfo& info, const std::vector<int>& indices) {
    // Without this check the iterator range below would run past the end of the indices.
    if (indices.size() < info.tiefeContainer) {
        throw std::out_of_range("Feld hat weniger Indizes als die Tiefe seines Containers");
    }
    // With container depth 2, field depth 3 and indices {4, 2, 7}, this keeps {4, 2} and pads to
    // {4, 2, 1}. The 7 is dropped because it counts repetitions below the container, which do not
    // tell its instances apart.
    std::vector<int> own(indices.begin(), indices.begin() + static_cast<std::ptrdiff_t>(info.tiefeContainer));
    while (own.size() < info.tiefeFeld) own.push_back(1);
    // Two depths of 0 would leave no index at all, so the identifier gets at least one.
    if (own.empty()) own.push_back(1);
    return ZALIdentifier(info.pfad, std::move(own), kUsbNichtGesetzt);
}

// Calls f(info) for every container prefix of the name (a '/' at position 1 or later) that the ordering holds.
template <typename F>
void forEachContainerOf(const std::string& name, const IndexOrdering& ordering, F f) {
    // Goes from the outermost container inwards: "/A/B/C" tries "/A", then "/A/B", but not the
    // full name. Starting at position 1 skips the leading '/', which would give an empty prefix.
    // renumberByIndex relies on this order.
    for (std::size_t p = name.find('/', 1); p != std::string::npos; p = name.find('/', p + 1)) {
        const auto it = ordering.find(name.substr(0, p));
        if (it != ordering.end()) f(it->second);
    }
}

const IMetaContainer* containerOf(const IMetaDatenartVZApp& metadata, const std::string& path) {
    // The answer is held in a named variable because entryOf points into it. Only the container
    // pointer is copied out, and an empty answer becomes null.
    const boost::any answer = metadata.getWertParams(MetaDatenartKeys::KEY_MetaContainer(), {boost::any(path)});
    const auto* container = entryOf<const IMetaContainer*>(answer);
    return container != nullptr ? *container : nullptr;
}

void collectContainerOrdering(const ZALDaten& block, const std::string& path, const IMetaDatenartVZApp& metadata,
                              IndexOrdering& ordering) {
    const IMetaContainer* container = containerOf(metadata, path);
    if (container == nullptr) {
        // Leaving here also skips the containers below this one, since they are reached only
        // through its child list.
        util::writeLog(kError, "Unerwarteter Fehler: MetaContainer für Kontext " + path + " ist NULL.");
        return;
    }
    const auto* const* indexFields =
        entryOf<const FieldList*>(container->getWert(MetaContainerKeys::KEY_IndexFields()));
    // Only the first index field decides the order. A container without one records nothing, but
    // its children are still visited.
    if (indexFields != nullptr && *indexFields != nullptr && !(*indexFields)->empty() &&
        (*indexFields)->front() != nullptr) {
        const IMetaFeld& field = *(*indexFields)->front();
        IndexInfo info;
        info.pfad = textEntry(field.getWert(MetaFeldKeys::KEY_PfadName()));
        info.tiefeFeld = slashCount(info.pfad);
        info.tiefeContainer = slashCount(path);
        info.vorgabe = textEntry(field.getWert(MetaFeldKeys::KEY_SValue()));
        const std::string type = textEntry(field.getWert(MetaFeldKeys::KEY_Feldtyp()));
        bool record = true;
        std::int32_t ordinal = 0;
        if (type == "Enumeration") {
            const auto* values = entryOf<std::vector<std::string>>(field.getWert(MetaFeldKeys::KEY_EnumerationWerte()));
            // Without a list of values there is no order to record, so the container stays out of
            // the ordering and keeps its numbering.
            if (values == nullptr) {
                record = false;
            } else {
                // Declared values count even if the block does not use them: for X, Y, Z the value
                // Y has ordinal 2 although no X is present.
                for (const std::string& value : *values) info.ordinale.emplace(value, ++ordinal);
            }
        } else {
            std::vector<std::string> values;
            // Collects the values from the whole block, so instances under different parents are
            // ranked in one common sequence.
            for (const auto& [id, value] : block.getWerte()) {
                if (id.getName() == info.pfad) values.push_back(value);
            }
            if (type == "Zahl") {
                std::vector<std::pair<std::int32_t, std::string>> numbers;
                // Sorting by number puts 9 before 10, which a text sort would reverse. The
                // original text stays the key, because renumberByIndex looks ordinals up by the
                // text in the block.
                for (const std::string& value : values)
                    numbers.emplace_back(boost::lexical_cast<std::int32_t>(value), value);
                std::stable_sort(numbers.begin(), numbers.end(),
                                 [](const auto& a, const auto& b) { return a.first < b.first; });
                for (const auto& [number, value] : numbers) info.ordinale.emplace(value, ++ordinal);
            } else {
                std::stable_sort(values.begin(), values.end());
                // The ordinal advances even when the value is already in the map, and the first
                // entry stays. Sorted values a, a, b give a = 1 and b = 3, so ordinals keep the
                // order but may have gaps. The number branch above counts the same way.
                for (const std::string& value : values) info.ordinale.emplace(value, ++ordinal);
            }
        }
        if (record) ordering.emplace(path, std::move(info));
    }
    const auto* children = entryOf<ContainerList>(container->getWert(MetaContainerKeys::KEY_ContainerListe()));
    if (children == nullptr) return;
    for (const IMetaContainer* child : *children) {
        if (child == nullptr) {
            util::writeLog(kError, "Unerwarteter Fehler: MetaContainer in Kontext " + path + " ist NULL.");
            continue;
        }
        // Passes the child's path rather than the child itself, so each level is resolved again
        // through containerOf. Parents are recorded before their children.
        collectContainerOrdering(block, textEntry(child->getWert(MetaContainerKeys::KEY_PfadName())), metadata,
                                 ordering);
    }
}

}  // namespace

void collectIndexOrdering(const ZALDaten& block, const IMetaDatenartVZApp& metadata, IndexOrdering& ordering) {
    const auto* containers = entryOf<ContainerList>(metadata.getWert(MetaDatenartKeys::KEY_ContainerListe()));
    // A data type without a container list leaves the ordering as it was passed in.
    if (containers == nullptr) return;
    for (std::size_t i = 0; i < containers->size(); ++i) {
        const IMetaContainer* container = (*containers)[i];
        if (container == nullptr) {
            util::writeLog(kError, "Unerwarteter Fehler: MetaContainer[" +
                                       util::toText(static_cast<unsigned long long>(i)) + "] ist NULL.");
            continue;
        }
        collectContainerOrdering(block, textEntry(container->getWert(MetaContainerKeys::KEY_PfadName())), metadata,
                                 ordering);
    }
}

void fillIndexDefaults(ZALDaten& block, const IndexOrdering& ordering) {
    // Collected first and inserted after the loop, so the block's values are not changed while
    // they are being walked.
    ZALWerteMap defaults;
    for (const auto& entry : block.getWerte()) {
        const ZALIdentifier& id = entry.first;
        forEachContainerOf(id.getName(), ordering, [&](const IndexInfo& info) {
            ZALIdentifier indexField = indexFieldIdentifier(info, id.getIndices());
            std::string indexValue = block.getWert(&indexField);
            if (indexValue.empty()) indexValue = info.vorgabe;
            // When the instance has no index value and the metadata has no default, nothing is
            // entered for it.
            if (!indexValue.empty()) defaults.emplace(std::move(indexField), info.vorgabe);
        });
    }
    for (const auto& [id, value] : defaults) block.insertWert(id, value);
}

void renumberByIndex(const ZALDaten& block, const IndexOrdering& ordering, const IMetaDatenartVZApp& metadata,
                     ZALWerteMap& newWerte, ZALDusoDaten& newDuso) {
    newDuso = block.getDusoDaten();
    // Copying and then clearing keeps what the receipt-reference data holds besides its values;
    // the values come back below under their new identifiers.
    newDuso.clearWerte();
    for (const auto& entry : block.getWerte()) {
        const ZALIdentifier& id = entry.first;
        const std::string& value = entry.second;
        // A working copy: the lookups below keep using the original indices, because the block
        // still holds the old numbering. If "/A" moves from 2 to 1, the index field of "/A/B" must
        // still be sought under 2.
        std::vector<int> indices = id.getIndices();
        std::string indexValue;
        forEachContainerOf(id.getName(), ordering, [&](const IndexInfo& info) {
            const ZALIdentifier indexField = indexFieldIdentifier(info, id.getIndices());
            // Overwritten for each container, so after the walk it holds the index value of the
            // innermost container in the ordering, which may be empty.
            indexValue = block.getWert(&indexField);
            const auto ordinal = info.ordinale.find(indexValue);
            // The container's depth gives the position to replace: "/A" has depth 1 and changes
            // indices[0], "/A/B" changes indices[1].
            if (ordinal != info.ordinale.end()) indices.at(info.tiefeContainer - 1) = ordinal->second;
        });
        int usb = id.getUsb();
        const boost::any answer = metadata.getWertParams(MetaDatenartKeys::KEY_MetaFeld(), {boost::any(id.getName())});
        const auto* const* field = entryOf<const IMetaFeld*>(answer);
        if (field != nullptr && *field != nullptr) {
            const auto* level = entryOf<std::int32_t>((*field)->getWert(MetaFeldKeys::KEY_HierarchyLevel4UsbMapping()));
            // A missing or negative level means no mapping, and the field keeps its own sub-area
            // instance.
            if (level != nullptr && *level >= 0) {
                if (!indexValue.empty()) {
                    usb = util::parseIntOrDefault(indexValue, kUsbNichtGesetzt);
                } else {
                    // Reads the index after renumbering: level 0 with indices {3, 1} gives
                    // sub-area instance 3. A level beyond the field's indices raises
                    // std::out_of_range.
                    usb = indices.at(static_cast<std::size_t>(*level));
                }
            }
        }
        ZALIdentifier renumbered(id.getName(), indices, usb);
        // Read under the old identifier and stored under the new one, so the reference stays with
        // its field value. Empty references are not carried over.
        const std::string duso = block.getDusoDaten().getWert(&id);
        if (!duso.empty()) newDuso.setWert(renumbered, duso);
        newWerte.emplace(std::move(renumbered), value);
    }
}

}  // namespace ravo::zal2
