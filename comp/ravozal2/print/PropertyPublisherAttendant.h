#pragma once

// The attendant that publishes the properties of every printed field, as the
// engine's data layer describes them, as local print variables of the field,
// so that the template can print or test them (the value's length, its
// sub-area, its Kennzahl, ...). In mapping mode (component variable
// "exportModus" = "MAPPING", any letter case) the properties are published
// under the names of a fixed table ("feld.wert.laenge", ...); otherwise under
// their own names.

#include <string>
#include <vector>

#include "ravo/print2/IteratorAttendant.h"
#include "ravo/print2/SimplyTypedMap.h"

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
    // The names found so far, in the order first met: every field's
    // properties come in the same order (some left out), so the next
    // property's entry is almost always the one after the last found.
    struct Published {
        std::string property;
        VariableName exported;
        bool skipped = false;  // found, but not published
    };
    // The entry of a property, searched from `next` on (then set past it);
    // nullptr when no published name is known (logged).
    const Published* publishedName(std::size_t& next, const std::string& propertyName);

    int exportModus_ = kModusDurchreichen;
    std::vector<Published> published_;
};

}  // namespace ravo::print2
