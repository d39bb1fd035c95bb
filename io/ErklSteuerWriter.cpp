/*
 * Writes the single declaration block of a request as an XML data block, in the form of Vordruck,
 * Feld and Kz elements that ErklNdsHandler reads. writeNutzdatenXml checks the request, writes the
 * header and then the declaration, and hands the text to the request only when all of it has
 * succeeded. The field values are first gathered as entries with their metadata, then sorted so
 * that the fields of one form stand side by side, and last written group by group. All steps write
 * to one stream, so the order of the calls is the order of the elements. Texts taken from the
 * block pass through darstellbar before they are written.
 */
#include "io/ErklSteuerWriter.h"

#include <boost/any.hpp>

#include <algorithm>
#include <charconv>
#include <iterator>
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
#include "util/NumberText.h"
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

// The value unchanged; NichtDarstellbaresZeichen naming what holds it (the
// text that what() gives) when the data block cannot carry it.
template <class What>
const std::string& darstellbar(const std::string& value, What what) {
    // The search gives kWellFormed when it finds nothing, otherwise the position that the message
    // names. The callable what runs only on failure, so good values cost no message text. The
    // result refers to the argument, which must outlive its use.
    const std::size_t pos = util::findNonXmlCharacter(value);
    if (pos != util::kWellFormed) {
        throw NichtDarstellbaresZeichen(what() + " enthält an Byte " + util::toText(static_cast<std::uint64_t>(pos)) +
                                        " ein Zeichen, das in XML 1.0 nicht dargestellt werden kann");
    }
    return value;
}

auto elementText(const std::string& element) {
    // The lambda keeps a reference to the name, not a copy. It may be used only while that string
    // lives, as in a call where both are made in the same expression; attributText works the same
    // way.
    return [&element] { return "Das Element " + element; };
}

auto attributText(const std::string& element, const std::string& attribut) {
    return [&element, &attribut] { return "Das Attribut " + attribut + " von " + element; };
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
    char digits[16];
    digits[0] = '0';
    // The number is written from the second place on, behind the spare '0'. For 1 the end lies two
    // characters from the start, so the zero is included; for 12 it lies three away and the text
    // starts after the zero. Fifteen places hold any 32-bit value with its sign.
    const auto end = std::to_chars(digits + 1, std::end(digits), index).ptr;
    return end - digits == 2 ? std::string(digits, end) : std::string(digits + 1, end);
}

// The name of the field's top container: the first segment of its path name.
std::string topContainerName(const IMetaFeld& feld, const IIdentifier& id) {
    const std::string pfad = boost::any_cast<std::string>(feld.getWert(MetaFeldKeys::KEY_PfadName()));
    if (pfad.empty()) {
        throw std::out_of_range("Leerer PfadName für Feld \"" + id.getName() + "\"");
    }
    // Drops the first character and cuts at the next slash: "/A/B/C" gives "A". Without a further
    // slash find returns npos and the whole rest is the name.
    const std::string rest = pfad.substr(1);
    return rest.substr(0, rest.find('/'));
}

// The field's format mark: "C" when it has none, else its first character.
std::string formatKennzeichen(const IMetaFeld& feld) {
    const std::string text = textOrEmpty(feld.getWert(MetaFeldKeys::KEY_FormatKennzeichen()));
    return text.empty() ? std::string("C") : text.substr(0, 1);
}

