#pragma once

// The object every generated rule runs against. RuntimeController holds what
// a rule needs (metadata, result collector, rule-trace logger, validation
// parameters, the data-access context of the run and the reference date) and
// every operation the rules' conditions, reads and aggregates are written in:
// - the tests everything rests on: the identifier a reference denotes at a
//   state, whether a field may be used at all (admissibility) and whether it
//   holds a value (presence), and the narrowing of a walk to the data;
// - presence conditions over references and the conditions on data parts,
//   their occurrences and instances;
// - reads of texts, numbers, dates and date ranges with the marks that tell a
//   given field from an empty one and from one that is not admissible, and
//   the values derived from them (date parts and steps, substrings, dates
//   made from numbers);
// - comparisons by operator code, patterns, set membership, predefined types
//   and the value-set tests over references;
// - aggregates over repetitions (sums, extremes, first values, counts),
//   rounding, row counts and level sizes, and the rule timers.
// Every condition writes its truth value (0 true, 1 true with a reservation,
// 2 false) into its out argument, returns it, and stops at the first
// reference or repetition that decides it. The concrete controller of a run
// is MainValidatorController.
//
// The virtual operations are the destructor and logRuleNotEvaluated, in this order.

#include "rules-runtime/data/RuntimeIdentifiers.h"
#include "rules-runtime/data/ValidationLogger.h"
#include "rules-runtime/eval/FieldRef.h"
#include "rules-runtime/eval/FormatsByName.h"
#include "rules-runtime/eval/Iteration.h"
#include "rules-runtime/eval/ValueSets.h"
#include "rules-runtime/values/RuntimeInterfaces.h"
#include "rules-runtime/values/TruthValue.h"
#include "rules-runtime/values/ZALValue.h"

#include <boost/date_time/posix_time/ptime.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kavrelrules_54_0 {

class DataAccessContext;
class DatumParser;
class IMetaDataValidierung;
class ReferenceIteration;
class ReferenceWalk;
class RepetitionNotUniqueErrorCache;
struct RepetitionValueTuple;
class ValidationLogger;
class ZALDate;
class ZALDateRange;
class ZALRationalNumber;

// The presence of one identifier.
inline constexpr std::int32_t PRESENCE_PRESENT = 0;         // admissible, with a value entry
inline constexpr std::int32_t PRESENCE_ABSENT = 1;          // admissible, without a value entry
inline constexpr std::int32_t PRESENCE_NOT_ADMISSIBLE = 2;  // carries (or lies under) a formal error

class RuntimeController {
public:
    // A point of the rule timers' clock.
    using TimeStamp = ValidationLogger::TimePoint;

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
    bool isAdmissible(const RtInternalIdentifier& id, bool containersToo) const {
        return isAdmissible(id, kNoFieldSlot, containersToo);
    }
    // The same for an identifier whose name has the slot (FieldSlots.h), as
    // the identifiers a reference denotes have its slot; kNoFieldSlot finds
    // the field by its name. So for the other forms that take a slot.
    bool isAdmissible(const RtInternalIdentifier& id, FieldSlot field, bool containersToo) const;
    // PRESENCE_NOT_ADMISSIBLE when not admissible; else PRESENCE_PRESENT when
    // the context holds a value entry (also an empty text), else PRESENCE_ABSENT.
    std::int32_t presence(const RtInternalIdentifier& id, bool containersToo) const {
        return presence(id, kNoFieldSlot, containersToo);
    }
    std::int32_t presence(const RtInternalIdentifier& id, FieldSlot field, bool containersToo) const;
    // Narrows a walk to the data: level 0 at the highest instance of the
    // field's data part, the further levels at the context's level sizes,
    // and for a field key the last level at the row count; true when some
    // bound was lowered.
    bool capReferenceLevels(ReferenceIteration& walk) const;
    bool capReferenceLevels(ReferenceWalk& walk) const;

