#pragma once

// Writes the one declaration block of a request as the data block that is
// sent: the data-block header, the declaration header (Vorsatz) and the
// fields grouped by form (Vordruck), each field a Feld element. The text goes
// to the host through the request; the block itself is only read.

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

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
    // Key of a form group: whether the Usb is set, so that every group
    // without one comes first; the Usb; position of the form's container in
    // the data type's container list; serial number (first index).
    using VordruckKey = std::tuple<bool, std::int32_t, std::uint64_t, std::int32_t>;
    struct Vordruck {
        std::string name;
        std::vector<const kavrelrules_54_0::IIdentifier*> felder;
    };
    using VordruckMap = std::map<VordruckKey, Vordruck>;
    // Container name -> (name, position).
    using ContainerPositionen = std::map<std::string, std::pair<std::string, std::uint64_t>>;

    ErklSteuerWriter(plugin2::iface::IHostContext* hostContext, const kavrelrules_54_0::IMetaDatenartVZApp* metadata,
                     const VordruckNamenMap& vordruckNamen, util::xml::XmlStreamWriter& xml);

    void writeNutzdatenHeader(const ZALErklDaten& block);
    [[nodiscard]] util::HostStatusCode writeJahressteuererklaerung(const ZALErklDaten& block);
    void writeVorsatz(const ZALErklDaten& block);
    void writeErstellzeitpunkt(const ZALErklDaten& block);
    VordruckMap groupFelderByVordruck(const ZALErklDaten& block) const;
    void writeVordrucke(const ZALErklDaten& block);
    void writeFelder(const ZALErklDaten& block, std::int32_t usb,
                     const std::vector<const kavrelrules_54_0::IIdentifier*>& felder);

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
};

}  // namespace ravo::zal2