// Identifiers that share their name text are of one name without comparing it.
bool sameName(const IIdentifier& a, const IIdentifier& b) {
    const std::string& nameA = a.getName();
    const std::string& nameB = b.getName();
    return &nameA == &nameB || nameA == nameB;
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
    // A cast of a null pointer gives null again, so a request without data ends here just like one
    // with a list of another type.
    if (liste == nullptr) {
        util::writeLog(util::loglevel::kError, "Nutzdatenliste entspricht nicht dem richtigen Typ");
        return util::status::RAVO_GLOBAL_UNKNOWN;
    }
    if (liste->size() != 1) {
        util::writeLog(util::loglevel::kError, "Falsche Anzahl an Nutzdaten Elementen in der Nutzdatenliste");
        return util::status::RAVO_GLOBAL_UNKNOWN;
    }

    // The stream writes into this local text, so a return on error leaves the request without a
    // half-written block. It is declared before the stream that refers to it and so outlives it.
    std::string output;
    util::xml::XmlStreamWriter xml(output, "UTF-8", true);
    xml.setDefaultNamespace(getErklaerungNamespace());
    xml.setDefaultNamespaceDeclared(true);
    ErklSteuerWriter writer(hostContext, metadata, vordruckNamen, xml);
    const std::string& ns = getErklaerungNamespace();

    xml.writeStartElementNs(ns, "Nutzdatenblock");
    // A block of another type throws std::bad_cast.
    const auto& block = dynamic_cast<const ZALErklDaten&>(*liste->atConst(0));
    // The header is written outside writeJahressteuererklaerung, which has its own catch, so a
    // character that cannot be written has to be turned into a status here.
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
    // Nutzdatenblock and Nutzdaten get no writeEndElement of their own; closing them is left to
    // this call, which therefore has to come before the output is handed over.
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

    // One of the two texts is enough for the Hersteller element; with neither, the element is left
    // out as a whole rather than written empty. Zusatz below follows the same rule for an empty
    // list.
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
        // Takes NichtDarstellbaresZeichen too, as it derives from std::runtime_error, along with
        // missing metadata and a wrong creation time. Errors of other families, such as the
        // std::out_of_range for an empty path or a failed any_cast, pass through to the caller.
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
    // Date and time are parsed as one joined text, so a date with an unusable time fails as a
    // whole. A time without a date is ignored and the current moment stands.
    if (!datum.empty() && !zeitpunkt.parseCompact(datum + block.getErstellzeit())) {
        throw std::runtime_error("Erstellzeit ist falsch und kann im ErklSteuerWriter nicht geparst werden");
    }
    // The texts of the date's formats "%Y%m%d" and "%H%M%S": each part in
    // decimal, zero-padded to its width.
    const auto teil = [](std::int32_t wert, std::size_t breite) { return util::zeroPad(util::toText(wert), breite); };
    const std::string& ns = getErklaerungNamespace();
    // Both elements come from the same RavoDate, so date and time belong to one moment even when
    // it is the current one. Month 3 gives "03" and hour 7 gives "07". The texts are built from
    // numbers and need no darstellbar.
    xml_.writeTextElementNs(ns, "Erstelldatum",
                            teil(zeitpunkt.getYear(), 4) + teil(zeitpunkt.getMonth(), 2) + teil(zeitpunkt.getDay(), 2));
    xml_.writeTextElementNs(
        ns, "Erstellzeit",
        teil(zeitpunkt.getHour(), 2) + teil(zeitpunkt.getMinute(), 2) + teil(zeitpunkt.getSecond(), 2));
}

void ErklSteuerWriter::writeTextElement(const std::string& element, const std::string& text) {
    xml_.writeTextElementNs(getErklaerungNamespace(), element, darstellbar(text, elementText(element)));
}

void ErklSteuerWriter::writeOptionalTextElement(const std::string& element, const std::string& text) {
    xml_.writeOptionalTextElementNs(getErklaerungNamespace(), element, darstellbar(text, elementText(element)));
}

void ErklSteuerWriter::writeAttribute(const std::string& element, const std::string& name, const std::string& value) {
    // The attribute goes to the element that was started last; the element's name passed here
    // serves only the error message.
    xml_.writeAttribute(name, darstellbar(value, attributText(element, name)));
}