    // --- presence conditions, each over the references in their order. A
    // repeatable reference is walked over its repetitions; a field with a
    // formal error counts as not present, and keeps nonePresent and
    // anyAbsent from holding.
    // Some value is present: 0 (1 when the deciding reference has a filter); else 2.
    TruthValue anyPresent(TruthValue& out, const IterationState& state, const std::vector<FieldRef>& refs) const;
    // Every value is present (a range over all its positions, not bounded by
    // the data): 0 (1 when a repeatable reference has a filter); else 2. An
    // empty list gives 0.
    TruthValue allPresent(TruthValue& out, const IterationState& state, const std::vector<FieldRef>& refs) const;
    // No value is present and none is not admissible: 1, never 0; else 2.
    TruthValue nonePresent(TruthValue& out, const IterationState& state, const std::vector<FieldRef>& refs) const;
    // Some admissible value is absent: 1; else 2.
    TruthValue anyAbsent(TruthValue& out, const IterationState& state, const std::vector<FieldRef>& refs) const;
    // Some value is present and some is absent: 1, never 0; else 2.
    TruthValue partlyPresent(TruthValue& out, const IterationState& state, const std::vector<FieldRef>& refs) const;
    // At least two values are present: 0 (1 when a counted repetition came
    // from a reference with a filter); else 2.
    TruthValue severalPresent(TruthValue& out, const IterationState& state, const std::vector<FieldRef>& refs) const;
    // None or at least two values are present: 1 for none, else as severalPresent.
    TruthValue notExactlyOnePresent(TruthValue& out, const IterationState& state,
                                    const std::vector<FieldRef>& refs) const;
    // The state's row (index 2) has a value but the row before it has none
    // of the references: 1; else 2 (also at row 1).
    TruthValue rowsNotAscending(TruthValue& out, const IterationState& state, const std::vector<FieldRef>& refs) const;
    // Present repetitions that carry no formal error are numbered 1 to n
    // without a gap (by their second index): 1; else 2.
    TruthValue repetitionsConsecutive(TruthValue& out, const IterationState& state,
                                      const std::vector<FieldRef>& refs) const;

    // --- data parts (by name, such as "AVEUER"), their occurrences and instances
    // existsDataPartInContext at an empty state with an unset reference.
    TruthValue existsDataPart(TruthValue& out, const std::string& name, std::int32_t occurrence,
                              std::int32_t instance) const;
    // 2 when no field of the part is stored; 0 when occurrence and instance
    // are 0; otherwise 0 exactly when the instance (any, for 0) holds the
    // occurrence (any, for 0). An occurrence -6 or -4 is first resolved from
    // the state's value or the reference's semantic index template.
    TruthValue existsDataPartInContext(TruthValue& out, const std::string& name, std::int32_t occurrence,
                                       std::int32_t instance, const IterationState& state, const FieldRef& ref) const;
    // The data part's instances with their occurrences; null while none is
    // stored (storing may add it). A map once given stays valid for the run.
    const std::map<int, std::set<int>>* partOccurrences(const std::string& name) const;
    // The count of data parts stored so far: parts are only ever added.
    std::size_t dataPartCount() const;
    // existsDataPart over the part's instances as partOccurrences gave them.
    TruthValue existsDataPartIn(TruthValue& out, const std::map<int, std::set<int>>* instances,
                                const std::string& name, std::int32_t occurrence, std::int32_t instance) const;
    // The part does not exist: 1 when its own identifier ("/" + name at the
    // occurrence and instance) is admissible, else 2; an existing part gives 2.
    TruthValue dataPartMissing(TruthValue& out, const std::string& name, std::int32_t occurrence, std::int32_t instance,
                               const IterationState& state, const FieldRef& ref) const;
    // The part's occurrences in the instance are not numbered 1 to n: 1; else 2.
    // The occurrence argument is not consulted.
    TruthValue occurrenceNumberingHasGaps(TruthValue& out, const std::string& name, std::int32_t occurrence,
                                          std::int32_t instance) const;
    // The part's instance numbers are not 1 to n: 1; else 2.
    TruthValue instanceNumberingHasGaps(TruthValue& out, const std::string& name) const;
    // The number of sub-area instances, marked may-be-too-low.
    void getUsbCount(ZALRationalNumber& out) const;
    // The number of occurrences of the part in the instance, marked may-be-too-low.
    void getOccurrenceCount(ZALRationalNumber& out, const std::string& name, std::int32_t instance) const;
    // False, after logRuleNotEvaluated with the reason, when the sub-area
    // index fields do not identify the instances; else true.
    bool checkUsbIndexFields();

