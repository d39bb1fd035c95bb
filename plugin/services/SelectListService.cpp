/*
 * Collects the values of open-enumeration fields from the validator's metadata and appends them to
 * the host's text as one XML document. getSelectList sets up an answer object, lets collect fill
 * its map of lists, and then has the answer write the document. Errors and exceptions on the way
 * do not discard what was already collected, because the answer also writes when it is destroyed.
 * The return code is therefore independent of whether output has grown.
 */
#include "plugin/services/SelectListService.h"

#include <boost/any.hpp>

#include "plugin/services/ServiceBoundary.h"
#include "rules-runtime/meta/IKXValidator.h"
#include "rules-runtime/meta/MetaEntity.h"
#include "rules-runtime/meta/MetaKeys.h"
#include "util/Logger.h"
#include "util/StatusCodes.h"
#include "util/XmlStreamWriter.h"

namespace ravo::zal2 {

namespace {

using kavrelrules_54_0::IMetaContainer;
using kavrelrules_54_0::IMetaFeld;
using kavrelrules_54_0::MetaContainerKeys;
using kavrelrules_54_0::MetaDatenartKeys;
using kavrelrules_54_0::MetaFeldKeys;
using util::loglevel::kDetail;
using util::loglevel::kError;
using util::loglevel::kInfo;

// The trace scope's name, as the host's trace shows it, and the operation in
// the host user's terms, as a failure at the boundary names it.
constexpr const char* kTraceName = "ravo::zal2::SelectListService::getSelectList";
constexpr const char* kOperation = "beim Erstellen der Auswahlliste";
constexpr const char* kOffeneEnumeration = "NichtAbgeschlosseneEnumeration";
constexpr const char* kKeineDaten = "Keine Auswahllisten-Daten fuer die angegebene Datenart-Version vorhanden.";

// The answer of one call: the lists found, written into the host's text when
// the answer is finished, on every way out of the call. Whether anything was
// written is the answer's own record, whatever the text held before.
class SelectListAnswer {
public:
    explicit SelectListAnswer(std::string& output) : output_(output) {}
    // Matters when collect throws: the lists found so far are still written while the exception
    // travels to the boundary. The catch is needed because an exception leaving a destructor ends
    // the program.
    ~SelectListAnswer() {
        try {
            finish();
        } catch (...) {
            // Leaving by an exception already; the boundary reports that one.
        }
    }
    SelectListAnswer(const SelectListAnswer&) = delete;
    SelectListAnswer& operator=(const SelectListAnswer&) = delete;

    std::map<std::string, std::vector<std::string>>& lists() { return lists_; }

