/*
 * Walks the given fields and group occurrences once, checks indices, instance, text and format,
 * and stores what passes in the rule context. runFormalCheck tells names apart through nameInfo;
 * checkField and checkGroup put accepted values into pending_, and storePending later orders them,
 * drops repeats, adds enclosing groups and hands them over. Storing waits for the end of the walk
 * because instances are resolved through the index map, which addPending fills on the way.
 * Findings pass through reportById, which is silent unless formal errors are to be reported.
 * scratch_ is one shared identifier, overwritten at each use.
 */
#include "rules-runtime/eval/CheckCommand.h"

#include "rules-runtime/data/PathText.h"
#include "rules-runtime/eval/FeldWerteIteratorWrapper.h"
#include "rules-runtime/formats/FormatDefinitionString.h"
#include "rules-runtime/meta/CodePoints.h"
#include "rules-runtime/meta/FormalCheckContext.h"
#include "rules-runtime/meta/IFormatDefinition.h"
#include "rules-runtime/meta/IMetaDataValidierung.h"
#include "rules-runtime/meta/MetaKeys.h"
#include "rules-runtime/values/TextHelpers.h"
#include "rules-runtime/values/ZALValue.h"

#include <boost/any.hpp>

#include <algorithm>
#include <map>
#include <set>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