    // --- tests on single values
    // 0 when the value has usable content and is neither absent nor marked empty; else 2.
    TruthValue isGiven(TruthValue& out, const ZALValue& value) const;
    // A value without content that is not absent: 1 when marked empty, else 0; otherwise 2.
    TruthValue isEmptyValue(TruthValue& out, const ZALValue& value) const;

    // --- reads of the single field a reference denotes at the state
    // ABSENT_STRING when not admissible; EMPTY_STRING for no or an empty
    // value; otherwise the value, unmarked.
    void readString(ZALString& out, const IterationState& state, const FieldRef& ref) const;
    void readString(ZALString& out, const FieldRef& ref, const IterationState& state) const;
    // The number of code points of the text, marked as the text is (absent,
    // or may-be-too-low for an empty field).
    void lengthOf(ZALRationalNumber& out, const IterationState& state, const FieldRef& ref) const;
    void readNumber(ZALRationalNumber& out, const IterationState& state, const FieldRef& ref) const;
    void readDate(ZALDate& out, const IterationState& state, const FieldRef& ref) const;
    void readDateRange(ZALDateRange& out, const IterationState& state, const FieldRef& ref) const;
    // The identifier's first index; ABSENT_NUMBER unless the field is present.
    void indexNumber(ZALRationalNumber& out, const IterationState& state, const FieldRef& ref) const;
    // The identifier's last index after semantic resolution; ABSENT_NUMBER
    // when the semantic value was not found.
    void lastIndexNumber(ZALRationalNumber& out, const IterationState& state, const FieldRef& ref) const;
    // The range from the date of one field to the date of another: absent
    // when either is not admissible, EMPTY_DATE_RANGE when either is empty.
    void constructDateRange(ZALDateRange& out, const IterationState& state, const FieldRef& startRef,
                            const FieldRef& endRef) const;

    // --- reads by identifier
    // ABSENT_STRING when not admissible; EMPTY_STRING for no or an empty
    // value; otherwise the value, unmarked.
    void readStringAt(ZALString& out, const RtInternalIdentifier& id) const { readStringAt(out, id, kNoFieldSlot); }
    void readStringAt(ZALString& out, const RtInternalIdentifier& id, FieldSlot field) const;
    // The value text when admissible, else the empty text.
    void readRawText(std::string& out, const RtInternalIdentifier& id) const;
    // readStringAt read with the field's format (ZALRationalNumber::fromString):
    // an empty field is 0 with the bound marks, one that is not admissible 0
    // with the absent mark; a text that is no number raises the parse error.
    void readNumberAt(ZALRationalNumber& out, const RtInternalIdentifier& id) const {
        readNumberAt(out, id, kNoFieldSlot);
    }
    void readNumberAt(ZALRationalNumber& out, const RtInternalIdentifier& id, FieldSlot field) const;
    // The stored value read with the field's format, without the admissibility test.
    void readNumberFromEntry(ZALRationalNumber& out, const RtInternalIdentifier& id) const;
    // The date of a date field: no date, unmarked, for a field without a date
    // format; no date with the text's marks for an empty or inadmissible
    // field; ABSENT_DATE for a year written as its placeholder; otherwise the
    // date read with the assessment year (a partly known date at its
    // earliest), or no date when the text cannot be read as one.
    void readDateAt(ZALDate& out, const RtInternalIdentifier& id) const;
    // The range of a date-range field: NO_DATE_RANGE without a date-range
    // format; no bounds with the text's marks for an empty or inadmissible
    // field; otherwise the two dates of the text (datesAndFormatsToDateRange).
    void readDateRangeAt(ZALDateRange& out, const RtInternalIdentifier& id) const;
    // The date of the field's text read in formatText at the start or the end
    // of what a partly known date can mean; a text that cannot be read raises.
    void readDateAsBound(ZALDate& out, const RtInternalIdentifier& id, bool isStart,
                         const std::string& formatText) const;
    // Code points [from, to) of the text, marked as the text is; the empty
    // text when the text is empty, to lies beyond it, or from is not in 0..to.
    void substring(ZALString& out, const RtInternalIdentifier& id, std::int32_t from, std::int32_t to) const;
    // The substring as a number when it consists of digits only (the empty
    // substring reads as 0), else 0; absent as the text, may-be-too-low for
    // an empty field.
    void readDigitsAsNumber(ZALRationalNumber& out, const RtInternalIdentifier& id, std::int32_t from,
                            std::int32_t to) const;
    // The first or last day of the field's date range; no date with the
    // range's marks when it is empty or not admissible.
    void rangeStartDate(ZALDate& out, const RtInternalIdentifier& id) const;
    void rangeEndDate(ZALDate& out, const RtInternalIdentifier& id) const;

