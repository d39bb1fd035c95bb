/*
 * Defines the query interface's destructor out of line; its other operations are pure virtual.
 */
#include "rules-runtime/meta/IMetaDataValidierung.h"

namespace kavrelrules_54_0 {

IMetaDataValidierung::~IMetaDataValidierung() = default;

}  // namespace kavrelrules_54_0