namespace kavrelrules_54_0 {

namespace {

// Runtime formal error ids of the field checks.
constexpr int kZuKleineLfdNummer = 77;
constexpr int kZuGrosseLfdNummer = 78;
constexpr int kZuKleineZeile = 79;
constexpr int kZuGrosseZeile = 80;
constexpr int kZuKleinerUsb = 81;
constexpr int kZuGrosserUsb = 82;
constexpr int kKeinUsbAngegeben = 83;
constexpr int kUsbAngegebenBeiMaxUsbNull = 84;
constexpr int kFeldLeer = 85;
constexpr int kWertZuLang = 86;
constexpr int kFuehrendesBlank = 87;
constexpr int kNachfolgendesBlank = 88;
constexpr int kFeldUnbekannt = 89;
constexpr int kZeichenNichtImZeichensatz = 90;
constexpr int kFalscheAnzahlIndices = 91;
constexpr int kZuKleineKontextnummer = 92;
constexpr int kZuGrosseKontextnummer = 93;

// Marks an identifier without instance and, as a field's maximum, a field that must not have one.
// The packed sort key below adds 2 to the instance and so depends on this being the lowest value.
constexpr int kNoInstance = -2;

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// The field type of the format is "Enumeration".
bool isEnumeration(const IFormatDefinition& format) {
    // The pointer form of any_cast answers null when the entry holds no string, so a format
    // without a field type counts as no enumeration instead of raising.
    const std::string* type = boost::any_cast<std::string>(&format.getWert(MetaFeldKeys::KEY_Feldtyp()));
    return type != nullptr && *type == "Enumeration";
}

// An identifier as the order of identifiers sees it.
struct IdView {
    // Borrows the name and the indices, so a view is valid only as long as its source. It lets a
    // waiting value and a full identifier be compared without building or copying either.
    std::string_view name;
    std::span<const int> indices;
    int usb;
    bool noSpec;
};

IdView viewOf(const PendingValues::Value& p) { return {*p.name, p.indices(), p.usb, true}; }
IdView viewOf(const RtInternalIdentifier& id) {
    return {id.getName(), id.getIndices(), id.getUsb(), id.getSpec().isNone()};
}

// Below, equal to or above 0 as a is ordered before, with or after b, as
// RtInternalIdentifier orders them; an identifier without semantic index
// comes before one with.
int compareIds(const IdView& a, const IdView& b) {
    // Lengths are compared before any text, so "/B" comes before "/AA". The text itself decides
    // only after the instance and the indices.
    if (a.name.size() != b.name.size()) return a.name.size() < b.name.size() ? -1 : 1;
    if (a.indices.size() != b.indices.size()) return a.indices.size() < b.indices.size() ? -1 : 1;
    if (a.usb != b.usb) return a.usb < b.usb ? -1 : 1;
    for (std::size_t k = 0; k < a.indices.size(); ++k) {
        if (a.indices[k] != b.indices[k]) return a.indices[k] < b.indices[k] ? -1 : 1;
    }
    const int byPath = a.name.compare(b.name);
    if (byPath != 0) return byPath;
    // With a lacking the semantic index and b having one this gives 0 - 1 = -1, which puts a
    // first.
    return static_cast<int>(b.noSpec) - static_cast<int>(a.noSpec);
}

}  // namespace

// The metadata is used at once and must not be null. With other values of Regelart than the two
// named here the checks run and reject as usual, but no finding is written. The context receives
// the addresses of this object's own parameters and options.
CheckCommand::CheckCommand(IValidatorIntern* rules, const ValidierungsParameter& parameters,
                           IMetaDataValidierung* metadata, ILogger* logger)
    : logger_(logger),
      parameters_(parameters),
      options_(metadata->getDezimaltrenner(), parameters_.darstellungsInformation, metadata->getAssessmentYear()),
      rules_(rules),
      metadata_(metadata),
      context_(metadata, &parameters_, &options_),
      legalChars_(*metadata),
      reportFormalErrors_(parameters.Regelart == REGELART_FEHLER || parameters.Regelart == REGELART_ALLE),
      defdatenSteuernummer_(parameters.defdatenSteuernummer) {}

CheckCommand::~CheckCommand() = default;

// The qualified name picks the free function; unqualified, the method would call itself.
std::string CheckCommand::formalErrorText(int id) { return kavrelrules_54_0::formalErrorText(id); }

void CheckCommand::runFormalCheck(IErgebnis* ergebnis) {
    if (logger_.isTraceEnabled()) logger_.trace("Starte die formale Pruefung");
    const ValidationLogger::TimePoint start = logger_.startTimer();
    IDaten* daten = context_.getDaten();
    if (daten == nullptr) throw std::invalid_argument("Die formale Pruefung hat keine Daten");
    // Drops what an earlier run may have left behind if it ended in an exception before
    // storePending cleared the list.
    pending_.clear();
    {
        FeldWerteIteratorWrapper fields(logger_.getLogger(), daten->createIterator());
        for (; fields.hasNext(); fields.next()) {
            const IIdentifier& id = fields.current();
            const NameInfo& info = nameInfo(id.getName());
            if (info.kind == NameInfo::Kind::Field) {
                checkField(ergebnis, id, info);
            } else if (info.kind == NameInfo::Kind::Group && !metadata_->isNotZ81DV()) {
                checkGroup(ergebnis, id, *info.uniqueName);
            } else {
                // Groups end up here too when isNotZ81DV() holds, because their values are then
                // not accepted.
                context_.registerUnknownField(id);
            }
        }
    }
    // The order matters: the values must be in the context before its identifiers are indexed.
    storePending();
    context_.indexIdentifiers();
    reportUnknownFields(ergebnis);
    if (logger_.isInfoEnabled()) logger_.stopTimer("Die formale Pruefung benoetigt ", start);
}

// Looks a name up in the metadata once and answers later occurrences from names_. The pointer to
// the last entry saves even that lookup, and relies on entries keeping their address when further
// names are added. Names that are neither field nor container are remembered as well, with the
// default kind.
const CheckCommand::NameInfo& CheckCommand::nameInfo(const std::string& name) {
    // The declaration gives the occurrences of a name one after the other.
    if (lastName_ != nullptr && lastName_->first == name) return lastName_->second;
    const auto known = names_.find(name);
    if (known != names_.end()) {
        lastName_ = &*known;
        return known->second;
    }
    NameInfo info;
    if (metadata_->isField(name)) {
        info.kind = NameInfo::Kind::Field;
        // Points into the metadata instead of copying, so the metadata must outlive this cache.
        info.uniqueName = &metadata_->getUniqueName(name);
        info.maxIndices = &metadata_->getMaxIndicesByName(*info.uniqueName);
        info.maxUsb = metadata_->getMaxUSB(*info.uniqueName);
        info.format = metadata_->getFormatDefinition(*info.uniqueName);
        // The cast of a null format gives null, so a missing format passes here and is raised by
        // checkField at the first occurrence that has valid indices and instance.
        const auto* text = dynamic_cast<const FormatDefinitionString*>(info.format);
        info.valueIgnored = text != nullptr && text->isValueIgnored();
    } else if (metadata_->isContainer(name)) {
        info.kind = NameInfo::Kind::Group;
    }
    // The group's name can be set only after the insertion: it points at the key inside the map,
    // which lasts, whereas the argument belongs to the caller.
    auto& entry = *names_.emplace(name, info).first;
    // A group's values are named by its path as the declaration gives it.
    if (info.kind == NameInfo::Kind::Group) entry.second.uniqueName = &entry.first;
    lastName_ = &entry;
    return entry.second;
}

void CheckCommand::checkField(IErgebnis* ergebnis, const IIdentifier& id, const NameInfo& info) {
    const std::string& name = *info.uniqueName;
    // An occurrence with wrong indices or instance is dropped without a trace in the context. From
    // the length check on, a rejected one is still registered there by its external identifier.
    if (!checkIndices(ergebnis, id, *info.maxIndices, name)) return;
    const int maxUsb = info.maxUsb;
    if (!checkInstance(ergebnis, id, maxUsb)) return;
    IDaten* daten = context_.getDaten();
    if (logger_.isInfoEnabled()) logger_.info("Field == " + daten->formatPfad(&id));
    const IFormatDefinition* format = info.format;
    if (format == nullptr) throw std::runtime_error("Das Feld '" + name + "' hat keine Formatdefinition");
    // The format does not look at the value, so the text is not even fetched; a mark takes its
    // place to show that the field was given.
    if (info.valueIgnored) {
        addPending(name, id, FORMAL_CHECK_MARK(), FORMAL_CHECK_MARK(), maxUsb);
        return;
    }
    std::string value = daten->getWert(&id);
    // A text has at most as many code points as bytes.
    if (value.size() > MAX_VALUE_LENGTH && codePointLength(value) > MAX_VALUE_LENGTH) {
        reportById(ergebnis, id, "wertZuLang", kWertZuLang, false);
        context_.registerExternalIdentifier(id);
        return;
    }
    // Line ends are unified before the checks, so characters and format are tested on the text
    // that gets stored. The search first avoids a copy for texts without a carriage return; one
    // that stands alone is kept.
    if (value.find('\r') != std::string::npos) value = replaceAllCopy(std::move(value), "\r\n", "\n");
    const ValueCheck check = checkValue(ergebnis, id, value, *format);
    if (check == ValueCheck::Rejected) {
        context_.registerExternalIdentifier(id);
        return;
    }
    // A test id is counted but goes on to be stored like a valid value.
    if (check == ValueCheck::TestId) ++testIdErrorCount_;
    // Both forms are kept: the text as checked and the converted one, which is also what the
    // instance index map receives.
    const std::string canonical = format->convertForOutput(value, &options_, false, defdatenSteuernummer_);
    addPending(name, id, value, canonical, maxUsb);
}

void CheckCommand::checkGroup(IErgebnis* ergebnis, const IIdentifier& id, const std::string& path) {
    if (!checkIndices(ergebnis, id, metadata_->getContainerMaxIndices(path), path)) return;
    const std::string value = context_.getDaten()->getWert(&id);
    // An empty group value is passed over silently, whereas an empty field is a finding. A group
    // value also skips addPending and thus never enters the instance index map.
    if (value.empty()) return;
    pending_.add(path, id.getIndices(), id.getUsb(), value, value);
}

// Reports at most one finding per occurrence, and looks for values that are too small before those
// that are too large. With maxima 1, 5, 99 and indices 1, 7, 0 the finding is "zuKleineZeile" for
// the 0, although the 7 is out of range as well.
bool CheckCommand::checkIndices(IErgebnis* ergebnis, const IIdentifier& id, const std::vector<long>& maxIndices,
                                const std::string& name) {
    const std::vector<int>& indices = id.getIndices();
    if (indices.size() != maxIndices.size()) {
        reportById(ergebnis, id, "falscheAnzahlIndices", kFalscheAnzahlIndices, false,
                   {{"<fieldPathName>", id.getName()},
                    {"<numberOfIndicesSpecified>", std::to_string(indices.size())},
                    {"<numberOfIndicesExpected>", std::to_string(maxIndices.size())}});
        return false;
    }
    // Without indices there is nothing to compare, and the subtraction below would wrap around at
    // size 0.
    if (indices.empty()) return true;
    const std::size_t last = indices.size() - 1;
    // The first index has its own finding, and the loops start at the second. A lone index is
    // therefore judged as a running number, not as a line.
    if (indices[0] < 1) {
        reportById(ergebnis, id, "zuKleineLfdNummer", kZuKleineLfdNummer, true);
        return false;
    }
    for (std::size_t k = 1; k <= last; ++k) {
        if (indices[k] >= 1) continue;
        if (k == last) {
            reportById(ergebnis, id, "zuKleineZeile", kZuKleineZeile, true);
        } else {
            reportById(ergebnis, id, "zuKleineKontextnummer", kZuKleineKontextnummer, true,
                       {{"<groupName>", pathPrefix(metadata_->getPfadName(name), k)},
                        {"<groupIndexSpecified>", std::to_string(indices[k])}});
        }
        return false;
    }
    if (indices[0] > maxIndices[0]) {
        reportById(ergebnis, id, "zuGrosseLfdNummer", kZuGrosseLfdNummer, false);
        return false;
    }
    for (std::size_t k = 1; k <= last; ++k) {
        if (indices[k] <= maxIndices[k]) continue;
        if (k == last) {
            reportById(ergebnis, id, "zuGrosseZeile", kZuGrosseZeile, false);
        } else {
            reportById(ergebnis, id, "zuGrosseKontextnummer", kZuGrosseKontextnummer, false,
                       {{"<groupName>", pathPrefix(metadata_->getPfadName(name), k)},
                        {"<groupIndexSpecified>", std::to_string(indices[k])},
                        {"<maxGroupIndex>", std::to_string(maxIndices[k])}});
        }
        return false;
    }
    return true;
}

// For a maximum of 3, instances 1 to 3 pass, 4 is too large, -2 counts as not given, and 0 or -1
// is too small. If the maximum is -2, the instance must be -2 too.
bool CheckCommand::checkInstance(IErgebnis* ergebnis, const IIdentifier& id, int maxUsb) {
    const int usb = id.getUsb();
    if (maxUsb == kNoInstance) {
        if (usb == kNoInstance) return true;
        reportById(ergebnis, id, "usbAngegebenBeiMaxUsbNull", kUsbAngegebenBeiMaxUsbNull, false);
        return false;
    }
    if (usb == kNoInstance) {
        reportById(ergebnis, id, "keinUsbAngegeben", kKeinUsbAngegeben, false);
        return false;
    }
    if (usb >= 1) {
        if (usb <= maxUsb) return true;
        reportById(ergebnis, id, "zuGrosserUsb", kZuGrosserUsb, false);
        return false;
    }
    reportById(ergebnis, id, "zuKleinerUsb", kZuKleinerUsb, true);
    return false;
}

CheckCommand::ValueCheck CheckCommand::checkValue(IErgebnis* ergebnis, const IIdentifier& id, std::string& value,
                                                  const IFormatDefinition& format) {
    // Has to come first, since front() and back() below need at least one character.
    if (value.empty()) {
        reportById(ergebnis, id, "feldLeer", kFeldLeer, false);
        return ValueCheck::Rejected;
    }
    // When enumerations are converted, the character test is skipped for them, and the judgement
    // on the text falls to the format.
    const bool skipCharacters = options_.isKonvertiereEnumerationen() && isEnumeration(format);
    if (!skipCharacters && !legalChars_.test(value)) {
        reportById(ergebnis, id, "ZeichenNichtImZeichensatz", kZeichenNichtImZeichensatz, false);
        return ValueCheck::Rejected;
    }
    if (isBlankOrTab(value.front())) {
        reportById(ergebnis, id, "fuehrendesBlank", kFuehrendesBlank, false);
        return ValueCheck::Rejected;
    }
    if (isBlankOrTab(value.back())) {
        reportById(ergebnis, id, "nachfolgendesBlank", kNachfolgendesBlank, false);
        return ValueCheck::Rejected;
    }
    FormalCheckContext context(value, id, ergebnis, !reportFormalErrors_, &options_, defdatenSteuernummer_, &logger_,
                               context_.getDaten());
    // Results other than 0 and 2 reject the value. No finding is added here for them; the format
    // was given the result sink for that purpose.
    switch (format.validate(context, metadata_)) {
        case 0: return ValueCheck::Valid;
        case 2: return ValueCheck::TestId;
        default: return ValueCheck::Rejected;
    }
}

void CheckCommand::addPending(const std::string& name, const IIdentifier& given, const std::string& givenText,
                              const std::string& value, int maxUsb) {
    // Fields without instances have nothing to resolve and go straight to the waiting list.
    if (maxUsb != kNoInstance) {
        RtInternalIdentifier& id = scratch_;
        id.setName(name);
        id.assignIndices(given.getIndices().begin(), given.getIndices().end());
        id.setUsb(given.getUsb());
        // An occurrence given twice is recorded once. Recording it again
        // changes nothing for a raw instance number, but would count a
        // sub-area index value twice.
        UsbIndexMap& usbIndexMap = context_.getUsbIndexMap();
        // Outside index field mode each occurrence is registered; within it just the index fields
        // are, and those once. This must be done for all values before storePending calls
        // resolveUsb.
        if (!usbIndexMap.isIndexFieldMode()) {
            usbIndexMap.registerIdentifier(id, value);
        } else if (usbIndexMap.isUsbIndexField(id.getName()) && usbIndexFieldsSeen_.insert(id).second) {
            usbIndexMap.registerIdentifier(id, value);
        }
    }
    pending_.add(name, given.getIndices(), given.getUsb(), givenText, value);
}

// Returns pointers into the waiting list, sorted and without repeats; the list itself is not
// changed. Two ways lead to the same order: packed numbers if every part fits, otherwise a sort
// over separate fields.
std::vector<CheckCommand::Pending*> CheckCommand::inIdentifierOrder(PendingValues& pending) {
    // The order of identifiers compares the path's length, the number of
    // indices, the instance, the indices, the path's text, then the semantic
    // index (a waiting value has none). The paths are ranked once, so that
    // the sort compares numbers and touches no text. The values of one name
    // come one after the other and share its text.
    std::unordered_map<std::string_view, std::uint32_t> rankOf;
    const std::string* last = nullptr;
    for (const Pending& p : pending) {
        // Compares addresses, not texts. Equal texts at different addresses merely cost another
        // lookup, since the map is keyed by text.
        if (p.name != last) rankOf.try_emplace(*p.name, 0);
        last = p.name;
    }
    std::vector<std::string_view> names;
    names.reserve(rankOf.size());
    for (const auto& entry : rankOf) names.push_back(entry.first);
    std::sort(names.begin(), names.end());
    // The sorted place becomes the rank, so comparing ranks gives the same answer as comparing the
    // texts: "/A" gets 0 and "/B" gets 1.
    for (std::uint32_t rank = 0; rank < names.size(); ++rank) rankOf[names[rank]] = rank;
    std::uint32_t lastRank = 0;
    last = nullptr;
    const auto rankOfName = [&](const std::string* name) {
        if (name != last) lastRank = rankOf.find(*name)->second;
        last = name;
        return lastRank;
    };

    // Where every part fits its field, the whole order is that of two
    // numbers: path length (8 bits), index count (4), instance + 2 (20), the
    // first two indices (16 each); then the third index (16), the path's rank
    // (16) and the place in the declaration (32).
    struct PackedKey {
        std::uint64_t high;
        std::uint64_t low;
        Pending* pending;
    };
    const auto fits = [](long long v, int bits) { return v >= 0 && v < (1LL << bits); };
    std::vector<PackedKey> packed;
    packed.reserve(pending.size());
    bool packable = fits(static_cast<long long>(pending.size()), 32);
    for (Pending& p : pending) {
        if (!packable) break;
        const std::span<const int> indices = p.indices();
        // A missing index counts as 0. That cannot confuse [1] with [1, 0], because the number of
        // indices stands higher in the key.
        const auto index = [&](std::size_t k) { return k < indices.size() ? static_cast<long long>(indices[k]) : 0; };
        const std::uint32_t rank = rankOfName(p.name);
        // Shifts -2 to 0, so occurrences without instance sort first and the number is not
        // negative. Anything below -2 fails the range test.
        const long long usb = static_cast<long long>(p.usb) + 2;
        packable = fits(static_cast<long long>(p.name->size()), 8) && indices.size() <= 3 && fits(usb, 20) &&
                   fits(index(0), 16) && fits(index(1), 16) && fits(index(2), 16) && fits(rank, 16);
        // A path of 8 characters with indices 1, 2 and instance 3 gives 0x0820000500010002: length
        // 8, count 2, instance 3 + 2, then both indices. If a part does not fit, the key is
        // meaningless, but the loop then stops and the packed list is thrown away.
        const std::uint64_t high = static_cast<std::uint64_t>(p.name->size()) << 56 |
                                   static_cast<std::uint64_t>(indices.size()) << 52 |
                                   static_cast<std::uint64_t>(usb) << 32 | static_cast<std::uint64_t>(index(0)) << 16 |
                                   static_cast<std::uint64_t>(index(1));
        const std::uint64_t low = static_cast<std::uint64_t>(index(2)) << 48 | static_cast<std::uint64_t>(rank) << 32 |
                                  static_cast<std::uint64_t>(p.order);
        packed.push_back({high, low, &p});
    }
    std::vector<Pending*> order;
    order.reserve(pending.size());
    if (packable) {
        std::sort(packed.begin(), packed.end(), [](const PackedKey& a, const PackedKey& b) {
            return a.high != b.high ? a.high < b.high : a.low < b.low;
        });
        // Of an occurrence given twice only the first is kept: the same
        // identifier has the same numbers but for the place.
        for (std::size_t i = 0; i < packed.size(); ++i) {
            // The shift removes the place, leaving the third index and the rank. The comparison is
            // with the previous entry whether or not that was kept, so a third copy is dropped
            // too.
            if (i > 0 && packed[i].high == packed[i - 1].high && packed[i].low >> 32 == packed[i - 1].low >> 32)
                continue;
            order.push_back(packed[i].pending);
        }
        return order;
    }
    // Frees the unused packed keys before the second list is built; clear() would keep the memory.
    std::vector<PackedKey>().swap(packed);

    struct Key {
        std::uint32_t pathSize;
        std::uint32_t indexCount;
        int usb;
        std::uint32_t pathRank;
        Pending* pending;
    };
    std::vector<Key> keys;
    keys.reserve(pending.size());
    for (Pending& p : pending) {
        keys.push_back({static_cast<std::uint32_t>(p.name->size()), p.indexCount, p.usb, rankOfName(p.name), &p});
    }
    // Follows the same order as the packed key. The counts are equal once the loop is reached, so
    // x.size() bounds both lists. Ending on the place puts the first of several equal occurrences
    // in front, and that is the one std::unique keeps.
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.pathSize != b.pathSize) return a.pathSize < b.pathSize;
        if (a.indexCount != b.indexCount) return a.indexCount < b.indexCount;
        if (a.usb != b.usb) return a.usb < b.usb;
        const std::span<const int> x = a.pending->indices();
        const std::span<const int> y = b.pending->indices();
        for (std::size_t k = 0; k < x.size(); ++k) {
            if (x[k] != y[k]) return x[k] < y[k];
        }
        if (a.pathRank != b.pathRank) return a.pathRank < b.pathRank;
        return a.pending->order < b.pending->order;
    });
    for (const Key& key : keys) order.push_back(key.pending);
    order.erase(std::unique(order.begin(), order.end(),
                            [](const Pending* a, const Pending* b) { return compareIds(viewOf(*a), viewOf(*b)) == 0; }),
                order.end());
    return order;
}

