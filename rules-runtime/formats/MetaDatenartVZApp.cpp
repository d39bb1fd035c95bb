/*
 * Turns one descriptor and its container and field tables into a linked graph of objects and
 * answers lookups on it. The constructor does the building in an order its steps depend on:
 * containers, sub-area maxima, fields, index fields of the data parts, data type keys, and last
 * the validation object, which gets pointers to the maps filled before. The owning vectors hold
 * the objects, while the indices hold plain pointers to them and, in the hashed ones, views of the
 * table texts. Later queries go either through getWert and getWertParams, which speak in
 * boost::any, or through the typed find methods underneath them.
 */
#include "rules-runtime/formats/MetaDatenartVZApp.h"

#include <stdexcept>
#include <utility>

#include <boost/date_time/gregorian/gregorian_types.hpp>

#include "rules-runtime/formats/MetaContainer.h"
#include "rules-runtime/formats/MetaDataValidierungIntern.h"
#include "rules-runtime/formats/MetaFeld.h"

namespace kavrelrules_54_0 {

// Virtual, so that the unique_ptr members can delete a derived reader or writer through these base
// types.
IXMLReader::~IXMLReader() = default;
IXMLWriter::~IXMLWriter() = default;

namespace {

// The tables use null for a missing text, and constructing a std::string from a null pointer is
// undefined, so null becomes the empty text here.
std::string textOf(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

// With texts A and B, period 2023 and runtime R the result is "A_B_2023_R". When vzBasiert is 0
// the application version takes the place of the year; if that is null, its part is empty and two
// underscores meet: "A_B__R".
std::string buildTypeName(const GeneratedDataTypeDescriptor& d) {
    const std::string period = d.vzBasiert != 0 ? std::to_string(d.assessmentPeriod) : textOf(d.appVersion);
    return textOf(d.anwendung) + "_" + textOf(d.datenart) + "_" + period + "_" + textOf(d.runtimeVersion);
}

// 1 January 00:00 of the year; the calendar's std::out_of_range outside 1400..9999.
boost::posix_time::ptime firstOfJanuary(std::int32_t year) {
    // The range is checked before the cast, because an unsigned short would wrap silently: 67560
    // would become 2024 and pass as a valid year.
    if (year < 1400 || year > 9999) throw boost::gregorian::bad_year();
    return boost::posix_time::ptime(boost::gregorian::date(static_cast<unsigned short>(year), 1, 1));
}

// Works for maps with pointer values. The result is null both for a missing key and for a key
// stored with a null pointer, so callers can't tell the two apart.
template <typename Map>
auto* findIn(const Map& map, std::string_view key) {
    const auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
}

// A text of the tables as a key; null is the empty text.
std::string_view keyOf(const char* text) { return text != nullptr ? std::string_view(text) : std::string_view(); }

}  // namespace

std::string MetaDatenartVZApp::firstPathComponent(const std::string& path) {
    if (path.empty()) return path;
    // The search starts at 1 to step over the leading '/', and that first character is dropped
    // without being looked at, so the path has to begin with a slash. "/" alone gives the empty
    // text.
    const std::size_t next = path.find('/', 1);
    return next == std::string::npos ? path.substr(1) : path.substr(1, next - 1);
}

// "/A/B/x" gives "/A/B", and "/A" gives the empty text, which the constructor takes as the sign of
// a top-level container.
std::string MetaDatenartVZApp::containerPathOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(0, slash);
}

std::map<std::string, std::string> MetaDatenartVZApp::annotationListToMap(const GeneratedAnnotationEntry* list) {
    std::map<std::string, std::string> out;
    if (list == nullptr) return out;
    // The list has no count; an entry with a null key ends it. A null value is kept as an empty
    // text.
    for (const GeneratedAnnotationEntry* e = list; e->key != nullptr; ++e) out[e->key] = textOf(e->value);
    return out;
}

// Builds the reverse index: annotation key first, then the path of the annotated entity, then the
// value. getWertParams returns one such inner map for KEY_ALL_AnnotatedEntities.
void MetaDatenartVZApp::registerAnnotations(const std::map<std::string, std::string>& annotations,
                                            const std::string& path) {
    for (const auto& [key, value] : annotations) {
        auto entry = annotationIndex_.find(key);
        if (entry == annotationIndex_.end())
            entry = annotationIndex_.emplace(key, std::map<std::string, std::string>()).first;
        entry->second[path] = value;
    }
}

// The descriptor is dereferenced at once and must not be null. An invalid reference year throws in
// the initializer list, before any container or field is created.
MetaDatenartVZApp::MetaDatenartVZApp(const GeneratedDataTypeDescriptor* descriptor, GeneratedFieldChunkList chunkList,
                                     const GeneratedContainerRecord* containers, ITableCache* tableCache)
    : typeName_(buildTypeName(*descriptor)),
      entity_(keyList()),
      referenceDate_(firstOfJanuary(descriptor->referenceYear)),
      tableCache_(tableCache) {
    // The containers, parents before children.
    if (containers != nullptr) {
        // A record with a null path ends the table.
        for (const GeneratedContainerRecord* r = containers; r->path != nullptr; ++r) {
            const std::map<std::string, std::string> annotations = annotationListToMap(r->annotations);
            const std::string path = r->path;
            if (r->annotations != nullptr) registerAnnotations(annotations, path);
            // Held by unique_ptr, so the container keeps its address when the vector grows and the
            // raw pointers in the indices, parents and data parts stay valid.
            containers_.push_back(std::make_unique<MetaContainer>(r, annotations));
            MetaContainer* container = containers_.back().get();
            // The key must view the table's own text. A view of the local string path would dangle
            // as soon as this iteration ends.
            containerLookup_.insert_or_assign(keyOf(r->path), container);
            const std::string parentPath = containerPathOf(path);
            // "/A" has the empty parent path and becomes a data part; "/A/B" has the parent "/A",
            // which must already be in the lookup.
            if (parentPath.empty()) {
                dataParts_.push_back(container);
                dataPartIndex_.insert_or_assign(lastPathComponent(path), container);
                container->setUsbIndexFieldPath(textOf(r->usbIndexFieldPath));
                container->setParent(nullptr, r->maxIndex);
            } else {
                MetaContainer* parent = findIn(containerLookup_, parentPath);
                if (parent == nullptr) {
                    throw std::invalid_argument("Container " + path + " steht vor seinem Elterncontainer");
                }
                parent->addChildContainer(container);
                container->setParent(parent, r->maxIndex);
            }
            // Once one container names index fields, the flag stays set for the whole data type.
            indexFieldFlag_ = indexFieldFlag_ || (r->indexFieldNames != nullptr && *r->indexFieldNames != '\0');
        }
        // Sub-area maxima of the containers: those of their data part.
        const auto usbOfDataPart = [this](const std::string& path) {
            const MetaContainer* part = findIn(dataPartIndex_, firstPathComponent(path));
            // The pointer form of any_cast yields null instead of throwing when the key holds no
            // long. Then, and when the data part is unknown, the result is -2.
            const long* maxUsb =
                part != nullptr ? boost::any_cast<long>(&part->getWert(MetaContainerKeys::KEY_MaxUSB())) : nullptr;
            return maxUsb != nullptr ? static_cast<std::int32_t>(*maxUsb) : -2;
        };
        for (const GeneratedContainerRecord* r = containers; r->path != nullptr; ++r) {
            // Containers enter this map under their path, fields later under their unique name.
            // For "/A/B/C" the value is that of data part "A".
            usbMaxima_.insert_or_assign(std::string(r->path), usbOfDataPart(r->path));
        }

        // The fields, chunk by chunk; the indices are sized for all of them first.
        std::size_t fieldCount = 0;
        // Two terminators are at work: a null chunk pointer ends the list, a record with a null
        // path ends a chunk.
        for (GeneratedFieldChunkList chunk = chunkList; chunk != nullptr && *chunk != nullptr; ++chunk) {
            for (const GeneratedFieldRecord* r = *chunk; r->path != nullptr; ++r) ++fieldCount;
        }
        // Sizing the vector and the hash tables up front avoids repeated reallocation and
        // rehashing while the fields are added.
        fields_.reserve(fieldCount);
        nameLookup_.reserve(fieldCount);
        pathLookup_.reserve(fieldCount);
        formatLookup_.reserve(fieldCount);
        uniqueNamePathLookup_.reserve(fieldCount);
        for (GeneratedFieldChunkList chunk = chunkList; chunk != nullptr && *chunk != nullptr; ++chunk) {
            for (const GeneratedFieldRecord* r = *chunk; r->path != nullptr; ++r) {
                const std::string path = r->path;
                const std::string uniqueName = textOf(r->uniqueName);
                const std::map<std::string, std::string> annotations = annotationListToMap(r->annotations);
                if (r->annotations != nullptr) registerAnnotations(annotations, path);
                // The field receives this object while it is still being built. Its constructor
                // must not rely on the indices, which at this point lack the field itself and
                // those after it.
                fields_.push_back(std::make_unique<MetaFeld>(this, r, annotations));
                MetaFeld* feld = fields_.back().get();
                // For a repeated name or path the last field wins here.
                nameLookup_.insert_or_assign(keyOf(r->uniqueName), feld);
                pathLookup_.insert_or_assign(keyOf(r->path), feld);
                formatLookup_.insert_or_assign(keyOf(r->uniqueName), feld->getFormatDefinition());
                // In contrast to nameLookup_, emplace keeps the first path. If "/A/x" and "/A/y"
                // share the unique name N, findFieldByUniqueName gives "/A/x" and findFieldByName
                // gives "/A/y".
                if (descriptor->z81DV == 0) uniqueNamePathLookup_.emplace(keyOf(r->uniqueName), keyOf(r->path));
                MetaContainer* container = findIn(containerLookup_, containerPathOf(path));
                if (container == nullptr) {
                    throw std::invalid_argument("Feld " + path + " liegt in keinem bekannten Container");
                }
                container->addField(feld);
                // Needs the containers above the field with their maximum indices, which is why
                // the container table is processed completely before the first field.
                feld->finishSetup(this);
                // emplace leaves an existing entry alone, so with a repeated unique name the first
                // field sets both maxima.
                usbMaxima_.emplace(uniqueName, usbOfDataPart(path));
                rowMaxima_.emplace(uniqueName, r->maxZeile);
            }
        }
    }

    // The sub-area index fields of the data parts.
    for (const IMetaContainer* part : dataParts_) {
        // dataParts_ holds const interface pointers, but they all point to the non-const objects
        // created above, so writing through the cast is allowed.
        auto* container = const_cast<MetaContainer*>(static_cast<const MetaContainer*>(part));
        const std::string path = container->getUsbIndexFieldPath();
        const MetaFeld* feld = nullptr;
        if (!path.empty()) {
            feld = findFieldByPath(path);
            usbIndexFieldNames_.push_back(lastPathComponent(path));
        }
        // Set in either case: without an index path, or when the path matches no field, the key
        // holds a null pointer of type const IMetaFeld*.
        container->setWert(MetaContainerKeys::KEY_USBIndexFeld(), static_cast<const IMetaFeld*>(feld));
    }
    // Runs after the children, fields and index field keys have been added to the containers.
    for (const auto& container : containers_) container->finishLists();

    // The keys of the data type.
    const GeneratedDataTypeDescriptor& d = *descriptor;
    entity_.setWert(KEY_Datenart(), textOf(d.datenart));
    // Left unset for a period of 0. MetaFeld::assessmentYear then falls back to 2000.
    if (d.assessmentPeriod != 0) entity_.setWert(KEY_VZ(), std::to_string(d.assessmentPeriod));
    if (d.appVersion != nullptr && *d.appVersion != '\0') entity_.setWert(KEY_AppVersion(), textOf(d.appVersion));
    entity_.setWert(KEY_VZbasiert(), d.vzBasiert != 0);
    entity_.setWert(KEY_Anwendung(), textOf(d.anwendung));
    entity_.setWert(KEY_Version(), textOf(d.version));
    entity_.setWert(KEY_BranchUrsprung(), textOf(d.branchUrsprung));
    entity_.setWert(KEY_Dezimaltrenner(), d.decimalSeparator);
    entity_.setWert(KEY_ContainerListe(), dataParts_);
    entity_.setWert(KEY_IndexFields(), indexFieldFlag_);
    entity_.setWert(KEY_Z81DV(), d.z81DV != 0);
    // A null pointer of the exact type lets a caller's any_cast succeed even before setXMLReader
    // or setXMLWriter has been called.
    entity_.setWert(KEY_XMLReader(), static_cast<const IXMLReader*>(nullptr));
    entity_.setWert(KEY_XMLWriter(), static_cast<const IXMLWriter*>(nullptr));
    entity_.setWert(KEY_eXMLRootGroupLevelAsRoot(), d.eXMLRootGroupLevelAsRoot != 0);
    entity_.setWert(KEY_eXMLRootElementName(), textOf(d.eXMLRootElementName));
    entity_.setWert(KEY_eXMLSchemaSpecificationVersion(), textOf(d.eXMLSchemaSpecificationVersion));
    entity_.setWert(KEY_DVLNamespace(), textOf(d.dvlNamespace));
    entity_.setWert(KEY_AnhaengeVersion(), textOf(d.anhaengeVersion));
    entity_.setWert(KEY_AnhaengeNamespace(), textOf(d.anhaengeNamespace));
    if (d.annotations != nullptr) {
        const std::map<std::string, std::string> annotations = annotationListToMap(d.annotations);
        // The empty path stands for the data type itself in the annotation index; containers and
        // fields register under their own path.
        registerAnnotations(annotations, "");
        entity_.setWert(KEY_Annotation(), annotations);
    }

    // Receives the addresses of members, so it is created once the maps are filled. The addresses
    // hold because the class can't be copied or moved.
    validierung_ = std::make_unique<MetaDataValidierungIntern>(
        this, d.decimalSeparator, &usbIndexFieldNames_, d.assessmentPeriod, &referenceDate_, &usbMaxima_, &rowMaxima_);
}

// Defined here, where the contained and validating classes are complete types; the header only
// declares them, and unique_ptr can't delete an incomplete type.
MetaDatenartVZApp::~MetaDatenartVZApp() = default;

const std::set<std::string>& MetaDatenartVZApp::getSchluesselMenge() const { return entity_.getSchluesselMenge(); }

const std::string& MetaDatenartVZApp::getTypName() const { return typeName_; }

const boost::any& MetaDatenartVZApp::getWert(const std::string& key) const {
    if (key == KEY_MetaContainer()) {
        throw std::runtime_error(
            "Fuer den Schluessel 'KEY_MetaContainer' muss ein Parameter angegeben werden. Dies erfolgt mit "
            "getWertParams().");
    }
    if (key == KEY_MetaFeld()) {
        throw std::runtime_error(
            "Fuer den Schluessel 'KEY_MetaFeld' muss ein Parameter angegeben werden. Dies erfolgt mit "
            "getWertParams().");
    }
    if (key == KEY_MetaFeldUnique()) {
        throw std::runtime_error(
            "Fuer den Schluessel 'KEY_MetaFeldUnique' muss ein Parameter angegeben werden. Dies erfolgt mit "
            "getWertParams().");
    }
    return entity_.getWert(key);
}

// The any must hold exactly std::string; a string literal stored as const char* is refused. The
// returned reference points into params and is valid only as long as that vector.
const std::string& MetaDatenartVZApp::textParameter(const std::vector<boost::any>& params, const char* expected) {
    if (params.size() != 1) throw std::runtime_error("Anzahl der Parameter muss 1 sein");
    const std::string* text = boost::any_cast<std::string>(&params.front());
    if (text == nullptr) {
        throw std::runtime_error(std::string("Falscher Datentyp fuer Parameter (erwartet: std::string als ") +
                                 expected + ").");
    }
    return *text;
}

boost::any MetaDatenartVZApp::getWertParams(const std::string& key, const std::vector<boost::any>& params) const {
    if (key == KEY_MetaFeld()) {
        // The cast fixes the type inside the any, so callers must ask for const IMetaFeld*. A
        // field not found gives an any holding a null pointer, not an empty any.
        return static_cast<const IMetaFeld*>(findField(textParameter(params, "Feldpfad")));
    }
    if (key == KEY_MetaContainer()) {
        return static_cast<const IMetaContainer*>(findContainerByPath(textParameter(params, "Pfadname")));
    }
    if (key == KEY_MetaFeldUnique()) {
        return static_cast<const IMetaFeld*>(findFieldByUniqueName(textParameter(params, "UniqueName")));
    }
    if (key == KEY_ALL_AnnotatedEntities()) {
        if (params.size() != 1) {
            throw std::runtime_error("Anzahl der zusaetzlich zum Schluessel uebergebenen Parameter muss 1 sein");
        }
        const std::string* annotationKey = boost::any_cast<std::string>(&params.front());
        if (annotationKey == nullptr) {
            throw std::runtime_error("Falscher Datentyp fuer Parameter (erwartet: std::string als Annotation key).");
        }
        const auto it = annotationIndex_.find(*annotationKey);
        // Here a key without annotated entities does give an empty any, otherwise a copy of the
        // map from path to value.
        return it == annotationIndex_.end() ? boost::any() : boost::any(it->second);
    }
    return basisWertParams(*this, key, params);
}

ITableCache* MetaDatenartVZApp::getTableCache() const {
    if (tableCache_ == nullptr) {
        throw std::runtime_error(
            "MetaDatenartVZApp::getTableCache() has been called although the generated code has not provided any "
            "ITableCache. This should not happen.");
    }
    return tableCache_;
}

void MetaDatenartVZApp::setXMLReader(const IXMLReader* reader) {
    // The key is switched to the new object before reset deletes the earlier one, so it doesn't
    // keep pointing to a deleted reader. A null argument clears both.
    entity_.setWert(KEY_XMLReader(), reader);
    xmlReader_.reset(reader);
}

void MetaDatenartVZApp::setXMLWriter(const IXMLWriter* writer) {
    entity_.setWert(KEY_XMLWriter(), writer);
    xmlWriter_.reset(writer);
}

IMetaDataValidierung* MetaDatenartVZApp::getMetaDataValidierung() const { return validierung_.get(); }

const MetaFeld* MetaDatenartVZApp::findFieldByPath(std::string_view path) const { return findIn(pathLookup_, path); }

const MetaFeld* MetaDatenartVZApp::findFieldByName(std::string_view uniqueName) const {
    return findIn(nameLookup_, uniqueName);
}

const MetaFeld* MetaDatenartVZApp::findField(std::string_view pathOrName) const {
    // The emptiness test must come first, since front() on an empty view is undefined. An empty
    // text therefore goes to the name lookup, where fields without a unique name are stored under
    // the empty key.
    return !pathOrName.empty() && pathOrName.front() == '/' ? findFieldByPath(pathOrName) : findFieldByName(pathOrName);
}

const MetaFeld* MetaDatenartVZApp::findFieldByUniqueName(std::string_view uniqueName) const {
    const auto path = uniqueNamePathLookup_.find(uniqueName);
    // Two steps, from name to path and from path to field. The name lookup below answers when the
    // path map was left empty because z81DV is set.
    if (path != uniqueNamePathLookup_.end()) return findFieldByPath(path->second);
    return findFieldByName(uniqueName);
}

const MetaContainer* MetaDatenartVZApp::findContainerByPath(std::string_view path) const {
    return findIn(containerLookup_, path);
}

IFormatDefinition* MetaDatenartVZApp::findFormatDefinition(std::string_view uniqueName) const {
    return findIn(formatLookup_, uniqueName);
}

}  // namespace kavrelrules_54_0
