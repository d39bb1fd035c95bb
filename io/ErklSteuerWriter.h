#pragma once

// Writes the one declaration block of a request as the data block that is
// sent: the data-block header, the declaration header (Vorsatz) and the
// fields grouped by form (Vordruck), each field a Feld element. The text goes
// to the host through the request; the block itself is only read.

#include <boost/any.hpp>

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/model/ZALIdentifier.h"
#include "util/StatusCodes.h"

namespace kavrelrules_54_0 {
class IIdentifier;
class IMetaDatenartVZApp;
class IMetaFeld;
}  // namespace kavrelrules_54_0

namespace ravo::plugin2::iface {
class IHostContext;
class IRequest;
}  // namespace ravo::plugin2::iface

namespace ravo::util::xml {
class XmlStreamWriter;
}

namespace ravo::zal2 {

class ZALErklDaten;

// The namespace of the declaration format. The writer uses it as its default
// namespace, marked as declared, so it never appears in the written text.
const std::string& getErklaerungNamespace();

class ErklSteuerWriter {
public:
    // Form name -> name written in the Vordruck's "name" attribute; a form
    // mapped to the empty text is not written at all.
    using VordruckNamenMap = std::map<std::string, std::string>;

    // Writes the request's single declaration block and hands the text to
    // the request (setWrittenDataBlock). Returns 0 on success, 610001001
    // when the request holds no usable block list or not exactly one block,
    // 610301001 when writing the declaration part failed or a value holds a
    // character that XML 1.0 cannot carry, wherever it stands (logged at
    // level 4 as "Fehler beim Schreiben der NDS-XML: " and the error's text,
    // which names the field or element); the request then receives nothing. A block that is not a ZALErklDaten
    // throws std::bad_cast. hostContext goes to the host's progress factory;
    // metadata and vordruckNamen are only read.
    [[nodiscard]] static util::HostStatusCode writeNutzdatenXml(plugin2::iface::IHostContext* hostContext,
                                                                plugin2::iface::IRequest& request,
                                                                const kavrelrules_54_0::IMetaDatenartVZApp* metadata,
                                                                const VordruckNamenMap& vordruckNamen);

private:
    // Container name -> (name, position).
    using ContainerPositionen = std::map<std::string, std::pair<std::string, std::uint64_t>>;

    // What the writer needs of one field name, looked up once for all values
    // of the name: the metadata and the form while grouping; the transient
    // mark, number and format when the first value of the name is written.
    struct FeldInfo {
        const kavrelrules_54_0::IMetaFeld* feld = nullptr;
        std::string formName;
        std::uint64_t position = 0;
        bool leftOut = false;
        int transient = -1;  // -1 not read yet, else 0 or 1
        bool nrChecked = false;
        std::string nr;
        bool formatChecked = false;
        std::string format;
    };

    // One value to write, with the key of its form group: whether the Usb is
    // set (every group without one comes first), the Usb, the position of
    // the form's container in the data type's container list and the serial
    // number (first index); within a group the values keep the block's order
    // (sequence).
    struct Eintrag {
        bool usbGesetzt;
        std::int32_t usb;
        std::uint64_t position;
        std::int32_t lfdNr;
        std::uint64_t sequence;
        const kavrelrules_54_0::IIdentifier* id;
        std::optional<std::string_view> wert;  // none: the block's getWert gives it
        FeldInfo* info;
    };
    static bool before(const Eintrag& a, const Eintrag& b);

    // The values of the block in form-group order, and what they point to.
    struct Gruppierung {
        std::vector<Eintrag> eintraege;
        std::deque<FeldInfo> infos;
        std::deque<ZALIdentifier> kopien;  // the identifiers that the entries point to
    };

    ErklSteuerWriter(plugin2::iface::IHostContext* hostContext, const kavrelrules_54_0::IMetaDatenartVZApp* metadata,
                     const VordruckNamenMap& vordruckNamen, util::xml::XmlStreamWriter& xml);

    void writeNutzdatenHeader(const ZALErklDaten& block);
    [[nodiscard]] util::HostStatusCode writeJahressteuererklaerung(const ZALErklDaten& block);
    void writeVorsatz(const ZALErklDaten& block);
    void writeErstellzeitpunkt(const ZALErklDaten& block);
    void groupFelderByVordruck(const ZALErklDaten& block, Gruppierung& gruppierung) const;
    // Adds one value to the grouping; info is that of the previous value
    // when it has the same name, else null or another name's.
    void addEintrag(const kavrelrules_54_0::IIdentifier& id, std::optional<std::string_view> wert,
                    ContainerPositionen& positionen, Gruppierung& gruppierung, FeldInfo*& info) const;
    void writeVordrucke(const ZALErklDaten& block);
    // The values [first, last) of one group.
    void writeFelder(const ZALErklDaten& block, std::int32_t usb, const Eintrag* first, const Eintrag* last);

    // Text elements and attributes whose value is checked first: a value the
    // data block cannot carry throws a runtime error naming the element.
    void writeTextElement(const std::string& element, const std::string& text);
    void writeOptionalTextElement(const std::string& element, const std::string& text);
    void writeAttribute(const std::string& element, const std::string& name, const std::string& value);

    ContainerPositionen buildContainerPositionen() const;
    const kavrelrules_54_0::IMetaFeld& metaFeldOf(const kavrelrules_54_0::IIdentifier& id) const;

    plugin2::iface::IHostContext* hostContext_;
    const kavrelrules_54_0::IMetaDatenartVZApp* metadata_;
    const VordruckNamenMap& vordruckNamen_;
    util::xml::XmlStreamWriter& xml_;
    mutable std::vector<boost::any> feldParams_;
};

}  // namespace ravo::zal2