ErklSteuerWriter::ContainerPositionen ErklSteuerWriter::buildContainerPositionen() const {
    if (metadata_ == nullptr) {
        throw std::runtime_error("Keine Metadaten der Datenart vorhanden");
    }
    // A container's position is its place in this list, and it later decides the order of the
    // forms.
    const auto& container = boost::any_cast<const std::vector<const IMetaContainer*>&>(
        metadata_->getWert(MetaDatenartKeys::KEY_ContainerListe()));
    ContainerPositionen positionen;
    for (std::uint64_t position = 0; position < container.size(); ++position) {
        if (container[position] == nullptr) {
            continue;  // nothing to name; its position stays taken
        }
        std::string name = textOrEmpty(container[position]->getWert(MetaContainerKeys::KEY_Name()));
        // Of containers with the same name the first one counts, since emplace leaves an existing
        // entry alone: the list A, none, B, A gives A position 0 and B position 2. The name is
        // stored in the value as well, so that an unknown name can be told by its empty one.
        positionen.emplace(name, std::make_pair(name, position));
    }
    return positionen;
}

const IMetaFeld& ErklSteuerWriter::metaFeldOf(const IIdentifier& id) const {
    if (metadata_ == nullptr) {
        throw std::runtime_error("Keine Metadaten der Datenart vorhanden");
    }
    // One parameter list for every query, its text replaced.
    if (feldParams_.empty()) {
        // The list is a member that this const method fills and changes, so one writer must not
        // serve two threads at once. Its entry has to hold a std::string, because the cast below
        // gives null for another type and is dereferenced.
        feldParams_.emplace_back(std::string());
    }
    *boost::any_cast<std::string>(&feldParams_.front()) = getFeldname(id);
    const boost::any antwort = metadata_->getWertParams(MetaDatenartKeys::KEY_MetaFeld(), feldParams_);
    // An empty answer and a null pointer are treated alike: the field is unknown and writing
    // stops. The metadata keeps the object; the reference returned here, whose address FeldInfo
    // stores, is good only as long as the metadata lives.
    const IMetaFeld* feld = antwort.empty() ? nullptr : boost::any_cast<const IMetaFeld*>(antwort);
    if (feld == nullptr) {
        throw std::runtime_error("Metainformationen für Feld \"" + id.getName() + "\" nicht gefunden");
    }
    return *feld;
}

bool ErklSteuerWriter::before(const Eintrag& a, const Eintrag& b) {
    // Fields without a usb come first, then those with one in rising order; within that, container
    // position and lfdNr decide. The sequence is unique, which keeps the block's order inside a
    // group although std::sort is not stable.
    if (a.usbGesetzt != b.usbGesetzt) return !a.usbGesetzt;
    if (a.usb != b.usb) return a.usb < b.usb;
    if (a.position != b.position) return a.position < b.position;
    if (a.lfdNr != b.lfdNr) return a.lfdNr < b.lfdNr;
    return a.sequence < b.sequence;
}

namespace {

void requireTwoIndices(const IIdentifier& id) {
    // The first index becomes the lfdNr of the Vordruck and the second the index attribute of the
    // Feld, so both must be there before they are read.
    if (id.getIndices().size() != 2) {
        throw std::runtime_error("IIdentifier indices Größe != 2!");
    }
}

}  // namespace

void ErklSteuerWriter::addEintrag(const IIdentifier& id, std::optional<std::string_view> wert, ContainerPositionen& positionen,
                                  Gruppierung& gruppierung, FeldInfo*& info) const {
    requireTwoIndices(id);
    const std::vector<int>& indices = id.getIndices();
    // The values of one name stand together in the block's order: its
    // metadata and form are looked up for the first of them.
    if (info == nullptr || !sameName(id, *gruppierung.eintraege.back().id)) {
        // info carries the current name's data from one call to the next. When it is set, the call
        // before has added an entry, so back() above is valid. Entries keep pointers into infos
        // and to the identifier copies, so both containers must leave their elements in place as
        // they grow.
        FeldInfo& neu = gruppierung.infos.emplace_back();
        neu.feld = &metaFeldOf(id);
        // An unknown container gets the entry (empty name, position 0).
        const auto& [name, position] = positionen[topContainerName(*neu.feld, id)];
        neu.formName = name;
        neu.position = position;
        const auto mapped = vordruckNamen_.find(name);
        // The name map has three cases: a name without an entry is written as it is, an entry with
        // text replaces it, and an entry with empty text leaves the form out.
        neu.leftOut = mapped != vordruckNamen_.end() && mapped->second.empty();
        info = &neu;
    }
    const std::int32_t usb = id.getUsb();
    // The sequence is the number of entries before this one, so the first gets 0. The value may be
    // a view into the block's text, which must stay unchanged until writing is done.
    gruppierung.eintraege.push_back({usb != kUsbNichtGesetzt, usb, info->position, indices[0],
                                     static_cast<std::uint64_t>(gruppierung.eintraege.size()), &id, wert, info});
}

