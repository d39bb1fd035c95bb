#pragma once

// Small helpers the fixations share: reading text variables that may be
// missing, writing export variables, and the transfer record of the print
// data's print settings.

#include <string>

#include "ravo/plugin2/iface/IPrintDaten.h"
#include "ravo/print2/FormatState.h"
#include "ravo/print2/RequestObjects.h"
#include "ravo/print2/SimplyTypedMap.h"

namespace ravo::print2::fixation {

// The text variable of the map; the empty text when the map or the variable is missing.
inline std::string textOf(const SimplyTypedMap* map, const std::string& name) {
    std::string value;
    if (map == nullptr || !map->getStringVariable(name, value)) value.clear();
    return value;
}

inline std::string textOf(const FormatStateVariables& store, const std::string& name) {
    std::string value;
    if (!store.getStringVariable(name, value)) value.clear();
    return value;
}

inline void setText(SimplyTypedMap* map, const std::string& name, const std::string& value) {
    if (map != nullptr) map->setStringVariable(name, value);
}

// The print settings' transfer record, or null when the print data give no
// print settings.
inline const ITransferRecord* transferRecordOf(plugin2::iface::IPrintDaten* printData) {
    if (printData == nullptr) return nullptr;
    const IPrintSettings* settings = printData->getDruckeinstellungen();
    return settings != nullptr ? &settings->getTransferRecord() : nullptr;
}

}  // namespace ravo::print2::fixation