    // --- dates of the run and values derived from dates
    // The day of the check at midnight.
    void currentDate(ZALDate& out) const;
    // The date and time of the check.
    void referenceDateTime(ZALDate& out) const;
    // 1 January 00:00 of the data type's reference year.
    void referenceYearStart(ZALDate& out) const;
    // One component of the date (ZALDate::component): 0 with both bound
    // marks for a marked date without value, ABSENT_NUMBER for an absent one.
    void yearOf(ZALRationalNumber& out, const ZALDate& date) const;
    void monthOf(ZALRationalNumber& out, const ZALDate& date) const;
    void dayOf(ZALRationalNumber& out, const ZALDate& date) const;
    void hourOf(ZALRationalNumber& out, const ZALDate& date) const;
    void minuteOf(ZALRationalNumber& out, const ZALDate& date) const;
    void secondOf(ZALRationalNumber& out, const ZALDate& date) const;
    // 1 to 4 (0 for month 0), with the month's marks.
    void quarterOf(ZALRationalNumber& out, const ZALDate& date) const;
    // The date plus n units (ZALDate::addPeriod).
    void addYears(ZALDate& out, const ZALDate& date, const ZALRationalNumber& n) const;
    void addMonths(ZALDate& out, const ZALDate& date, const ZALRationalNumber& n) const;
    void addDays(ZALDate& out, const ZALDate& date, const ZALRationalNumber& n) const;
    void addHours(ZALDate& out, const ZALDate& date, const ZALRationalNumber& n) const;
    void addMinutes(ZALDate& out, const ZALDate& date, const ZALRationalNumber& n) const;
    void addSeconds(ZALDate& out, const ZALDate& date, const ZALRationalNumber& n) const;
    // The whole units from a to b (ZALDate::difference).
    void yearsBetween(ZALRationalNumber& out, const ZALDate& a, const ZALDate& b) const;
    void monthsBetween(ZALRationalNumber& out, const ZALDate& a, const ZALDate& b) const;
    void daysBetween(ZALRationalNumber& out, const ZALDate& a, const ZALDate& b) const;
    void hoursBetween(ZALRationalNumber& out, const ZALDate& a, const ZALDate& b) const;
    void minutesBetween(ZALRationalNumber& out, const ZALDate& a, const ZALDate& b) const;
    void secondsBetween(ZALRationalNumber& out, const ZALDate& a, const ZALDate& b) const;
    // The day at midnight; the time of day on 1 January 1970; the day of the
    // first with the time of the second. The marks carry over.
    void dateOnly(ZALDate& out, const ZALDate& date) const;
    void timeOnly(ZALDate& out, const ZALDate& date) const;
    void combineDateTime(ZALDate& out, const ZALDate& date, const ZALDate& time) const;
    // The text read in the format with the assessment year; NO_DATE for an
    // empty text, no date when it cannot be read; unmarked.
    void parseDateText(ZALDate& out, const std::string& valueText, const std::string& formatText) const;
    // Dates from numbers (each made an integer, an undefined one raises):
    // ABSENT_DATE when a part is absent, else marked empty when a part
    // carries a bound mark; no date for a part 0 or out of the calendar.
    void makeDate(ZALDate& out, const ZALRationalNumber& day, const ZALRationalNumber& month,
                  const ZALRationalNumber& year) const;
    void makeDateFromCentury(ZALDate& out, const ZALRationalNumber& day, const ZALRationalNumber& month,
                             const ZALRationalNumber& century, const ZALRationalNumber& year2) const;
    void makeTime(ZALDate& out, const ZALRationalNumber& hour, const ZALRationalNumber& minute,
                  const ZALRationalNumber& second) const;
    // The two parsers of a range text read as the range's start and end;
    // std::invalid_argument "RuntimeController::datesAndFormatsToDateRange():
    // start" (or ": end") when one gives no date.
    void datesAndFormatsToDateRange(ZALDateRange& out, std::vector<DatumParser>& parsers, std::int32_t year) const;
    // The text, neither marked nor absent.
    void makeString(ZALString& out, std::string&& text) const;