void ErklSteuerWriter::groupFelderByVordruck(const ZALErklDaten& block, Gruppierung& gruppierung) const {
    ContainerPositionen positionen = buildContainerPositionen();
    FeldInfo* info = nullptr;
    // Only the exact class takes the direct way. A derived block may override getWert, so its
    // values are not read from the map behind its back.
    if (typeid(block) == typeid(ZALErklDaten)) {
        // The block's own values, their texts read in place.
        const ZALWerteMap& werte = block.getWerte();
        gruppierung.eintraege.reserve(werte.size());
        for (auto it = werte.begin(); it != werte.end(); ++it) {
            addEintrag(gruppierung.kopien.emplace_back(it.identifier()), it.text(), positionen, gruppierung, info);
        }
    } else {
        // A block that may answer otherwise: its iterator and getWert.
        const std::unique_ptr<kavrelrules_54_0::IDatenIterator> it(block.createIterator());
        // No value is read in this loop: the entry gets nullopt, and writeFelder asks getWert
        // later, and only for fields that are really written.
        for (; it->hasNext(); it->next()) {
            requireTwoIndices(it->getIdentifier());
            addEintrag(gruppierung.kopien.emplace_back(it->getIdentifier()), std::nullopt, positionen, gruppierung, info);
        }
    }
    // Fields of a form that is not written take no group.
    std::erase_if(gruppierung.eintraege, [](const Eintrag& e) { return e.info->leftOut; });
    // Sorting comes after the removal, so groups that are not written do not count in the progress
    // total either. Their metadata was looked up all the same, so an unknown field stops the
    // writing even in a form that is left out.
    std::sort(gruppierung.eintraege.begin(), gruppierung.eintraege.end(), before);
}

void ErklSteuerWriter::writeVordrucke(const ZALErklDaten& block) {
    Gruppierung gruppierung;
    groupFelderByVordruck(block, gruppierung);
    const std::vector<Eintrag>& eintraege = gruppierung.eintraege;
    const auto sameGroup = [](const Eintrag& a, const Eintrag& b) {
        // Compares the same keys as before(), apart from the sequence. The two must stay in step,
        // because the loops below compare neighbours and would split a group whose entries do not
        // stand together.
        return a.usbGesetzt == b.usbGesetzt && a.usb == b.usb && a.position == b.position && a.lfdNr == b.lfdNr;
    };
    std::int64_t anzahl = 0;
    for (std::size_t i = 0; i < eintraege.size(); ++i) {
        // Counted ahead so that the progress has its total from the start. Entries with lfdNr 1, 1
        // and 2 that are otherwise alike make two groups, reported as 0 of 2, 1 of 2 and at the
        // end 2 of 2.
        if (i == 0 || !sameGroup(eintraege[i - 1], eintraege[i])) ++anzahl;
    }

    std::unique_ptr<plugin2::iface::IProgressReporter> progress;
    // Progress is optional: without a factory the pointer stays null and reportProgress does
    // nothing. A reporter that is made belongs to this method and goes with it.
    if (const plugin2::iface::FactoryFunc factory = getFactoryFuncById(plugin2::iface::FACTORY_PROGRESS)) {
        progress.reset(static_cast<plugin2::iface::IProgressReporter*>(factory(hostContext_)));
    }

    const std::string& ns = getErklaerungNamespace();
    std::int64_t gruppe = 0;
    for (std::size_t first = 0; first < eintraege.size();) {
        std::size_t last = first + 1;
        while (last < eintraege.size() && sameGroup(eintraege[first], eintraege[last])) ++last;
        const Eintrag& key = eintraege[first];
        reportProgress(progress.get(), gruppe++, anzahl);
        // The element is opened before its fields are looked at, so a group made up of transient
        // fields alone still gives a Vordruck, with nothing inside.
        xml_.writeStartElementNs(ns, "Vordruck");
        xml_.writeAttribute("lfdNr", util::toText(key.lfdNr));
        // The group's form name is that of the field that came first.
        const std::string& formName = key.info->formName;
        // Form names can differ within a group, because an unknown container has the empty name
        // and position 0, which the first container in the list has too.
        const auto mapped = vordruckNamen_.find(formName);
        writeAttribute("Vordruck", "name", mapped != vordruckNamen_.end() ? mapped->second : formName);
        // The range is half-open and points into the entries, which no longer change at this
        // stage.
        writeFelder(block, key.usb, eintraege.data() + first, eintraege.data() + last);
        xml_.writeEndElement();
        first = last;
    }
    reportProgress(progress.get(), anzahl, anzahl);
}

