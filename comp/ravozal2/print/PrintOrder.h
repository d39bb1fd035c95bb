#pragma once

// The print order of repeated groups. A repeated container may declare index
// fields in the metadata; its instances are then printed in the order of the
// values of its first index field (an enumeration in the order the metadata
// declares its values, any other type in the sorted order of the values
// present), by giving each instance's container level the ordinal of its index
// value. Instances without an index value first receive the index field's
// default value.
//
// The operations work on the block they are given; the print data hands them
// a copy of the block, so printing never changes the declaration.

#include <cstdint>
#include <map>
#include <string>

#include "plugin/model/ZALDaten.h"
#include "plugin/model/ZALDusoDaten.h"
#include "plugin/model/ZALIdentifier.h"

namespace kavrelrules_54_0 {
class IMetaDatenartVZApp;
}

namespace ravo::zal2 {

// The index field of one container.
struct IndexInfo {
    std::string pfad;                              // path of the container's first index field
    std::uint64_t tiefeFeld = 0;                   // '/' characters in pfad
    std::uint64_t tiefeContainer = 0;              // '/' characters in the container's path
    std::map<std::string, std::int32_t> ordinale;  // index value -> ordinal (1-based)
    std::string vorgabe;                           // the index field's default value
};

// Container path -> its index field.
using IndexOrdering = std::map<std::string, IndexInfo>;

// Walks the data type's containers (parents before children) and records the
// ordering of every container that declares an index field. Containers that
// the metadata lists as null or cannot resolve are logged (level 4) and
// skipped. A "Zahl" index value that is not an integer raises the conversion
// error.
void collectIndexOrdering(const ZALDaten& block, const kavrelrules_54_0::IMetaDatenartVZApp& metadata,
                          IndexOrdering& ordering);

// Adds the default value of every absent index field of a container instance
// that holds data. A field with fewer indices than its container's depth
// raises std::out_of_range.
void fillIndexDefaults(ZALDaten& block, const IndexOrdering& ordering);

// The block's field values and receipt-reference data renumbered by the
// ordering: the container level of each instance becomes the ordinal of its
// index value. An instance whose index value has no ordinal keeps its index;
// a field keeps its own sub-area instance unless its metadata maps one of its
// levels to the sub-area.
void renumberByIndex(const ZALDaten& block, const IndexOrdering& ordering,
                     const kavrelrules_54_0::IMetaDatenartVZApp& metadata, ZALWerteMap& newWerte,
                     ZALDusoDaten& newDuso);

}  // namespace ravo::zal2