    // --- comparisons by operator code (0 >, 1 !=, 2 <, 3 ==, 4 >=, 5 <=,
    // 8 to 11 |a - b| > 10, 5, 2, 1 for numbers); unsupported codes raise
    // "Fehlerhafte Codeerzeugung: ..."
    // compareNumbers: 2 for an undefined or absent operand, 1 when a true
    // result leans on a bound mark.
    TruthValue evalNumberComparison(TruthValue& out, const int& code, const ZALRationalNumber& a,
                                    const ZALRationalNumber& b) const;
    // 2 when false or an operand is absent; else 1 when an operand is marked empty, else 0.
    TruthValue evalDateComparison(TruthValue& out, const int& code, const ZALDate& a, const ZALDate& b) const;
    TruthValue evalDateRangeComparison(TruthValue& out, const int& code, const ZALDateRange& a,
                                       const ZALDateRange& b) const;
    // 2 when a rule-text operand is marked empty or absent; else the text
    // comparison (codes 1 and 3; an empty text compares false): 0 or 2.
    TruthValue evalStringComparison(TruthValue& out, const int& code, const ZALString& a, const ZALString& b) const;
    TruthValue evalLiteralComparison(TruthValue& out, const int& code, const ZALString& a, const std::string& b) const;
    TruthValue evalTextToStringComparison(TruthValue& out, const int& code, const std::string& a,
                                          const ZALString& b) const;
    TruthValue evalTextComparison(TruthValue& out, const int& code, const std::string& a, const std::string& b) const;
    // 2 for a value without text; otherwise, with code 12, 0 when the whole
    // text does not match the pattern and 2 when it does; with any other code
    // the other way round. Patterns are compiled once per process.
    TruthValue matchesPattern(TruthValue& out, const int& code, const ZALString& value,
                              const std::string& pattern) const;

    // --- set membership of one field's value at the state
    // The field has a text equal to a member: 0; else 2.
    TruthValue isOneOf(TruthValue& out, const IterationState& state, const FieldRef& ref,
                       const RuleStringSet& set) const;
    // The field has a text that no member has: 0, unless the first member
    // that carries a mark is absent (2) or marked empty (1); else 2.
    TruthValue isNotOneOf(TruthValue& out, const IterationState& state, const FieldRef& ref,
                          const RuleStringSet& set) const;
    // The value text read as a decimal literal equals an unmarked member: 0;
    // else 2 (also for an empty field).
    TruthValue isOneOfNumbers(TruthValue& out, const IterationState& state, const FieldRef& ref,
                              const RuleNumberSet& set) const;
    // The value equals no member: 0 (1 when a member carries a bound mark);
    // 2 for an empty field, an equal member or an absent member.
    TruthValue isNotOneOfNumbers(TruthValue& out, const IterationState& state, const FieldRef& ref,
                                 const RuleNumberSet& set) const;
    // A present value the predefined type accepts: 0, else 2 (and the other
    // way round for isInvalidPredefined; a field that is not present gives 2).
    TruthValue isValidPredefined(TruthValue& out, const IterationState& state, const FieldRef& ref,
                                 const std::string& typeName) const;
    TruthValue isInvalidPredefined(TruthValue& out, const IterationState& state, const FieldRef& ref,
                                   const std::string& typeName) const;
    // The first reference's given value is not a code of the categories of
    // its enumeration: 0; else 2 (also for an empty category or value). An
    // empty reference list raises std::out_of_range "invalid vector subscript".
    TruthValue isNotInCategory(TruthValue& out, const IterationState& state, const std::vector<FieldRef>& refs,
                               const std::vector<ZALString>& categories) const;

