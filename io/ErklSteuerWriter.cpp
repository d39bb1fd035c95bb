#include "io/ErklSteuerWriter.h"

#include <boost/any.hpp>

#include <memory>
#include <stdexcept>
#include <typeinfo>
#include <utility>

#include "plugin/model/ZALErklDaten.h"
#include "plugin/model/ZALIdentifier.h"
#include "plugin/model/ZALNutzdatenListe.h"
#include "ravo/plugin2/iface/Factory.h"
#include "ravo/plugin2/iface/IHostServices.h"
#include "ravo/plugin2/iface/IRequest.h"
#include "rules-runtime/meta/MetaEntity.h"
#include "rules-runtime/meta/MetaKeys.h"
#include "util/Convert.h"
#include "util/Logger.h"
#include "util/RavoDate.h"
#include "util/Utf8Validation.h"
#include "util/XmlStreamWriter.h"

namespace ravo::zal2 {

namespace {

using kavrelrules_54_0::IIdentifier;
using kavrelrules_54_0::IMetaContainer;
using kavrelrules_54_0::IMetaFeld;
using kavrelrules_54_0::MetaContainerKeys;
using kavrelrules_54_0::MetaDatenartKeys;
using kavrelrules_54_0::MetaFeldKeys;

constexpr std::int32_t kProgressStageWrite = 20;

// A value that the data block cannot carry: a character that XML 1.0 does
// not allow (a control character, U+FFFE, U+FFFF) or bytes that are not
// UTF-8. Written as it stands, it would make the block ill-formed.
class NichtDarstellbaresZeichen : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The value unchanged; NichtDarstellbaresZeichen naming what holds it when
// the data block cannot carry it.
const std::string& darstellbar(const std::string& value, const std::string& what) {
    const std::size_t pos = util::findNonXmlCharacter(value);
    if (pos != util::kWellFormed) {
        throw NichtDarstellbaresZeichen(what + " enthält an Byte " + util::toText(static_cast<std::uint64_t>(pos)) +
                                        " ein Zeichen, das in XML 1.0 nicht dargestellt werden kann");
    }
    return value;
}

std::string elementText(const std::string& element) { return "Das Element " + element; }

std::string attributText(const std::string& element, const std::string& attribut) {
    return "Das Attribut " + attribut + " von " + element;
}

// A text property; the empty text when the entity holds no value for it.
std::string textOrEmpty(const boost::any& value) {
    return value.empty() ? std::string() : boost::any_cast<std::string>(value);
}

// The Usb as it is written: the held form of an input instance -2 is
// written as -2 again.
std::string usbText(std::int32_t usb) { return util::toText(usb == kUsbEingabeMinusZwei ? -2 : usb); }

// The index with at least two characters: 1 gives "01", 12 gives "12".
std::string indexText(std::int32_t index) {
    std::string text = util::toText(index);
    if (text.size() == 1) {
        text.insert(text.begin(), '0');
    }
    return text;
}

// The name of the field's top container: the first segment of its path name.
std::string topContainerName(const IMetaFeld& feld, const IIdentifier& id) {
    const std::string pfad = boost::any_cast<std::string>(feld.getWert(MetaFeldKeys::KEY_PfadName()));
    if (pfad.empty()) {
        throw std::out_of_range("Leerer PfadName für Feld \"" + id.getName() + "\"");
    }
    const std::string rest = pfad.substr(1);
    return rest.substr(0, rest.find('/'));
}

// The field's format mark: "C" when it has none, else its first character.
std::string formatKennzeichen(const IMetaFeld& feld) {
    const std::string text = textOrEmpty(feld.getWert(MetaFeldKeys::KEY_FormatKennzeichen()));
    return text.empty() ? std::string("C") : text.substr(0, 1);
}

void reportProgress(plugin2::iface::IProgressReporter* progress, std::int64_t current, std::int64_t total) {
    if (progress != nullptr) {
        progress->report(kProgressStageWrite, current, total);
    }
}

}  // namespace

const std::string& getErklaerungNamespace() {
    static const std::string uri = "http://www.ravo.invalid/kavrelxml/schema/v11";
    return uri;
}

ErklSteuerWriter::ErklSteuerWriter(plugin2::iface::IHostContext* hostContext,
                                   const kavrelrules_54_0::IMetaDatenartVZApp* metadata,
                                   const VordruckNamenMap& vordruckNamen, util::xml::XmlStreamWriter& xml)
    : hostContext_(hostContext), metadata_(metadata), vordruckNamen_(vordruckNamen), xml_(xml) {}

util::HostStatusCode ErklSteuerWriter::writeNutzdatenXml(plugin2::iface::IHostContext* hostContext,
                                                         plugin2::iface::IRequest& request,
                                                         const kavrelrules_54_0::IMetaDatenartVZApp* metadata,
                                                         const VordruckNamenMap& vordruckNamen) {
    const auto* liste = dynamic_cast<const ZALNutzdatenListe*>(request.getNutzdaten());
    if (liste == nullptr) {
        util::writeLog(util::loglevel::kError, "Nutzdatenliste entspricht nicht dem richtigen Typ");
        return util::status::RAVO_GLOBAL_UNKNOWN;
    }
    if (liste->size() != 1) {
        util::writeLog(util::loglevel::kError, "Falsche Anzahl an Nutzdaten Elementen in der Nutzdatenliste");
        return util::status::RAVO_GLOBAL_UNKNOWN;
    }

    std::string output;
    util::xml::XmlStreamWriter xml(output, "UTF-8", true);
    xml.setDefaultNamespace(getErklaerungNamespace());
    xml.setDefaultNamespaceDeclared(true);
    ErklSteuerWriter writer(hostContext, metadata, vordruckNamen, xml);
    const std::string& ns = getErklaerungNamespace();

    xml.writeStartElementNs(ns, "Nutzdatenblock");
    // A block of another type throws std::bad_cast.
    const auto& block = dynamic_cast<const ZALErklDaten&>(*liste->atConst(0));
    try {
        writer.writeNutzdatenHeader(block);
    } catch (const NichtDarstellbaresZeichen& e) {
        util::writeLog(util::loglevel::kError, std::string("Fehler beim Schreiben der NDS-XML: ") + e.what());
        return util::status::RAVO_IO_FEHLER;
    }
    xml.writeStartElement("Nutzdaten");
    const util::HostStatusCode code = writer.writeJahressteuererklaerung(block);
    if (code != util::status::RAVO_OK) {
        return code;
    }
    xml.writeEndDocument();
    request.setWrittenDataBlock(output);
    return util::status::RAVO_OK;
}

void ErklSteuerWriter::writeNutzdatenHeader(const ZALErklDaten& block) {
    const std::string& ns = getErklaerungNamespace();
    xml_.writeStartElementNs(ns, "NutzdatenHeader");
    writeAttribute("NutzdatenHeader", "version", block.getNutzdatenHeaderVersion());
    writeTextElement("NutzdatenTicket", block.getNutzdatenTicket());

    xml_.writeStartElementNs(ns, "Empfaenger");
    writeAttribute("Empfaenger", "id", block.getEmpfaengerId());
    xml_.writeCharacters(darstellbar(block.getEmpfaenger(), elementText("Empfaenger")));
    xml_.writeEndElement();

    if (!block.getProduktName().empty() || !block.getProduktVersion().empty()) {
        xml_.writeStartElementNs(ns, "Hersteller");
        writeOptionalTextElement("ProduktName", block.getProduktName());
        writeOptionalTextElement("ProduktVersion", block.getProduktVersion());
        xml_.writeEndElement();
    }
    writeOptionalTextElement("DatenLieferant", block.getDatenLieferant());

    const std::vector<std::string>& infos = block.getZusatzInfos();
    if (!infos.empty()) {
        xml_.writeStartElementNs(ns, "Zusatz");
        for (const std::string& info : infos) {
            writeTextElement("Info", info);
        }
        xml_.writeEndElement();
    }
    xml_.writeEndElement();
}

util::HostStatusCode ErklSteuerWriter::writeJahressteuererklaerung(const ZALErklDaten& block) {
    try {
        xml_.writeStartElementNs(getErklaerungNamespace(), "Jahressteuererklaerung");
        xml_.writeAttribute("version", "1");
        writeVorsatz(block);
        writeVordrucke(block);
        xml_.writeEndElement();
        return util::status::RAVO_OK;
    } catch (const std::runtime_error& e) {
        util::writeLog(util::loglevel::kError, std::string("Fehler beim Schreiben der NDS-XML: ") + e.what());
        return util::status::RAVO_IO_FEHLER;
    }
}

void ErklSteuerWriter::writeVorsatz(const ZALErklDaten& block) {
    const std::string& ns = getErklaerungNamespace();
    xml_.writeStartElementNs(ns, "Vorsatz");
    writeAttribute("Vorsatz", "ordNrArt", block.getOrdNrArt());
    writeAttribute("Vorsatz", "unterfallart", block.getUnterfallart());
    writeAttribute("Vorsatz", "vorgang", block.getVorgang());

    writeOptionalTextElement("StNr", block.getStNr());
    writeOptionalTextElement("ID", block.getID());
    writeOptionalTextElement("IDEhefrau", block.getIDEhefrau());
    writeTextElement("Zeitraum", block.getZeitraum());
    writeErstellzeitpunkt(block);
    writeTextElement("AbsName", block.getAbsName());
    writeTextElement("AbsStr", block.getAbsStr());
    writeTextElement("AbsPlz", block.getAbsPlz());
    writeTextElement("AbsOrt", block.getAbsOrt());
    writeTextElement("Copyright", block.getCopyright());
    writeTextElement("TeleNummer", block.getTeleNummer());
    xml_.writeEndElement();
}

void ErklSteuerWriter::writeErstellzeitpunkt(const ZALErklDaten& block) {
    util::RavoDate zeitpunkt;  // now, unless the block gives a creation date
    const std::string datum = block.getErstelldatum();
    if (!datum.empty() && !zeitpunkt.parseCompact(datum + block.getErstellzeit())) {
        throw std::runtime_error("Erstellzeit ist falsch und kann im ErklSteuerWriter nicht geparst werden");
    }
    const std::string& ns = getErklaerungNamespace();
    xml_.writeTextElementNs(ns, "Erstelldatum", zeitpunkt.SimpleDate::format("%Y%m%d"));
    xml_.writeTextElementNs(ns, "Erstellzeit", zeitpunkt.SimpleTime::format("%H%M%S"));
}

void ErklSteuerWriter::writeTextElement(const std::string& element, const std::string& text) {
    xml_.writeTextElementNs(getErklaerungNamespace(), element, darstellbar(text, elementText(element)));
}

void ErklSteuerWriter::writeOptionalTextElement(const std::string& element, const std::string& text) {
    xml_.writeOptionalTextElementNs(getErklaerungNamespace(), element, darstellbar(text, elementText(element)));
}

void ErklSteuerWriter::writeAttribute(const std::string& element, const std::string& name, const std::string& value) {
    xml_.writeAttribute(name, darstellbar(value, attributText(element, name)));
}

ErklSteuerWriter::ContainerPositionen ErklSteuerWriter::buildContainerPositionen() const {
    if (metadata_ == nullptr) {
        throw std::runtime_error("Keine Metadaten der Datenart vorhanden");
    }
    const auto& container = boost::any_cast<const std::vector<const IMetaContainer*>&>(
        metadata_->getWert(MetaDatenartKeys::KEY_ContainerListe()));
    ContainerPositionen positionen;
    for (std::uint64_t position = 0; position < container.size(); ++position) {
        if (container[position] == nullptr) {
            continue;  // nothing to name; its position stays taken
        }
        std::string name = textOrEmpty(container[position]->getWert(MetaContainerKeys::KEY_Name()));
        positionen.emplace(name, std::make_pair(name, position));
    }
    return positionen;
}

const IMetaFeld& ErklSteuerWriter::metaFeldOf(const IIdentifier& id) const {
    if (metadata_ == nullptr) {
        throw std::runtime_error("Keine Metadaten der Datenart vorhanden");
    }
    const boost::any antwort =
        metadata_->getWertParams(MetaDatenartKeys::KEY_MetaFeld(), {boost::any(getFeldname(id))});
    const IMetaFeld* feld = antwort.empty() ? nullptr : boost::any_cast<const IMetaFeld*>(antwort);
    if (feld == nullptr) {
        throw std::runtime_error("Metainformationen für Feld \"" + id.getName() + "\" nicht gefunden");
    }
    return *feld;
}

ErklSteuerWriter::VordruckMap ErklSteuerWriter::groupFelderByVordruck(const ZALErklDaten& block) const {
    ContainerPositionen positionen = buildContainerPositionen();
    VordruckMap vordrucke;
    const std::unique_ptr<kavrelrules_54_0::IDatenIterator> it(block.createIterator());
    for (; it->hasNext(); it->next()) {
        const IIdentifier& id = it->getIdentifier();
        const std::vector<int>& indices = id.getIndices();
        if (indices.size() != 2) {
            throw std::runtime_error("IIdentifier indices Größe != 2!");
        }
        const std::int32_t lfdNr = indices[0];
        const std::int32_t usb = id.getUsb();

        // An unknown container gets the entry (empty name, position 0).
        const auto& [name, position] = positionen[topContainerName(metaFeldOf(id), id)];
        const auto mapped = vordruckNamen_.find(name);
        if (mapped != vordruckNamen_.end() && mapped->second.empty()) {
            continue;
        }
        auto [gruppe, neu] = vordrucke.try_emplace(VordruckKey{usb != kUsbNichtGesetzt, usb, position, lfdNr});
        if (neu) {
            gruppe->second.name = name;
        }
        gruppe->second.felder.push_back(&id);
    }
    return vordrucke;
}

void ErklSteuerWriter::writeVordrucke(const ZALErklDaten& block) {
    const VordruckMap vordrucke = groupFelderByVordruck(block);

    std::unique_ptr<plugin2::iface::IProgressReporter> progress;
    if (const plugin2::iface::FactoryFunc factory = getFactoryFuncById(plugin2::iface::FACTORY_PROGRESS)) {
        progress.reset(static_cast<plugin2::iface::IProgressReporter*>(factory(hostContext_)));
    }

    const std::string& ns = getErklaerungNamespace();
    const auto anzahl = static_cast<std::int64_t>(vordrucke.size());
    std::int64_t i = 0;
    for (const auto& [key, vordruck] : vordrucke) {
        reportProgress(progress.get(), i++, anzahl);
        xml_.writeStartElementNs(ns, "Vordruck");
        xml_.writeAttribute("lfdNr", util::toText(std::get<3>(key)));
        const auto mapped = vordruckNamen_.find(vordruck.name);
        writeAttribute("Vordruck", "name", mapped != vordruckNamen_.end() ? mapped->second : vordruck.name);
        writeFelder(block, std::get<1>(key), vordruck.felder);
        xml_.writeEndElement();
    }
    reportProgress(progress.get(), anzahl, anzahl);
}

void ErklSteuerWriter::writeFelder(const ZALErklDaten& block, std::int32_t usb,
                                   const std::vector<const IIdentifier*>& felder) {
    const std::string& ns = getErklaerungNamespace();
    for (const IIdentifier* id : felder) {
        const IMetaFeld& feld = metaFeldOf(*id);
        const boost::any& transient = feld.getWert(MetaFeldKeys::KEY_TransientField());
        if (transient.empty()) {
            throw std::runtime_error("Nutzdatenfeld-Kennzeichen für Feld \"" + id->getName() + "\" nicht gefunden");
        }
        if (boost::any_cast<bool>(transient)) {
            continue;
        }

        const std::string feldText = "Feld " + formatKurzPfad(*id);
        // Copies: the checked texts may be temporaries.
        const std::string nr = darstellbar(getFeldname(*id), "Die Nummer von " + feldText);
        const std::string wert = darstellbar(block.getWert(id), "Der Wert von " + feldText);
        const std::string format = darstellbar(formatKennzeichen(feld), "Das Format von " + feldText);

        const bool mitUsb = usb != kUsbNichtGesetzt;
        if (mitUsb) {
            xml_.writeStartElementNs(ns, "Feld");
        } else {
            xml_.writeEmptyElementNs(ns, "Feld");
        }
        xml_.writeAttribute("format", format);
        xml_.writeAttribute("index", indexText(id->getIndices()[1]));
        xml_.writeAttribute("nr", nr);
        xml_.writeAttribute("wert", wert);
        if (mitUsb) {
            xml_.writeEmptyElementNs(ns, "Kz");
            xml_.writeAttribute("usb", usbText(usb));
            xml_.writeEndElement();
        }
    }
}

}  // namespace ravo::zal2
