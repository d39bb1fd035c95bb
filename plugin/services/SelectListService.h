#pragma once

// The select-list service: the values that the fields of the data type of
// the open-enumeration kind offer in a selection list, written as an XML
// answer document. It only reads the data-type metadata of the validator.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "plugin/services/BasePluginService.h"
#include "ravo/plugin2/iface/ISelectListService.h"

namespace kavrelrules_54_0 {
class IKXValidator;
class IMetaDatenartVZApp;
}  // namespace kavrelrules_54_0

namespace ravo::zal2 {

// The namespace of the answer document.
extern const char* const kSelectListNamespace;

class SelectListService : public BasePluginService<plugin2::iface::ISelectListService> {
public:
    // Takes the validator's metadata once (null when it has none: then no
    // field is known).
    SelectListService(const kavrelrules_54_0::IKXValidator& validator,
                      std::unique_ptr<plugin2::iface::IHostContext> hostContext);

    // One field by its key (a path name beginning with "/", else a field
    // name), or every field for an empty key. The answer is appended to
    // output. 0 when the answer holds at least one list; 610001008 when there
    // is none (nothing is written); 610001032 when a field of the metadata
    // has no key (the lists found before it are written); 610001001 when the
    // metadata fails otherwise (logged; the lists found before are written).
    std::uint32_t getSelectList(const std::string& fieldKey, std::string& output) noexcept override;

private:
    using Lists = std::map<std::string, std::vector<std::string>>;
    [[nodiscard]] std::uint32_t collect(const std::string& fieldKey, Lists& lists) const;

    const kavrelrules_54_0::IMetaDatenartVZApp* metadata_;
};

}  // namespace ravo::zal2
