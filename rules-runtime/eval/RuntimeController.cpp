/*
 * Decides on top of the run's data-access context whether a field may be used, whether it holds a
 * value, and how far a walk over repetitions has to go. presence, readStringAt and readRawText
 * each ask isAdmissible before they look at a value, so a formal error outweighs whatever is
 * stored. The capping functions narrow a walk to the sizes the context reports. The objects passed
 * to the constructor are borrowed and shared by all these calls.
 */
#include "rules-runtime/eval/RuntimeController.h"

#include "rules-runtime/data/PathText.h"
#include "rules-runtime/eval/DataAccessContext.h"
#include "rules-runtime/eval/FieldResolution.h"
#include "rules-runtime/eval/ReferenceIteration.h"
#include "rules-runtime/meta/IMetaDataValidierung.h"

#include <stdexcept>

namespace kavrelrules_54_0 {

// parameters may be null; the reference date is then a default ptime, which is not_a_date_time.
RuntimeController::RuntimeController(IErgebnis* ergebnis, DataAccessContext* context, ValidationLogger* logger,
                                     const ValidierungsParameter* parameters, IMetaDataValidierung* metadata)
    : metadata_(metadata),
      ergebnis_(ergebnis),
      logger_(logger),
      parameters_(parameters),
      context_(context),
      referenceDate_(parameters != nullptr ? parameters->pruefzeitpunkt : boost::posix_time::ptime()),
      formats_(metadata) {}

RuntimeController::~RuntimeController() = default;

void RuntimeController::toInternalIdentifier(RtInternalIdentifier& out, const IterationState& state,
                                             const FieldRef& ref) const {
    // Tested before anything is written, so out is unchanged when this throws. A repeatable
    // reference stands for several identifiers and out can take only one.
    if (ref.isRepeatable()) {
        throw std::invalid_argument("Internal error: the method must not be called for repeatable templates!");
    }
    // Written in place: the identifier keeps its buffers.
    resolveFieldRef(ref, state, out);
}

bool RuntimeController::groupsCount() const {
    // -1 means not asked yet; the first call stores 0 or 1, and later calls no longer go to the
    // metadata.
    if (groupsCount_ < 0) groupsCount_ = metadata_->isNotZ81DV() ? 0 : 1;
    return groupsCount_ == 1;
}

// A plain identifier is checked directly by its slot. One chosen by meaning can be spoilt in
// several places: the identifier inside its spec, the key field that selects the row, and the
// field it resolves to. One rejection among them is enough for false.
bool RuntimeController::isAdmissible(const RtInternalIdentifier& id, FieldSlot field, bool containersToo) const {
    const bool countGroups = containersToo && groupsCount();
    const SemanticIndexSpec& spec = id.getSpec();
    if (spec.isNone()) return !context_->isRejected(id, field, countGroups);
    if (spec.isIdentifier() && spec.getIdentifier() != nullptr &&
        context_->isRejected(*spec.getIdentifier(), countGroups)) {
        return false;
    }
    const RtInternalIdentifier resolved = context_->resolve(id);
    if (positionOf(id.getIndices(), INDEX_SEMANTIC) < 0) return !context_->isRejected(resolved, countGroups);
    const RtInternalIdentifier keyField = context_->resolve(context_->indexFieldIdentifier(id));
    if (context_->isRejected(keyField, countGroups)) return false;
    // When the searched value was not found and the key field has rejected entries, the missing
    // row may be one of those, so "not found" cannot be relied on.
    if (positionOf(resolved.getIndices(), INDEX_NOT_FOUND) >= 0 && context_->isIndexFieldRejected(keyField)) {
        return false;
    }
    return !context_->isRejected(resolved, countGroups);
}

std::int32_t RuntimeController::presence(const RtInternalIdentifier& id, FieldSlot field, bool containersToo) const {
    if (!isAdmissible(id, field, containersToo)) return PRESENCE_NOT_ADMISSIBLE;
    return context_->hasValue(id, field) ? PRESENCE_PRESENT : PRESENCE_ABSENT;
}

namespace {

// Lowers each level's upper bound to what is stored. For a field key with 4 levels, level 0 gets
// the part's instance index, levels 1 and 2 get level sizes 0 and 1, and level 3 gets the row
// count.
template <class Walk>
bool capLevelsToData(const IMetaDataValidierung& metadata, const DataAccessContext& context, Walk& walk) {
    const std::size_t levels = walk.levelCount();
    // Also keeps levels - 1 below from wrapping around.
    if (levels == 0) return false;
    const std::size_t n = walk.isFieldKey() ? levels - 1 : levels;
    bool changed = false;
    if (walk.isRangeLevel(0)) {
        const std::string part = firstPathComponent(metadata.getPfadName(walk.name()));
        changed = walk.capUpper(0, context.getUsbIndex({part}));
    }
    // capUpper stands on the left of || so that it runs even when changed is already true; the
    // other way round, later levels would stay uncapped.
    for (std::size_t k = 1; k < n; ++k) changed = walk.capUpper(k, context.getLevelSize(k - 1)) || changed;
    if (walk.isFieldKey()) changed = walk.capUpper(levels - 1, context.getRowCount()) || changed;
    return changed;
}

}  // namespace

bool RuntimeController::capReferenceLevels(ReferenceWalk& walk) const {
    return capLevelsToData(*metadata_, *context_, walk);
}

bool RuntimeController::capReferenceLevels(ReferenceIteration& walk) const {
    return capLevelsToData(*metadata_, *context_, walk);
}

void RuntimeController::readStringAt(ZALString& out, const RtInternalIdentifier& id, FieldSlot field) const {
    if (!isAdmissible(id, field, false)) {
        out = ABSENT_STRING();
        return;
    }
    // An empty entry counts as present in presence() but reads as EMPTY_STRING here, distinct from
    // the ABSENT_STRING of a rejected field.
    const std::string& value = context_->getValue(id, field);
    out = value.empty() ? EMPTY_STRING() : ZALString(value, false, false);
}

void RuntimeController::readRawText(std::string& out, const RtInternalIdentifier& id) const {
    // The caller cannot tell a rejected field from an empty one by this result.
    out = isAdmissible(id, false) ? context_->getValue(id) : std::string();
}

std::int32_t RuntimeController::getRowCount() const { return context_->getRowCount(); }

unsigned RuntimeController::getLevelSize(std::uint64_t k) const {
    return static_cast<unsigned>(context_->getLevelSize(static_cast<std::size_t>(k)));
}

// getLevelSize(0) already belongs to walk level 1, below the instances, so the instance level
// needs this separate query.
unsigned RuntimeController::getTopLevelCount() const { return static_cast<unsigned>(context_->getLevelSizeWithUsb(0)); }

}  // namespace kavrelrules_54_0
