#include "rules-generated/KXValidator_ravo_77_2016.h"

#include "rules-generated/Meta_ravo_77_2016.h"

#include <locale>
#include <sstream>
#include <stdexcept>

namespace ravo_77_2016 {

void KXValidator_ravo_77_2016::checkAll(kavrelrules_54_0::IDaten*,
                                        const std::map<std::string, kavrelrules_54_0::IApplikationsBed*>&,
                                        kavrelrules_54_0::IErgebnis*, const kavrelrules_54_0::ValidierungsParameter&,
                                        kavrelrules_54_0::ILogger*) const {
    // The formal checks and the rule set are attached here as they are built.
}

const kavrelrules_54_0::IMetaDatenartVZApp* KXValidator_ravo_77_2016::getMeta() const {
    return &Meta_ravo_77_2016::instance();
}

boost::any KXValidator_ravo_77_2016::getProperty(const std::string& key) const {
    if (key == "Datenart") return std::string("77");
    if (key == "AppVersion") return std::string("2016");
    if (key == "Version") return std::string("6.0");
    if (key == "Anwendung") return std::string("ravo");
    if (key == "BranchUrsprung") return std::string();
    if (key == "Dezimaltrenner") return ',';
    if (key == "VZbasiert") return true;
    if (key == "Z81DV") return false;
    if (key == "VZ") {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out << 2016;
        return out.str();
    }
    throw std::runtime_error("Der Schlüssel wird nicht unterstützt!");
}

const KXValidator_ravo_77_2016* ErzeugeKXValidator_ravo_77_2016() { return new KXValidator_ravo_77_2016(); }

void ReleaseKXValidator_ravo_77_2016(const KXValidator_ravo_77_2016* validator) { delete validator; }

}  // namespace ravo_77_2016
