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

}  // namespace kavrelrules_54_0