void CheckCommand::storePending() {
    // In identifier order; of an occurrence given twice the first one wins.
    std::vector<Pending*> order = inIdentifierOrder(pending_);
    // Needed again after groups are added. The place breaks ties, so the order does not depend on
    // how the sort treats equals.
    const auto byIdThenOrder = [](const Pending* a, const Pending* b) {
        const int byId = compareIds(viewOf(*a), viewOf(*b));
        return byId != 0 ? byId < 0 : a->order < b->order;
    };
    // The enclosing group occurrences; the values made of them borrow their names.
    std::set<RtInternalIdentifier> groups;
    if (!metadata_->isNotZ81DV()) {
        // Every enclosing group occurrence of a stored value counts as given.
        const auto less = [](const Pending* p, const RtInternalIdentifier& x) {
            return compareIds(viewOf(*p), viewOf(x)) < 0;
        };
        for (const Pending* p : order) {
            // A value without indices lies in no repeated group and has no parent to look for.
            if (p->indexCount == 0) continue;
            std::optional<RtInternalIdentifier> parent =
                makeParentIdentifier(identifierOf(*p), metadata_->getPfadName(*p->name));
            while (parent) {
                // The binary search works because order stays sorted during this loop; groups are
                // appended afterwards. The climb stops at a parent that is itself waiting, as that
                // one makes its own climb, or at one already collected, whose parents were handled
                // then.
                const auto it = std::lower_bound(order.begin(), order.end(), *parent, less);
                if ((it != order.end() && compareIds(viewOf(**it), viewOf(*parent)) == 0) ||
                    !groups.insert(*parent).second)
                    break;
                parent = makeParentIdentifier(*parent, parent->getName());
            }
        }
        for (const RtInternalIdentifier& g : groups) {
            // The pointers already in order must survive these additions, so the waiting list may
            // not move its elements when it grows. The names are borrowed from groups, which lives
            // until the list is cleared.
            order.push_back(
                &pending_.add(g.getName(), g.getIndices(), g.getUsb(), FORMAL_CHECK_MARK(), FORMAL_CHECK_MARK()));
        }
        std::sort(order.begin(), order.end(), byIdThenOrder);
    }
    UsbIndexMap& usbIndexMap = context_.getUsbIndexMap();
    // The waiting values are visited out of the order they were made in; the
    // ones a few steps ahead are fetched into the cache meanwhile.
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // A hint to the processor that changes no result. The line after it reads the element four
        // steps ahead, which was requested four rounds earlier.
        if (i + kAhead < order.size()) __builtin_prefetch(order[i + kAhead]);
        if (i + kAhead / 2 < order.size()) __builtin_prefetch(order[i + kAhead / 2]->bytes);
        const Pending& p = *order[i];
        RtInternalIdentifier& id = identifierOf(p);
        // Possible only now that all index values are registered; during the walk a later field
        // could still have changed the answer.
        id.setUsb(usbIndexMap.resolveUsb(id));
        // The context may keep the identifier; the next value sets every part of it anew.
        context_.storeValue(std::move(id), std::string(p.givenText()), std::string(p.value()));
    }
    // Ends the life of the elements behind order and must follow the last store. Derived values
    // come after it because they build on the stored ones.
    pending_.clear();
    context_.computeDerivedValues();
}