    // --- value sets over references. The sets of a test: texts, and for a
    // number field (the first reference's) the numbers made from them. The
    // forms with two lists collect the present values of the second list
    // first; the first list must not be empty (std::out_of_range).
    TruthValue anyValueAmong(TruthValue& out, const IterationState& state, const std::vector<FieldRef>& refs,
                             const std::vector<FieldRef>& otherRefs) const;
    TruthValue anyValueNotAmong(TruthValue& out, const IterationState& state, const std::vector<FieldRef>& refs,
                                const std::vector<FieldRef>& otherRefs) const;
    TruthValue noValueAmong(TruthValue& out, const IterationState& state, const std::vector<FieldRef>& refs,
                            const std::vector<FieldRef>& otherRefs) const;
    TruthValue anyValueIn(TruthValue& out, const IterationState& state, const std::vector<FieldRef>& refs,
                          const TextSet& texts) const;
    TruthValue anyValueNotIn(TruthValue& out, const IterationState& state, const std::vector<FieldRef>& refs,
                             const TextSet& texts) const;
    TruthValue noValueIn(TruthValue& out, const IterationState& state, const std::vector<FieldRef>& refs,
                         const TextSet& texts) const;
    // Some present value is in the sets: 0 (1 with a filter); 2 for none, an
    // empty text set or no references. reservation turns a result other than
    // 2 into 1.
    TruthValue anyValueInSets(TruthValue& out, const IterationState& state, const std::vector<FieldRef>& refs,
                              const RuleNumberSet& numbers, const TextSet& texts, bool reservation,
                              bool isNumeric) const;
    // Some present value is not in the sets: 0 (1 with a filter); else 2.
    TruthValue anyValueNotInSets(TruthValue& out, const IterationState& state, const std::vector<FieldRef>& refs,
                                 const RuleNumberSet& numbers, const TextSet& texts, bool reservation,
                                 bool isNumeric) const;
    // skip: 2 without any test.
    TruthValue anyValueNotInSets(TruthValue& out, bool skip, const IterationState& state,
                                 const std::vector<FieldRef>& refs, const RuleNumberSet& numbers, const TextSet& texts,
                                 bool reservation, bool isNumeric) const;
    // No present value is in the sets: 0, or 1 when some repetition was
    // absent, a walk was cut to the data or a reference has a filter; 2 for
    // a value in the sets or one that is not admissible.
    TruthValue noValueInSets(TruthValue& out, const IterationState& state, const std::vector<FieldRef>& refs,
                             const RuleNumberSet& numbers, const TextSet& texts, bool reservation,
                             bool isNumeric) const;
    TruthValue noValueInSets(TruthValue& out, bool skip, const IterationState& state, const std::vector<FieldRef>& refs,
                             const RuleNumberSet& numbers, const TextSet& texts, bool reservation,
                             bool isNumeric) const;
    // Some value occurs twice among the present values: 0 (1 with a filter); else 2.
    TruthValue anyDuplicate(TruthValue& out, const IterationState& state, const std::vector<FieldRef>& refs) const;
    // Two present date ranges overlap: 0 (1 with a filter); else 2.
    TruthValue anyRangesOverlap(TruthValue& out, const IterationState& state, const std::vector<FieldRef>& refs) const;
    // The range of the first field of firstRefs overlaps a present range of refs: 0 (1 with a filter); else 2.
    TruthValue rangeOverlapsAny(TruthValue& out, const IterationState& state, const std::vector<FieldRef>& firstRefs,
                                const std::vector<FieldRef>& refs) const;
    // The helpers of the value-set tests.
    bool isNumericField(const std::string& name) const;
    // The texts as decimal literals for a number field, else the empty set.
    RuleNumberSet toNumberSet(const TextSet& texts, bool isNumeric) const;
    // The field is present and its value (its number, for a number field) is
    // in the sets, or (valueNotInSet) is not.
    bool valueInSet(const RtInternalIdentifier& id, const RuleNumberSet& numbers, const TextSet& texts,
                    bool isNumeric) const;
    bool valueNotInSet(const RtInternalIdentifier& id, const RuleNumberSet& numbers, const TextSet& texts,
                       bool isNumeric) const;
    // The texts of the present repetitions (walks cut to the data); true
    // when a reference with a filter contributed one.
    bool collectPresentTexts(const IterationState& state, const std::vector<FieldRef>& refs, TextSet& texts) const;
    // No repetition of the references is present.
    bool noValuePresent(const IterationState& state, const std::vector<FieldRef>& refs) const;
    // The texts of the present repetitions, every level cut to the data;
    // false at a repetition that is not admissible. reservation: some
    // repetition was absent, a walk was cut or a reference has a filter.
    bool collectValueTexts(const IterationState& state, const std::vector<FieldRef>& refs, TextSet& texts,
                           bool& reservation) const;

