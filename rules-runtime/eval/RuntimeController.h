#pragma once

// The object every generated rule runs against. RuntimeController holds what
// a rule needs (metadata, result collector, rule-trace logger, validation
// parameters, the data-access context of the run and the reference date) and
// the tests and reads on which the rules' conditions, reads and aggregates
// are built: the identifier a reference denotes at a state, whether a field
// may be used at all (admissibility) and whether it holds a value
// (presence), the narrowing of a reference's walk to the data, and the reads
// of a field's value by identifier. The condition, read and aggregate
// operations themselves are member functions of this class as well; the
// concrete controller of a run is MainValidatorController.
//
// The virtual operations are the destructor and logRuleNotEvaluated, in this order.

#include "rules-runtime/data/RuntimeIdentifiers.h"
#include "rules-runtime/eval/FieldRef.h"
#include "rules-runtime/eval/Iteration.h"
#include "rules-runtime/values/RuntimeInterfaces.h"
#include "rules-runtime/values/ZALValue.h"

#include <boost/date_time/posix_time/ptime.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace kavrelrules_54_0 {

class DataAccessContext;
class IMetaDataValidierung;
class ReferenceIteration;
class RepetitionNotUniqueErrorCache;
struct RepetitionValueTuple;
class ZALRationalNumber;
class ValidationLogger;

// The presence of one identifier.
inline constexpr std::int32_t PRESENCE_PRESENT = 0;       // admissible, with a value entry
inline constexpr std::int32_t PRESENCE_ABSENT = 1;        // admissible, without a value entry
inline constexpr std::int32_t PRESENCE_NOT_ADMISSIBLE = 2;  // carries (or lies under) a formal error

class RuntimeController {
public:
    // All pointers are borrowed from the validation command and must outlive
    // the controller; the reference date is the parameters' pruefzeitpunkt.
    RuntimeController(IErgebnis* ergebnis, DataAccessContext* context, ValidationLogger* logger,
                      const ValidierungsParameter* parameters, IMetaDataValidierung* metadata);
    RuntimeController(const RuntimeController&) = delete;
    RuntimeController& operator=(const RuntimeController&) = delete;
    virtual ~RuntimeController();

    // Writes that the current rule is not evaluated, and why.
    virtual void logRuleNotEvaluated(const std::string& reason) = 0;

    // --- identifiers, admissibility and presence
    // The identifier a single-occurrence reference denotes at the state. A
    // repeatable reference raises std::invalid_argument "Internal error: the
    // method must not be called for repeatable templates!".
    void toInternalIdentifier(RtInternalIdentifier& out, const IterationState& state, const FieldRef& ref) const;
    // The field may be evaluated: neither it nor (for an identifier chosen by
    // meaning) its key field carries a formal error. containersToo counts
    // group occurrences enclosing a rejected field as well, where the data
    // type asks for that ("Z81DV").
    bool isAdmissible(const RtInternalIdentifier& id, bool containersToo) const;
    // PRESENCE_NOT_ADMISSIBLE when not admissible; else PRESENCE_PRESENT when
    // the context holds a value entry (also an empty text), else PRESENCE_ABSENT.
    std::int32_t presence(const RtInternalIdentifier& id, bool containersToo) const;
    // Narrows a walk to the data: level 0 at the highest instance of the
    // field's data part, the further levels at the context's level sizes,
    // and for a field key the last level at the row count; true when some
    // bound was lowered.
    bool capReferenceLevels(ReferenceIteration& walk) const;

    // --- reads by identifier
    // ABSENT_STRING when not admissible; EMPTY_STRING for no or an empty
    // value; otherwise the value, unmarked.
    void readStringAt(ZALString& out, const RtInternalIdentifier& id) const;
    // The value text when admissible, else the empty text.
    void readRawText(std::string& out, const RtInternalIdentifier& id) const;
    // readStringAt read with the field's format (ZALRationalNumber::fromString):
    // an empty field is 0 with the bound marks, one that is not admissible 0
    // with the absent mark; a text that is no number raises the parse error.
    void readNumberAt(ZALRationalNumber& out, const RtInternalIdentifier& id) const;

    // --- whether the values of the current repetition repeat in another one
    // out := 0 when another repetition holds the same values as the state's,
    // else 2. The first call fills the cache (the rule's own, kept for all
    // its states) by comparing all repetitions pairwise.
    void repetitionNotUnique(TruthValue& out, const IterationState& state, const std::vector<FieldRef>& refs,
                             const std::vector<std::int32_t>& levels, RepetitionNotUniqueErrorCache& cache,
                             std::int32_t checkLevel) const;
    // The repetitions to compare: the state's indices with the levels given
    // and the last (row) level running from 1 to the data's sizes.
    Iteration makeUniquenessIteration(const std::vector<int>& indices, const std::vector<std::int32_t>& levels,
                                      std::int32_t checkLevel) const;
    void fillNotUniqueCache(const std::vector<FieldRef>& refs, const Iteration& iteration,
                            RepetitionNotUniqueErrorCache& cache) const;
    // The values of the references' first identifiers at the state; both
    // sequences empty when one is not admissible or none holds a value.
    void collectValueTuple(const IterationState& state, const std::vector<FieldRef>& refs,
                           RepetitionValueTuple& out) const;
    // 2 when either has no slot, a slot differs, or every slot is missing in
    // both; otherwise 1 when some slot is missing in both, else 0.
    void compareValueTuples(TruthValue& out, const RepetitionValueTuple& a, const RepetitionValueTuple& b) const;

    // --- sizes and objects of the run
    // The highest row stored for any row field.
    std::int32_t getRowCount() const;
    // The context's size of level k; 1 when it records none.
    unsigned getLevelSize(std::uint64_t k) const;
    DataAccessContext* getDataAccessContext() const noexcept { return context_; }
    ValidationLogger* getValidationLogger() const noexcept { return logger_; }
    IMetaDataValidierung* getMetadata() const noexcept { return metadata_; }
    IErgebnis* getErgebnis() const noexcept { return ergebnis_; }
    const ValidierungsParameter* getParameters() const noexcept { return parameters_; }
    const boost::posix_time::ptime& getReferenceDate() const noexcept { return referenceDate_; }

protected:
    IMetaDataValidierung* metadata_;
    IErgebnis* ergebnis_;
    ValidationLogger* logger_;
    const ValidierungsParameter* parameters_;
    DataAccessContext* context_;
    boost::posix_time::ptime referenceDate_;
};

}  // namespace kavrelrules_54_0