// Returns the shared scratch identifier, so the result holds only until the next call or the next
// addPending. Anything needed longer must be copied or moved out.
RtInternalIdentifier& CheckCommand::identifierOf(const Pending& p) {
    scratch_.setName(*p.name);
    scratch_.assignIndices(p.indices().begin(), p.indices().end());
    scratch_.setUsb(p.usb);
    return scratch_;
}

void CheckCommand::reportUnknownFields(IErgebnis* ergebnis) {
    for (const auto& [name, id] : context_.getUnknownFields()) {
        // The finding concerns the name, not one occurrence, so positions are set to 0: indices 3,
        // 7 with instance 2 become 0, 0 with instance 0. A missing instance stays missing.
        const RtExternalIdentifier field(name, std::vector<int>(id.getIndices().size(), 0),
                                         id.getUsb() == kNoInstance ? kNoInstance : 0);
        reportById(ergebnis, field, "feldUnbekannt", kFeldUnbekannt, false);
    }
}

void CheckCommand::reportById(IErgebnis* ergebnis, const IIdentifier& field, const char* key, int id, bool quietly,
                              const std::vector<std::pair<const char*, std::string>>& placeholders) {
    if (!reportFormalErrors_) return;
    std::string message = formalErrorText(id);
    // Fills in the given placeholders; "<fieldName>" is left for the two methods below, which know
    // the formatted path.
    for (const auto& [placeholder, text] : placeholders)
        message = replaceAllCopy(std::move(message), placeholder, text);
    if (quietly) {
        reportFormalErrorQuietly(ergebnis, field, key, message);
    } else {
        logFormalError(ergebnis, field, key, message);
    }
}

void CheckCommand::logFormalError(IErgebnis* ergebnis, const IIdentifier& field, const std::string& key,
                                  const std::string& message) {
    // Tested here again because the method can also be called without going through reportById.
    if (!reportFormalErrors_) return;
    const std::string path = formatFieldPath(context_.getDaten(), field);
    // The debug line carries the message before "<fieldName>" is replaced, as the path already
    // stands at its beginning.
    if (logger_.isDebugEnabled()) logger_.debug("Feld <" + path + "> hat formalen Fehler " + key + ": " + message);
    ergebnis->addFehler(FORMAL_CHECK_RULE_PATH, key, field, replaceAllCopy(message, "<fieldName>", path));
}

// Adds the same finding as logFormalError but writes no debug line. It is used for indices and
// instances that are too small.
void CheckCommand::reportFormalErrorQuietly(IErgebnis* ergebnis, const IIdentifier& field, const std::string& key,
                                            const std::string& message) {
    if (!reportFormalErrors_) return;
    const std::string path = formatFieldPath(context_.getDaten(), field);
    ergebnis->addFehler(FORMAL_CHECK_RULE_PATH, key, field, replaceAllCopy(message, "<fieldName>", path));
}

}  // namespace kavrelrules_54_0
