#pragma once

// The attendant that publishes the properties of every printed field, as the
// engine's data layer describes them, as local print variables of the field,
// so that the template can print or test them (the value's length, its
// sub-area, its Kennzahl, ...). In mapping mode (component variable
// "exportModus" = "MAPPING", any letter case) the properties are published
// under the names of a fixed table ("feld.wert.laenge", ...); otherwise under
// their own names.

#include <string>

#include "ravo/print2/IteratorAttendant.h"

namespace ravo::print2 {

class PropertyPublisherAttendant : public IteratorAttendant {
public:
    static constexpr int kModusDurchreichen = 1;
    static constexpr int kModusMapping = 2;

    // Reads the component variable "exportModus".
    void onInit() override;
    // Publishes the field's properties into the state's store of scope 2.
    void onField(FormatState* state, FormatTemplateInstanceAbstract* instance, DataField* field) override;

    // The name a property is published under; false when none is known.
    [[nodiscard]] virtual bool getExportName(const std::string& propertyName, std::string& exportName) const;

    [[nodiscard]] int getExportModus() const { return exportModus_; }

private:
    int exportModus_ = kModusDurchreichen;
};

}  // namespace ravo::print2