void ErklSteuerWriter::writeFelder(const ZALErklDaten& block, std::int32_t usb, const Eintrag* first,
                                   const Eintrag* last) {
    const std::string& ns = getErklaerungNamespace();
    const bool mitUsb = usb != kUsbNichtGesetzt;
    const std::string usbWert = mitUsb ? usbText(usb) : std::string();
    for (const Eintrag* e = first; e != last; ++e) {
        const IIdentifier& id = *e->id;
        FeldInfo& info = *e->info;
        // Below zero means not asked yet; 0 and 1 are the answers. The result stays in the
        // FeldInfo, so the values of one name ask the metadata once. A field without this mark is
        // an error and is not taken for either case.
        if (info.transient < 0) {
            const boost::any& transient = info.feld->getWert(MetaFeldKeys::KEY_TransientField());
            if (transient.empty()) {
                throw std::runtime_error("Nutzdatenfeld-Kennzeichen für Feld \"" + id.getName() + "\" nicht gefunden");
            }
            info.transient = boost::any_cast<bool>(transient) ? 1 : 0;
        }
        if (info.transient == 1) {
            // Skipped before its value is read or checked, so a transient field with a character
            // that XML cannot carry does not stop the writing.
            continue;
        }

        const auto feldText = [&id] { return "Feld " + formatKurzPfad(id); };
        if (!info.nrChecked) {
            // Kept and checked once for the values that share this FeldInfo, as is the format
            // below; the value itself differs and is checked each time.
            info.nr = getFeldname(id);
            darstellbar(info.nr, [&] { return "Die Nummer von " + feldText(); });
            info.nrChecked = true;
        }
        // A named copy is needed because darstellbar returns a reference to its argument, and wert
        // is still used when the attributes are written.
        const std::string gelesen = e->wert ? std::string(*e->wert) : block.getWert(&id);
        const std::string& wert = darstellbar(gelesen, [&] { return "Der Wert von " + feldText(); });
        if (!info.formatChecked) {
            info.format = formatKennzeichen(*info.feld);
            // The mark is cut after one byte, so a first character outside ASCII would leave a
            // broken UTF-8 sequence, which this check refuses.
            darstellbar(info.format, [&] { return "Das Format von " + feldText(); });
            info.formatChecked = true;
        }

        // With a usb the Feld must stay open to take the Kz; without one it is an empty element
        // and needs no end call. The checks above come first, so a refused value does not leave a
        // Feld begun.
        if (mitUsb) {
            xml_.writeStartElementNs(ns, "Feld");
        } else {
            xml_.writeEmptyElementNs(ns, "Feld");
        }
        xml_.writeAttribute("format", info.format);
        xml_.writeAttribute("index", indexText(id.getIndices()[1]));
        xml_.writeAttribute("nr", info.nr);
        xml_.writeAttribute("wert", wert);
        if (mitUsb) {
            // Started only after the attributes of Feld, since attributes go to the latest
            // element. Kz is empty and closes itself, so the end call below belongs to Feld.
            xml_.writeEmptyElementNs(ns, "Kz");
            xml_.writeAttribute("usb", usbWert);
            xml_.writeEndElement();
        }
    }
}

}  // namespace ravo::zal2
