/*
 * Builds the data type's metadata from its constant tables and forwards each lookup to the general
 * metadata object it holds. The constructor also registers the allowed code points with the
 * validation metadata, so they are in place before instance() hands the object out.
 */
#include "rules-generated/Meta_ravo_77_2016.h"

#include "rules-generated/tables/DataTypeTables.h"
#include "rules-runtime/meta/IMetaDataValidierung.h"

namespace ravo_77_2016 {

Meta_ravo_77_2016::Meta_ravo_77_2016() : meta_(dataTypeDescriptor(), fieldTableChunks(), containerTable(), nullptr) {
    meta_.setXMLWriter(nullptr);
    meta_.setXMLReader(nullptr);
    // The second pointer is one past the last range, so the count must match the table.
    meta_.getMetaDataValidierung()->setLegalCodePointRanges(legalCodePointRanges(),
                                                            legalCodePointRanges() + legalCodePointRangeCount());
}

Meta_ravo_77_2016::~Meta_ravo_77_2016() = default;

const Meta_ravo_77_2016& Meta_ravo_77_2016::instance() {
    static const Meta_ravo_77_2016 meta;
    return meta;
}

const std::set<std::string>& Meta_ravo_77_2016::getSchluesselMenge() const { return meta_.getSchluesselMenge(); }

const std::string& Meta_ravo_77_2016::getTypName() const { return meta_.getTypName(); }

const boost::any& Meta_ravo_77_2016::getWert(const std::string& key) const { return meta_.getWert(key); }

boost::any Meta_ravo_77_2016::getWertParams(const std::string& key, const std::vector<boost::any>& params) const {
    return meta_.getWertParams(key, params);
}

}  // namespace ravo_77_2016