    // --- aggregates over the repetitions the references denote at the state;
    // a repetition that is not admissible makes the result absent.
    // The exact sum of the given values; may-be-too-low when positions were
    // empty or cut to the data (and may-be-too-high when the format allows
    // negative values or nothing was added).
    void sumOverRepetitions(ZALRationalNumber& out, const IterationState& state,
                            const std::vector<FieldRef>& refs) const;
    void maxOfValues(ZALRationalNumber& out, const IterationState& state, const std::vector<FieldRef>& refs) const;
    void minOfValues(ZALRationalNumber& out, const IterationState& state, const std::vector<FieldRef>& refs) const;
    void latestDate(ZALDate& out, const IterationState& state, const std::vector<FieldRef>& refs) const;
    void earliestDate(ZALDate& out, const IterationState& state, const std::vector<FieldRef>& refs) const;
    void countDistinctNumbers(ZALRationalNumber& out, const IterationState& state,
                              const std::vector<FieldRef>& refs) const;
    void countDistinctStrings(ZALRationalNumber& out, const IterationState& state,
                              const std::vector<FieldRef>& refs) const;
    void countDistinctDates(ZALRationalNumber& out, const IterationState& state,
                            const std::vector<FieldRef>& refs) const;
    // The first given value.
    void firstNumber(ZALRationalNumber& out, const IterationState& state, const std::vector<FieldRef>& refs) const;
    void firstString(ZALString& out, const IterationState& state, const std::vector<FieldRef>& refs) const;
    void firstDate(ZALDate& out, const IterationState& state, const std::vector<FieldRef>& refs) const;
    void firstDateRange(ZALDateRange& out, const IterationState& state, const std::vector<FieldRef>& refs) const;
    // The sum of the products of the first and the last reference's values, position by position.
    void sumOfProducts(ZALRationalNumber& out, const IterationState& state, const std::vector<FieldRef>& refs) const;
    // The number of present repetitions; may-be-too-low when the ranges span more.
    void countPresent(ZALRationalNumber& out, const IterationState& state, const std::vector<FieldRef>& refs) const;
    // The number of rows of each group in which some member is present.
    void countPresentInGroups(ZALRationalNumber& out, const IterationState& state, const FieldRefGroups& groups) const;
    // The number of present repetitions whose text is the text (or whose number equals the number).
    void countEqualText(ZALRationalNumber& out, const std::string& text, const IterationState& state,
                        const std::vector<FieldRef>& refs) const;
    void countEqualNumber(ZALRationalNumber& out, const ZALRationalNumber& number, const IterationState& state,
                          const std::vector<FieldRef>& refs) const;

