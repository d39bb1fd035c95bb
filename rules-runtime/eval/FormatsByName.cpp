/*
 * Remembers the metadata's format answers in two separate tables, one hashed by name, where a
 * colliding name replaces the earlier one, and one indexed by slot that grows on demand.
 */
#include "rules-runtime/eval/FormatsByName.h"

#include "rules-runtime/eval/NameTailHash.h"
#include "rules-runtime/meta/IMetaDataValidierung.h"

namespace kavrelrules_54_0 {

const IFormatDefinition* FormatsByName::of(const std::string& name) const {
    Known& known = known_[nameTailHash(name, kBits)];
    if (!known.set || known.name != name) {
        known.format = metadata_->getFormatDefinition(name);
        known.name = name;
        known.set = true;
    }
    return known.format;
}

const IFormatDefinition* FormatsByName::of(FieldSlot field, const std::string& name) const {
    if (field == kNoFieldSlot) return of(name);
    if (field >= bySlot_.size()) bySlot_.resize(std::size_t{field} + 1);
    BySlot& known = bySlot_[field];
    // The flag is kept apart from the pointer so that a null answer also counts as known.
    if (!known.set) {
        known.format = metadata_->getFormatDefinition(name);
        known.set = true;
    }
    return known.format;
}

}  // namespace kavrelrules_54_0
