// The base fixation's sender blocks ("Absender"): heading, name, street,
// postcode and town, telephone and e-mail of block n, from data fields found
// by id.

#include "comp/ravozal2/print/fixations/BaseFixation2.h"
#include "comp/ravozal2/print/fixations/FixationSupport.h"
#include "ravo/print2/DataField.h"
#include "util/Convert.h"
#include "util/Logger.h"
#include "util/NumberText.h"
#include "util/TextUtil.h"

namespace ravo::print2::businesslogic {

namespace {

using fixation::setText;
using fixation::textOf;

// The value of the field, or none.
struct Part {
    // A field that is found but holds the empty text has exists true and an empty value, so
    // callers can tell it from a missing one.
    bool exists = false;
    std::string value;
};

// An empty id is answered without a lookup. A missing field gives the default Part, so a caller
// may read value without testing exists and gets the empty text.
Part partOf(DataSetServiceRaVoDataImpl& service, const std::string& id) {
    Part part;
    BaseIntrusivePtr<DataField> field;
    if (!id.empty() && service.findDataField(id, field) && field) {
        part.exists = true;
        part.value = field->getValue();
    }
    return part;
}

// The parts that exist, joined by single blanks.
std::string joined(std::initializer_list<Part> parts) {
    std::string text;
    // The flag, not the emptiness of text, decides on the blank: an existing but empty part still
    // counts as one. {"", "5"} gives " 5", and {"Weg", missing, "5"} gives "Weg 5". The callers
    // trim the result for this reason.
    bool first = true;
    for (const Part& part : parts) {
        if (!part.exists) continue;
        if (!first) text += " ";
        text += part.value;
        first = false;
    }
    return text;
}

// Adds the part, with the texts before and after it, when its field exists.
void append(std::string& text, const Part& part, const char* before, const char* after) {
    // Keeps separators tied to their part: with before " " the value "7" turns "Weg" into "Weg 7",
    // while a missing field leaves "Weg" without a trailing blank.
    if (part.exists) text += before + part.value + after;
}

// For n = 2 and the suffix "name" this is "export.absender.2.name"; n keeps several sender blocks
// apart in one map.
std::string variable(int n, const char* suffix) { return "export.absender." + util::toText(n) + "." + suffix; }

constexpr char kKeinZugriff[] = "Absender kann nicht exportiert werden, da kein Zugriff auf Datenfeldservice!";

}  // namespace

// Returns false when there is no data-set service. A block whose name comes out empty still
// returns true, with the heading as its sole variable. Otherwise one of the three addresses is
// chosen by which fields exist, and telephone and e-mail follow.
bool BaseFixation2::exportAbsender(FormatState* state, SimplyTypedMap* classVariables, SimplyTypedMap* exportVariables,
                                   int n, std::string heading, unsigned kind, std::string fieldPrefix,
                                   AbsenderNameFields name, AbsenderAddressFields address1,
                                   AbsenderAddressFields address2, AbsenderAddressFields address3) {
    BaseIntrusivePtr<DataSetServiceRaVoDataImpl> service;
    if (!getDataSetService(state, service)) {
        util::writeLog(util::loglevel::kError, kKeinZugriff);
        return false;
    }
    const std::string telPrefix = textOf(classVariables, "absender.prefix.telefonnr");
    const std::string mailPrefix = textOf(classVariables, "absender.prefix.email");
    // The prefix goes in front of non-empty ids alone. Otherwise an unused entry would become the
    // bare prefix and be looked up as if it were a field.
    auto part = [&](const std::string& id) { return partOf(*service, id.empty() ? id : fieldPrefix + id); };

    // Written before the name is known, so it stays set when the method leaves early for want of a
    // name.
    setText(exportVariables, variable(n, "ueberschrift"), heading);
    std::string senderName;
    switch (kind) {
        // The name is put together from three fields, with the blanks hanging on the first and the
        // third. If the first is the one field present, a trailing blank remains, which the trim
        // below takes off.
        case 0: {
            const Part first = part(name.felder[0]);
            const Part second = part(name.felder[3]);
            const Part third = part(name.felder[4]);
            if (first.exists) senderName += first.value + " ";
            if (second.exists) senderName += second.value;
            if (third.exists) senderName += " " + third.value;
            break;
        }
        case 1:
        case 3: senderName = part(name.felder[4]).value; break;
        // A missing field yields the empty value here, which ends the block below just as an
        // unknown kind does.
        case 2: senderName = part(name.felder[1]).value; break;
        default: break;
    }
    if (senderName.empty()) return true;
    setText(exportVariables, variable(n, "name"), util::trim(senderName, util::kBlanks));

    std::string street;
    std::string town;
    // Element 4 decides which address is used: its existence in address1 wins, then in address2,
    // and address3 is the last resort. An existing field with an empty value is enough to choose.
    if (part(address1.felder[4]).exists) {
        const auto& a = address1.felder;
        street = joined({part(a[0]), part(a[1]), part(a[2])});
        town = joined({part(a[4]), part(a[5])});
    } else if (part(address2.felder[4]).exists) {
        const auto& a = address2.felder;
        street = joined({part(a[0]), part(a[1]), part(a[2])});
        // Here element 6 goes in front of elements 4 and 5, unlike in the other two addresses.
        town = joined({part(a[6]), part(a[4]), part(a[5])});
    } else {
        const auto& a = address3.felder;
        const Part box = part(a[7]);
        // The third address counts just with a box number: "12" gives the street line "Postfach
        // 12". Without it street and town both stay empty.
        if (box.exists) {
            street = "Postfach " + box.value;
            town = joined({part(a[4]), part(a[5])});
        }
    }
    // An empty street leaves its variable untouched, whereas the town variable is written even
    // when empty.
    if (!street.empty()) setText(exportVariables, variable(n, "strasseMitHausNr"), util::trim(street, util::kBlanks));
    setText(exportVariables, variable(n, "plzort"), util::trim(town, util::kBlanks));
    static_cast<void>(exportDataField(state, fieldPrefix + name.felder[7], exportVariables, variable(n, "telefonnr"),
                                      true, telPrefix));
    // Tested before the prefix is added, because the combined id would no longer be empty.
    if (!name.felder[8].empty()) {
        static_cast<void>(exportDataField(state, fieldPrefix + name.felder[8], exportVariables, variable(n, "email"),
                                          true, mailPrefix));
    }
    return true;
}

// The ids are complete here, so no prefix is added. Returns false without a service, and also when
// neither field 1 nor field 3 exists; in both cases no export variable has been written yet.
bool BaseFixation2::exportAbsenderByFieldIds(FormatState* state, SimplyTypedMap* classVariables,
                                             SimplyTypedMap* exportVariables, int n, const std::string& heading,
                                             const std::array<std::string, 16>& f) {
    BaseIntrusivePtr<DataSetServiceRaVoDataImpl> service;
    if (!getDataSetService(state, service)) {
        util::writeLog(util::loglevel::kError, kKeinZugriff);
        return false;
    }
    const std::string telPrefix = textOf(classVariables, "absender.prefix.telefonnr");
    const std::string mailPrefix = textOf(classVariables, "absender.prefix.email");
    // Field numbers start at 1, so part(13) reads f[12] and a number of 0 is not allowed. The
    // direct uses f[14] and f[15] below are fields 15 and 16.
    auto part = [&](std::size_t number) { return partOf(*service, f[number - 1]); };

    const Part p1 = part(1);
    const Part p3 = part(3);
    if (!p1.exists && !p3.exists) return false;
    std::string senderName;
    append(senderName, p1, "", " ");
    append(senderName, part(2), "", "");
    // "A", "B" and "C" give "A B C". With field 3 alone the text is " C", and the trim takes the
    // leading blank off.
    if (p3.exists) senderName = util::trim(senderName + " " + p3.value, util::kBlanks);
    setText(exportVariables, variable(n, "name"), senderName);
    setText(exportVariables, variable(n, "ueberschrift"), heading);

    std::string street;
    append(street, part(4), "", "");
    Part number = part(5);
    // Changes the copy held in number, not the data field, before it is joined to the street.
    if (number.exists) number.value = util::normalizeDecimalText(number.value);
    append(street, number, " ", "");
    append(street, part(6), " ", "");
    std::string town;
    // Used when field 14 or 11 decides the town: field 13 takes precedence, and field 8 stands in
    // when 13 does not exist.
    const Part townOrPostcode = part(13).exists ? part(13) : part(8);
    // The first existing field of 7, 10, 14 and 11 decides the form of the town line, so the order
    // of the tests is the order of precedence. If none exists the town is exported empty.
    if (part(7).exists) {
        append(town, part(7), "", "");
        append(town, part(8), " ", "");
    } else if (part(10).exists) {
        append(town, part(10), "", "");
        append(town, part(8), " ", "");
        append(town, part(9), " ", "");
    } else if (part(14).exists) {
        append(town, part(14), "", "");
        append(town, townOrPostcode, " ", "");
    } else if (part(11).exists) {
        // Replaces the street and number gathered above; box and street are not printed together.
        street = "Postfach " + part(11).value;
        append(town, part(12), "", "");
        append(town, townOrPostcode, " ", "");
    }
    if (!street.empty()) setText(exportVariables, variable(n, "strasseMitHausNr"), street);
    setText(exportVariables, variable(n, "plzort"), town);
    static_cast<void>(exportDataField(state, f[14], exportVariables, variable(n, "telefonnr"), true, telPrefix));
    if (!f[15].empty()) {
        static_cast<void>(exportDataField(state, f[15], exportVariables, variable(n, "email"), true, mailPrefix));
    }
    return true;
}

// Reads each field through partOf, so a missing field and an empty one are treated alike. Heading,
// name, street and town are written even when empty. There is no return value: without a service
// the log entry is the sole sign of failure.
void BaseFixation2::exportAbsenderSimple(FormatState* state, SimplyTypedMap* classVariables,
                                         SimplyTypedMap* exportVariables, int n, const std::string& heading,
                                         const std::string& nameId, const std::string& streetId,
                                         const std::string& postcodeId, const std::string& townId,
                                         const std::string& phoneId, const std::string& emailId) {
    BaseIntrusivePtr<DataSetServiceRaVoDataImpl> service;
    if (!getDataSetService(state, service)) {
        util::writeLog(util::loglevel::kError, kKeinZugriff);
        return;
    }
    const std::string telPrefix = textOf(classVariables, "absender.prefix.telefonnr");
    const std::string mailPrefix = textOf(classVariables, "absender.prefix.email");
    const std::string senderName = partOf(*service, nameId).value;
    const std::string street = partOf(*service, streetId).value;
    const std::string postcode = partOf(*service, postcodeId).value;
    const std::string town = partOf(*service, townId).value;
    const std::string phone = partOf(*service, phoneId).value;
    const std::string email = partOf(*service, emailId).value;
    setText(exportVariables, variable(n, "ueberschrift"), heading);
    setText(exportVariables, variable(n, "name"), senderName);
    setText(exportVariables, variable(n, "strasseMitHausNr"), street);
    // Without a postcode the town stands alone, which avoids a leading blank.
    setText(exportVariables, variable(n, "plzort"), postcode.empty() ? town : postcode + " " + town);
    // Skipped when empty, since the prefix would otherwise print with no number after it.
    if (!phone.empty()) setText(exportVariables, variable(n, "telefonnr"), telPrefix + phone);
    if (!email.empty()) setText(exportVariables, variable(n, "email"), mailPrefix + email);
}

}  // namespace ravo::print2::businesslogic