    // Writes the document once; nothing for no lists.
    void finish() {
        if (finished_) return;
        // Set before the writing starts, so that a failure below is not tried again by the
        // destructor.
        finished_ = true;
        if (lists_.empty()) return;
        // The document is built in a local text and appended only when complete, so a failure
        // while writing leaves no partial XML in output. The inner block destroys the writer
        // before the text is used.
        std::string text;
        {
            util::xml::XmlStreamWriter xml(text, "UTF-8", true);
            xml.setDefaultNamespace(kSelectListNamespace);
            xml.writeStartDocument();
            xml.writeStartElementNs(kSelectListNamespace, "RavoGetAuswahlListen");
            // The map sorts by key, so the lists appear in byte order of their keys, not in
            // metadata order. A field without values still gets an AuswahlListe with just its
            // Feldkennung.
            for (const auto& [key, values] : lists_) {
                xml.writeStartElementNs(kSelectListNamespace, "AuswahlListe");
                xml.writeTextElementNs(kSelectListNamespace, "Feldkennung", key);
                for (const auto& value : values) xml.writeTextElementNs(kSelectListNamespace, "ListenElement", value);
                xml.writeEndElement();
            }
            xml.writeEndDocument();
        }
        output_ += text;
        written_ = true;
    }
    bool written() const { return written_; }

private:
    std::string& output_;
    std::map<std::string, std::vector<std::string>> lists_;
    bool finished_ = false;
    bool written_ = false;
};

// An empty value reads as empty text; a value of another type throws bad_any_cast.
std::string textOf(const boost::any& value) {
    return value.empty() ? std::string() : boost::any_cast<const std::string&>(value);
}

bool isOffeneEnumeration(const IMetaFeld& feld) {
    return textOf(feld.getWert(MetaFeldKeys::KEY_Feldtyp())) == kOffeneEnumeration;
}

// Unlike textOf and listOf, this has no default for an empty value: any_cast throws, and
// getSelectList ends with RAVO_GLOBAL_UNKNOWN.
std::vector<std::string> enumerationWerte(const IMetaFeld& feld) {
    return boost::any_cast<const std::vector<std::string>&>(feld.getWert(MetaFeldKeys::KEY_EnumerationWerte()));
}

// The result refers into the given value, or to the shared empty vector, so the value must outlive
// its use.
template <typename T>
const std::vector<T>& listOf(const boost::any& value) {
    static const std::vector<T> none;
    return value.empty() ? none : boost::any_cast<const std::vector<T>&>(value);
}

// The group's own fields, then those of its sub-groups, depth first.
void collectFelder(const IMetaContainer& group, std::vector<const IMetaFeld*>& out) {
    // Null field pointers are copied along and skipped later in collect. A group with fields A and
    // B and a sub-group with C gives A, B, C. The recursion ends only if no group contains itself.
    const auto& felder = listOf<const IMetaFeld*>(group.getWert(MetaContainerKeys::KEY_FelderListe()));
    out.insert(out.end(), felder.begin(), felder.end());
    for (const IMetaContainer* sub :
         listOf<const IMetaContainer*>(group.getWert(MetaContainerKeys::KEY_ContainerListe()))) {
        if (sub != nullptr) collectFelder(*sub, out);
    }
}

}  // namespace

const char* const kSelectListNamespace = "http://www.ravo.invalid/RavoXML/1.0/RavoGetAuswahlListen";

// The metadata is held as a plain pointer without ownership, so it must outlive the service.
SelectListService::SelectListService(const kavrelrules_54_0::IKXValidator& validator,
                                     std::unique_ptr<plugin2::iface::IHostContext> hostContext)
    : BasePluginService(std::move(hostContext)), metadata_(validator.getMeta()) {}

std::uint32_t SelectListService::getSelectList(const std::string& fieldKey, std::string& output) noexcept {
    return callAtBoundary(kOperation, util::status::RAVO_GLOBAL_UNKNOWN, [&]() -> std::uint32_t {
        const util::TraceScope trace(kInfo, kTraceName);
        SelectListAnswer answer(output);
        const std::uint32_t rc = collect(fieldKey, answer.lists());
        // Must run before written() is asked, and before the return code is examined, so that an
        // error still delivers the lists found before it.
        answer.finish();
        if (rc != util::status::RAVO_OK) return rc;
        // A known field that is no open enumeration reaches this point with RAVO_OK and no list,
        // and is answered as having no data.
        if (answer.written()) return util::status::RAVO_OK;
        util::writeLog(kInfo, kKeineDaten);
        return util::status::RAVO_GLOBAL_KEINE_DATEN_VORHANDEN;
    });
}

// Fills lists without writing anything. RAVO_OK means that the search ran through, not that a list
// was found; getSelectList makes that distinction.
std::uint32_t SelectListService::collect(const std::string& fieldKey, Lists& lists) const {
    if (!fieldKey.empty()) {
        const IMetaFeld* feld = nullptr;
        if (metadata_ != nullptr) {
            const boost::any answer =
                metadata_->getWertParams(MetaDatenartKeys::KEY_MetaFeld(), {boost::any(fieldKey)});
            if (!answer.empty()) feld = boost::any_cast<const IMetaFeld*>(answer);
        }
        if (feld == nullptr) {
            util::writeLog(kDetail, "Keine Informationen zu Feld " + fieldKey + " gefunden.");
            return util::status::RAVO_GLOBAL_KEINE_DATEN_VORHANDEN;
        }
        if (isOffeneEnumeration(*feld)) lists.try_emplace(fieldKey, enumerationWerte(*feld));
        return util::status::RAVO_OK;
    }
    if (metadata_ == nullptr) return util::status::RAVO_OK;  // no field is known

    const boost::any& z81 = metadata_->getWert(MetaDatenartKeys::KEY_Z81DV());
    // Path names serve as keys only when the flag is present and true; otherwise plain names are
    // used.
    const bool pfadNamen = !z81.empty() && boost::any_cast<bool>(z81);
    const std::string& keyProperty = pfadNamen ? MetaFeldKeys::KEY_PfadName() : MetaFeldKeys::KEY_Name();
    for (const IMetaContainer* top :
         listOf<const IMetaContainer*>(metadata_->getWert(MetaDatenartKeys::KEY_ContainerListe()))) {
        if (top == nullptr) continue;
        std::vector<const IMetaFeld*> felder;
        collectFelder(*top, felder);
        for (const IMetaFeld* feld : felder) {
            if (feld == nullptr) continue;
            const boost::any& key = feld->getWert(keyProperty);
            // This check comes before the enumeration test, so a field of any type without a key
            // stops the search.
            if (key.empty()) {
                util::writeLog(kError, std::string("Keine Informationen zu Feld ") + "Feldkennung" + " gefunden.");
                return util::status::RAVO_GLOBAL_INTERNER_FEHLER;
            }
            if (isOffeneEnumeration(*feld)) {
                const std::string& name = boost::any_cast<const std::string&>(key);
                // The first field of a name wins. Checking beforehand also avoids reading and
                // copying the values of a repeated name.
                if (lists.count(name) == 0) lists.emplace(name, enumerationWerte(*feld));
            }
        }
    }
    return util::status::RAVO_OK;
}

}  // namespace ravo::zal2