    // --- aggregates of computed values
    // The largest (smallest) member, the first taken as it is and each
    // further one through ZALRationalNumber::max (min); 0 for an empty set.
    void maxOfSet(ZALRationalNumber& out, const RuleNumberSet& values) const;
    void minOfSet(ZALRationalNumber& out, const RuleNumberSet& values) const;
    // The same over every number of the multiset, so that the marks of
    // numbers of equal value all reach the result.
    void maxOverRepetitions(ZALRationalNumber& out, const RuleNumberMultiset& values) const;
    void minOverRepetitions(ZALRationalNumber& out, const RuleNumberMultiset& values) const;
    // The latest (earliest) date through ZALDate::max (min), from no date.
    void latestDateOfList(ZALDate& out, const std::vector<ZALDate>& values) const;
    void earliestDateOfList(ZALDate& out, const std::vector<ZALDate>& values) const;

    // --- rounding (mode 0 half away from zero, 3 toward plus infinity, 4
    // toward minus infinity) and the absolute value
    void roundMode0(ZALRationalNumber& out, const ZALRationalNumber& number, std::uint32_t places) const;
    void roundMode3(ZALRationalNumber& out, const ZALRationalNumber& number, std::uint32_t places) const;
    void roundMode4(ZALRationalNumber& out, const ZALRationalNumber& number, std::uint32_t places) const;
    void readRoundMode0(ZALRationalNumber& out, const RtInternalIdentifier& id, std::uint32_t places) const;
    void readRoundMode3(ZALRationalNumber& out, const RtInternalIdentifier& id, std::uint32_t places) const;
    void readRoundMode4(ZALRationalNumber& out, const RtInternalIdentifier& id, std::uint32_t places) const;
    void absoluteValue(ZALRationalNumber& out, const ZALRationalNumber& number) const;
    void readAbsoluteValue(ZALRationalNumber& out, const IterationState& state, const FieldRef& ref) const;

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
    // The highest row stored for any row field; 0 without any.
    std::int32_t getRowCount() const;
    // The context's size of level k; 1 when it records none.
    unsigned getLevelSize(std::uint64_t k) const;
    // The highest instance index stored.
    unsigned getTopLevelCount() const;
    DataAccessContext* getDataAccessContext() const noexcept { return context_; }
    // The metadata's format definition of the field, remembered for the
    // names asked lately.
    const IFormatDefinition* formatOf(const std::string& name) const { return formats_.of(name); }
    // The same for the field of the slot, which has the name.
    const IFormatDefinition* formatOf(FieldSlot field, const std::string& name) const {
        return formats_.of(field, name);
    }
    ValidationLogger* getValidationLogger() const noexcept { return logger_; }
    IMetaDataValidierung* getMetadata() const noexcept { return metadata_; }
    IErgebnis* getErgebnis() const noexcept { return ergebnis_; }
    const ValidierungsParameter* getParameters() const noexcept { return parameters_; }
    const boost::posix_time::ptime& getReferenceDate() const noexcept { return referenceDate_; }

    // --- rule timers
    // The current time when the logger traces at info level, else the zero time stamp.
    TimeStamp& startRuleTimer(TimeStamp& out) const;
    // The info line "<ruleId>[(<index>)]: <microseconds> microsec" when the logger traces at info level.
    void logRuleTime(const std::string& ruleId, std::int32_t index, const TimeStamp& start) const;

protected:
    IMetaDataValidierung* metadata_;
    IErgebnis* ergebnis_;
    ValidationLogger* logger_;
    const ValidierungsParameter* parameters_;
    DataAccessContext* context_;
    boost::posix_time::ptime referenceDate_;

private:
    // Group occurrences enclosing a rejected field count as well (the data
    // type's "Z81DV"); asked of the metadata once per run.
    bool groupsCount() const;
    mutable std::int8_t groupsCount_ = -1;
    // existsDataPartInContext over the part's instances found before.
    TruthValue existsDataPartAmong(TruthValue& out, const std::map<int, std::set<int>>* instances,
                                   const std::string& name, std::int32_t occurrence, std::int32_t instance,
                                   const IterationState& state, const FieldRef& ref) const;
    FormatsByName formats_;
};

}  // namespace kavrelrules_54_0
