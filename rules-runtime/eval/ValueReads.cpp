// The controller's reads of field values as rule values (texts, numbers,
// dates and date ranges, with the marks of empty and inadmissible fields),
// the values derived from them, the dates of the run and the dates made from
// numbers.
//
// A date text that cannot be read gives no date: the parser's default of
// 1 January 1970 for a value that does not fit its format never reaches a
// rule as a real date.

#include "rules-runtime/data/PathText.h"
#include "rules-runtime/eval/DataAccessContext.h"
#include "rules-runtime/eval/FieldResolution.h"
#include "rules-runtime/eval/RuntimeController.h"
#include "rules-runtime/formats/FormatDefinitionDatum.h"
#include "rules-runtime/meta/CodePoints.h"
#include "rules-runtime/meta/DarstellungsOptionen.h"
#include "rules-runtime/meta/IMetaDataValidierung.h"
#include "rules-runtime/values/DateParser.h"
#include "rules-runtime/values/DateRangeText.h"
#include "rules-runtime/values/PartialDate.h"
#include "rules-runtime/values/ZALDate.h"
#include "rules-runtime/values/ZALRationalNumber.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <new>
#include <optional>
#include <stdexcept>

namespace kavrelrules_54_0 {

namespace {

using boost::posix_time::ptime;

// Boost's special value not_a_date_time, shared by the whole code below as "no date";
// datesAndFormatsToDateRange recognises it with is_not_a_date_time().
const ptime kNoDate{boost::posix_time::not_a_date_time};

// The parser's date, or no date when the value does not fit the format or
// the calendar refuses its parts.
ptime parseOrNoDate(const DatumParser& parser) {
    try {
        // isParseable() is asked first, so parse() runs only on a text that fits its format; a
        // refusal inside parse() arrives as an exception and ends in the same kNoDate.
        return parser.isParseable() ? parser.parse() : kNoDate;
    } catch (const std::bad_alloc&) {
        throw;  // no memory is no fault of the value
    } catch (...) {
        return kNoDate;
    }
}

// The date a range text's parser stands for at the bound: the year added
// where the format has none, the format completed for the bound, then read;
// no date when anything fails.
ptime parseBoundOrNoDate(DatumParser& parser, const DateBound& bound, std::int32_t year) {
    // Both steps change the caller's parser in place, so a parser serves one bound only and is not
    // to be reused for the other.
    try {
        parser.addYear(year);
        parser.fillMissingParts(bound);
    } catch (const std::bad_alloc&) {
        throw;  // no memory is no fault of the value
    } catch (...) {
        return kNoDate;
    }
    return parseOrNoDate(parser);
}

// True for the two states in which a value's content is not to be read. Texts, numbers and ranges
// all pass through here by their common base ZALValue.
bool isMarkedOrAbsent(const ZALValue& value) { return value.isMarkedEmpty() || value.isAbsent(); }

// An integer of a rule number in the range lo to hi, else nothing.
std::optional<std::uint16_t> inRange(std::int32_t value, std::int32_t lo, std::int32_t hi) {
    // Both bounds belong to the range. The narrowing below loses nothing as long as hi stays
    // within 16 bits, as with the largest bound used here, 9999.
    if (value < lo || value > hi) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

// Midnight of the day, or no date when the parts are not a calendar day of
// the years 1400 to 9999.
ptime calendarDay(std::int32_t day, std::int32_t month, std::int32_t year) {
    // Each part is checked on its own, so 31, 2, 2024 passes all three checks and is left to
    // dateFromParts. The years are those Boost's Gregorian calendar supports.
    const auto d = inRange(day, 1, 31);
    const auto m = inRange(month, 1, 12);
    const auto y = inRange(year, 1400, 9999);
    if (!d || !m || !y) return kNoDate;
    return dateFromParts(*d, *m, *y);
}

// True when the number is flagged as inexact in either direction; the makers of dates below turn
// this into the empty mark of their result.
bool hasBoundMark(const ZALRationalNumber& n) { return n.mayBeTooLow() || n.mayBeTooHigh(); }

// The date of made parts with their marks: absent when a part is absent,
// marked empty when one carries a bound mark.
ZALDate withPartMarks(const ptime& value, std::initializer_list<const ZALRationalNumber*> parts) {
    // Absence wins over everything and ends the loop, even when value is a real day: a marked day
    // with an absent month gives an absent date. A bound mark alone does not clear value, it only
    // adds the empty mark to it.
    bool marked = false;
    for (const ZALRationalNumber* part : parts) {
        if (part->isAbsent()) return ABSENT_DATE();
        marked = marked || hasBoundMark(*part);
    }
    return ZALDate(value, marked, false);
}

}  // namespace

// ---------------------------------------------------------------------------
// Reads at the state

void RuntimeController::readString(ZALString& out, const IterationState& state, const FieldRef& ref) const {
    // id refers to what scratch hands out, so scratch has to stay in scope until the read is done.
    ScratchIdentifier scratch;
    RtInternalIdentifier& id = scratch.get();
    toInternalIdentifier(id, state, ref);
    readStringAt(out, id, ref.slot());
}

// The same read with the arguments in the other order; it only forwards, so both forms cannot
// drift apart.
void RuntimeController::readString(ZALString& out, const FieldRef& ref, const IterationState& state) const {
    readString(out, state, ref);
}

void RuntimeController::lengthOf(ZALRationalNumber& out, const IterationState& state, const FieldRef& ref) const {
    ZALString s = ABSENT_STRING();
    // The length counts code points, not bytes, so a letter stored in two bytes adds 1. The text's
    // absence goes along, and its empty mark takes the argument place that quarterOf fills with
    // mayBeTooLow().
    readString(s, state, ref);
    out = ZALRationalNumber::fromInt(static_cast<std::int32_t>(codePointLength(s.text())), s.isAbsent(),
                                     s.isMarkedEmpty(), false, false);
}

void RuntimeController::readNumber(ZALRationalNumber& out, const IterationState& state, const FieldRef& ref) const {
    ScratchIdentifier scratch;
    RtInternalIdentifier& id = scratch.get();
    // The reference is resolved against the iteration state first; the slot is passed on beside
    // the identifier, as in readString, whereas the date reads go by the identifier alone.
    toInternalIdentifier(id, state, ref);
    readNumberAt(out, id, ref.slot());
}

void RuntimeController::readDate(ZALDate& out, const IterationState& state, const FieldRef& ref) const {
    ScratchIdentifier scratch;
    RtInternalIdentifier& id = scratch.get();
    toInternalIdentifier(id, state, ref);
    readDateAt(out, id);
}

void RuntimeController::readDateRange(ZALDateRange& out, const IterationState& state, const FieldRef& ref) const {
    // The constructor's arguments are only a start; toInternalIdentifier fills the identifier
    // before it is read.
    RtInternalIdentifier id("", {}, -2);
    toInternalIdentifier(id, state, ref);
    readDateRangeAt(out, id);
}

void RuntimeController::indexNumber(ZALRationalNumber& out, const IterationState& state, const FieldRef& ref) const {
    RtInternalIdentifier id("", {}, -2);
    toInternalIdentifier(id, state, ref);
    // Only an entry reported as present has an index to give; any other presence yields an absent
    // number and never reaches the exception below.
    if (presence(id, false) != PRESENCE_PRESENT) {
        out = ABSENT_NUMBER();
        return;
    }
    // A present field without indices is an error of use, not an empty value, hence the exception.
    // With several indices the first one counts: 3, 7 gives 3.
    if (id.getIndices().empty()) throw std::runtime_error("Das Feld '" + id.getName() + "' hat keinen Index");
    out = ZALRationalNumber::fromInt(id.getIndices().front(), false, false, false, false);
}

void RuntimeController::lastIndexNumber(ZALRationalNumber& out, const IterationState& state,
                                        const FieldRef& ref) const {
    RtInternalIdentifier id("", {}, -2);
    toInternalIdentifier(id, state, ref);
    // The number comes from what the context resolves for the identifier, not from the
    // identifier's own indices as in indexNumber. The marker INDEX_NOT_FOUND is turned into an
    // absent number, so no rule calculates with it.
    const int last = lastIndex(context_->resolve(id));
    out = last == INDEX_NOT_FOUND ? ABSENT_NUMBER() : ZALRationalNumber::fromInt(last, false, false, false, false);
}

void RuntimeController::constructDateRange(ZALDateRange& out, const IterationState& state, const FieldRef& startRef,
                                           const FieldRef& endRef) const {
    ZALString s = ABSENT_STRING();
    ZALString e = ABSENT_STRING();
    readString(s, state, startRef);
    readString(e, state, endRef);
    // Absence is tested before emptiness, so one absent and one empty field give an absent range,
    // not an empty one.
    if (s.isAbsent() || e.isAbsent()) {
        out = ABSENT_DATE_RANGE();
        return;
    }
    if (s.isMarkedEmpty() || e.isMarkedEmpty()) {
        out = EMPTY_DATE_RANGE();
        return;
    }
    // The cast gives null both for a field without a format and for one whose format is not a
    // date. As the formats are looked up only now, this throws only when both fields hold a value.
    const auto* startFormat =
        dynamic_cast<const FormatDefinitionDatum*>(metadata_->getFormatDefinition(startRef.name()));
    if (startFormat == nullptr) throw std::invalid_argument("RuntimeController::constructDateRange(): formatDefStart");
    const auto* endFormat = dynamic_cast<const FormatDefinitionDatum*>(metadata_->getFormatDefinition(endRef.name()));
    if (endFormat == nullptr) throw std::invalid_argument("RuntimeController::constructDateRange(): formatDefEnd");
    std::vector<DatumParser> parsers;
    // The order matters: datesAndFormatsToDateRange takes the first parser as the start and the
    // second as the end. Each field is read in its own format, so the two may differ.
    parsers.emplace_back(s.text(), startFormat->getFormat());
    parsers.emplace_back(e.text(), endFormat->getFormat());
    datesAndFormatsToDateRange(out, parsers, metadata_->getAssessmentYear());
}

// ---------------------------------------------------------------------------
// Reads by identifier

void RuntimeController::readNumberFromEntry(ZALRationalNumber& out, const RtInternalIdentifier& id) const {
    const std::string& value = context_->getValue(id);
    // An empty entry is handed over as EMPTY_STRING(), not as a plain text without marks, so that
    // fromString can tell it from a written value.
    out = ZALRationalNumber::fromString(value.empty() ? EMPTY_STRING() : ZALString(value, false, false),
                                        formatOf(id.getName()));
}

void RuntimeController::readDateAt(ZALDate& out, const RtInternalIdentifier& id) const {
    const auto* format = dynamic_cast<const FormatDefinitionDatum*>(formatOf(id.getName()));
    ZALString s = ABSENT_STRING();
    readStringAt(s, id);
    // A field without a date format gives no date here, where constructDateRange would throw.
    if (format == nullptr) {
        out = NO_DATE();
        return;
    }
    if (isMarkedOrAbsent(s)) {
        // The text's own marks pass to the date, so a rule can still tell an empty field from an
        // absent one although neither has a date.
        out = ZALDate(kNoDate, s.isMarkedEmpty(), s.isAbsent());
        return;
    }
    DatumParser parser(s.text(), format->getFormat());
    // Tested before anything is filled in: a text the parser takes for a year placeholder counts
    // as absent, not as an unreadable date.
    if (parser.isYearPlaceholder()) {
        out = ABSENT_DATE();
        return;
    }
    try {
        // Only formats flagged isTeilbekannt() get their missing parts filled, and then towards
        // the start bound, the same bound that readDateAsBound uses for isStart.
        if (format->isTeilbekannt()) parser.fillForBound(dateBound(true));
        parser.addYear(metadata_->getAssessmentYear());
    } catch (const std::bad_alloc&) {
        throw;  // no memory is no fault of the value
    } catch (...) {
        out = NO_DATE();
        return;
    }
    // A text that fails to parse ends as a date without value but also without marks: the field
    // counts as filled, not as empty or absent.
    out = ZALDate(parseOrNoDate(parser), false, false);
}

void RuntimeController::readDateRangeAt(ZALDateRange& out, const RtInternalIdentifier& id) const {
    // Ranges have a format class of their own, so a field with a single date's format ends at
    // NO_DATE_RANGE() below unless its class also derives from this one.
    const auto* format = dynamic_cast<const FormatDefinitionDatumBereich*>(formatOf(id.getName()));
    ZALString s = ABSENT_STRING();
    readStringAt(s, id);
    if (format == nullptr) {
        out = NO_DATE_RANGE();
        return;
    }
    if (isMarkedOrAbsent(s)) {
        out = ZALDateRange(kNoDate, kNoDate, s.isMarkedEmpty(), s.isAbsent());
        return;
    }
    const std::int32_t year = metadata_->getAssessmentYear();
    // Holds the options built here when the context has none. It is declared outside the branch
    // because options points into it until the text has been parsed.
    std::optional<DarstellungsOptionen> own;
    const DarstellungsOptionen* options = context_->getOptions();
    if (options == nullptr) {
        own.emplace(metadata_->getDezimaltrenner(), parameters_->darstellungsInformation, year);
        options = &*own;
    }
    std::vector<DatumParser> parsers;
    // Splits the text by the format's separator into one parser per date. The call after it
    // demands exactly two parsers and two readable dates and throws otherwise, whereas readDateAt
    // answers an unreadable text with no date.
    parseDateRangeText(s.text(), format->getTrenner(), format->getFormat(),
                       options->isTrailingSeparatorOptional(format->getFormat()), year, format->getJahreswechsel(),
                       parsers);
    datesAndFormatsToDateRange(out, parsers, year);
}

void RuntimeController::readDateAsBound(ZALDate& out, const RtInternalIdentifier& id, bool isStart,
                                        const std::string& formatText) const {
    ZALString s = ABSENT_STRING();
    readStringAt(s, id);
    if (isMarkedOrAbsent(s)) {
        out = ZALDate(kNoDate, s.isMarkedEmpty(), s.isAbsent());
        return;
    }
    // The format comes from the caller, not from the field's metadata, so one field can be read in
    // a format other than its own.
    DatumParser parser(s.text(), formatText);
    if (parser.isYearPlaceholder()) {
        out = ABSENT_DATE();
        return;
    }
    // The calls from here on stand outside any try block and end in parseChecked(), so their
    // exceptions reach the caller, unlike in readDateAt.
    parser.fillForBound(dateBound(isStart));
    // A format without a year is read in the assessment year, not in the
    // parser's default year.
    parser.addYear(metadata_->getAssessmentYear());
    out = ZALDate(parser.parseChecked(), false, false);
}

void RuntimeController::substring(ZALString& out, const RtInternalIdentifier& id, std::int32_t from,
                                  std::int32_t to) const {
    ZALString s = ABSENT_STRING();
    readStringAt(s, id);
    const std::size_t n = codePointLength(s.text());
    std::string text;
    // from is included, to is not, both counted in code points: 0 to 3 of "Größe" gives "Grö".
    // Bounds outside the text give an empty text instead of an exception. Testing from >= 0 and
    // from <= to first keeps the casts and to - from from going negative.
    if (!s.text().empty() && from >= 0 && from <= to && static_cast<std::size_t>(to) <= n) {
        text = substringByCodePoints(s.text(), static_cast<std::uint64_t>(from), static_cast<std::uint64_t>(to - from));
    }
    // The marks are those of the whole field; an empty result from unfitting bounds is not marked
    // as empty by itself.
    out = ZALString(std::move(text), s.isMarkedEmpty(), s.isAbsent());
}

void RuntimeController::readDigitsAsNumber(ZALRationalNumber& out, const RtInternalIdentifier& id, std::int32_t from,
                                           std::int32_t to) const {
    ZALString sub = ABSENT_STRING();
    substring(sub, id, from, to);
    // An empty text has no character outside the digits either, so it counts as digits and goes to
    // fromLiteral. A sign, separator or letter makes the whole part count as 0: "1,5" gives 0, not
    // 1.
    const bool digits = sub.text().find_first_not_of("0123456789") == std::string::npos;
    const ZALRationalNumber value =
        digits ? ZALRationalNumber::fromLiteral(sub.text()) : ZALRationalNumber::fromInt(0, false, false, false, false);
    // Only the plain value is taken from the conversion; absence and emptiness come from the text,
    // so a 0 from an absent field stays recognisable as absent.
    out = ZALRationalNumber::fromParts(value.value(), sub.isAbsent(), sub.isMarkedEmpty(), false, false);
}

void RuntimeController::rangeStartDate(ZALDate& out, const RtInternalIdentifier& id) const {
    ZALDateRange r = ABSENT_DATE_RANGE();
    readDateRangeAt(r, id);
    // The range's marks are passed on without a date; only an unmarked range gives its start.
    out = isMarkedOrAbsent(r) ? ZALDate(kNoDate, r.isMarkedEmpty(), r.isAbsent()) : ZALDate(r.start(), false, false);
}

void RuntimeController::rangeEndDate(ZALDate& out, const RtInternalIdentifier& id) const {
    ZALDateRange r = ABSENT_DATE_RANGE();
    // The whole range is read although only its end is wanted, so an unreadable start makes this
    // throw too.
    readDateRangeAt(r, id);
    out = isMarkedOrAbsent(r) ? ZALDate(kNoDate, r.isMarkedEmpty(), r.isAbsent()) : ZALDate(r.end(), false, false);
}

// ---------------------------------------------------------------------------
// Dates of the run and derived values

void RuntimeController::currentDate(ZALDate& out) const {
    // Cuts the time off, so 14:30 becomes midnight of the same day. Special values such as
    // not_a_date_time have no calendar day and are sorted out first.
    out = ZALDate(referenceDate_.is_special() ? kNoDate : ptime(referenceDate_.date()), false, false);
}

// Keeps the time of day, unlike currentDate, and passes a special value on as it is.
void RuntimeController::referenceDateTime(ZALDate& out) const { out = ZALDate(referenceDate_, false, false); }

void RuntimeController::referenceYearStart(ZALDate& out) const {
    // This date comes from the metadata, not from the member referenceDate_ that the two methods
    // above use; a null pointer means that there is none and gives no date.
    const ptime* reference = metadata_->getReferenceDate();
    out = ZALDate(reference != nullptr ? *reference : kNoDate, false, false);
}

void RuntimeController::yearOf(ZALRationalNumber& out, const ZALDate& date) const {
    // The six component readers differ only in the unit; how a missing or marked date turns into a
    // number is settled in ZALDate::component for all of them.
    out = ZALDate::component(date, UNIT_YEAR);
}
void RuntimeController::monthOf(ZALRationalNumber& out, const ZALDate& date) const {
    out = ZALDate::component(date, UNIT_MONTH);
}
void RuntimeController::dayOf(ZALRationalNumber& out, const ZALDate& date) const {
    out = ZALDate::component(date, UNIT_DAY);
}
void RuntimeController::hourOf(ZALRationalNumber& out, const ZALDate& date) const {
    out = ZALDate::component(date, UNIT_HOUR);
}
void RuntimeController::minuteOf(ZALRationalNumber& out, const ZALDate& date) const {
    out = ZALDate::component(date, UNIT_MINUTE);
}
void RuntimeController::secondOf(ZALRationalNumber& out, const ZALDate& date) const {
    out = ZALDate::component(date, UNIT_SECOND);
}

void RuntimeController::quarterOf(ZALRationalNumber& out, const ZALDate& date) const {
    ZALRationalNumber month = ABSENT_NUMBER();
    monthOf(month, date);
    const std::int32_t m = month.toInt();
    // Integer division groups the months by three: 5 gives 4 / 3 + 1 = 2, and 12 gives 11 / 3 + 1
    // = 4. Month 0 needs its own case, since -1 / 3 is 0 and would make it quarter 1.
    const std::int32_t quarter = m == 0 ? 0 : (m - 1) / 3 + 1;
    // Absence and both bound marks of the month go over to the quarter.
    out = ZALRationalNumber::fromInt(quarter, month.isAbsent(), month.mayBeTooLow(), month.mayBeTooHigh(), false);
}

void RuntimeController::addYears(ZALDate& out, const ZALDate& date, const ZALRationalNumber& n) const {
    // The six add methods differ only in the unit; marks and calendar rules of the sum are left to
    // ZALDate::addPeriod.
    out = ZALDate::addPeriod(date, n, UNIT_YEAR);
}
void RuntimeController::addMonths(ZALDate& out, const ZALDate& date, const ZALRationalNumber& n) const {
    out = ZALDate::addPeriod(date, n, UNIT_MONTH);
}
void RuntimeController::addDays(ZALDate& out, const ZALDate& date, const ZALRationalNumber& n) const {
    out = ZALDate::addPeriod(date, n, UNIT_DAY);
}
void RuntimeController::addHours(ZALDate& out, const ZALDate& date, const ZALRationalNumber& n) const {
    out = ZALDate::addPeriod(date, n, UNIT_HOUR);
}
void RuntimeController::addMinutes(ZALDate& out, const ZALDate& date, const ZALRationalNumber& n) const {
    out = ZALDate::addPeriod(date, n, UNIT_MINUTE);
}
void RuntimeController::addSeconds(ZALDate& out, const ZALDate& date, const ZALRationalNumber& n) const {
    out = ZALDate::addPeriod(date, n, UNIT_SECOND);
}

void RuntimeController::yearsBetween(ZALRationalNumber& out, const ZALDate& a, const ZALDate& b) const {
    // a and b are handed on in this order in all six difference methods; swapping them in one
    // would set it apart from the others.
    out = ZALDate::difference(a, b, UNIT_YEAR);
}
void RuntimeController::monthsBetween(ZALRationalNumber& out, const ZALDate& a, const ZALDate& b) const {
    out = ZALDate::difference(a, b, UNIT_MONTH);
}
void RuntimeController::daysBetween(ZALRationalNumber& out, const ZALDate& a, const ZALDate& b) const {
    out = ZALDate::difference(a, b, UNIT_DAY);
}
void RuntimeController::hoursBetween(ZALRationalNumber& out, const ZALDate& a, const ZALDate& b) const {
    out = ZALDate::difference(a, b, UNIT_HOUR);
}
void RuntimeController::minutesBetween(ZALRationalNumber& out, const ZALDate& a, const ZALDate& b) const {
    out = ZALDate::difference(a, b, UNIT_MINUTE);
}
void RuntimeController::secondsBetween(ZALRationalNumber& out, const ZALDate& a, const ZALDate& b) const {
    out = ZALDate::difference(a, b, UNIT_SECOND);
}

void RuntimeController::dateOnly(ZALDate& out, const ZALDate& date) const {
    // Only a date with a value is cut to midnight, and its marks stay; one without a value is
    // passed on unchanged.
    out = date.hasValue() ? ZALDate(ptime(date.value().date()), date.isMarkedEmpty(), date.isAbsent()) : date;
}

void RuntimeController::timeOnly(ZALDate& out, const ZALDate& date) const {
    if (!date.hasValue()) {
        out = date;
        return;
    }
    const boost::posix_time::time_duration time = date.value().time_of_day();
    // time_of_day() lies within one day and is not negative, so the casts are exact. Fractions of
    // a second are dropped, and the day of the result is the one timeFromParts sets.
    out = ZALDate(timeFromParts(static_cast<std::uint32_t>(time.hours()), static_cast<std::uint32_t>(time.minutes()),
                                static_cast<std::uint32_t>(time.seconds())),
                  date.isMarkedEmpty(), date.isAbsent());
}

void RuntimeController::combineDateTime(ZALDate& out, const ZALDate& date, const ZALDate& time) const {
    // One absent half makes the whole absent, while a mark on either half only marks the combined
    // value.
    if (date.isAbsent() || time.isAbsent()) {
        out = ABSENT_DATE();
        return;
    }
    out = ZALDate(combineDateAndTime(date.value(), time.value()), date.isMarkedEmpty() || time.isMarkedEmpty(), false);
}

void RuntimeController::parseDateText(ZALDate& out, const std::string& valueText, const std::string& formatText) const {
    // An empty text never reaches the parser. It gives NO_DATE(), not an absent date, since a
    // plain string carries no marks to tell the two apart.
    if (valueText.empty()) {
        out = NO_DATE();
        return;
    }
    DatumParser parser(valueText, formatText);
    parser.addYear(metadata_->getAssessmentYear());
    out = ZALDate(parseOrNoDate(parser), false, false);
}

void RuntimeController::makeDate(ZALDate& out, const ZALRationalNumber& day, const ZALRationalNumber& month,
                                 const ZALRationalNumber& year) const {
    const std::int32_t d = day.toInt();
    const std::int32_t m = month.toInt();
    const std::int32_t y = year.toInt();
    // Any part of 0 means no date. The marks are applied only afterwards, so an absent part still
    // makes the result absent, whatever value came out here.
    const ptime value = d != 0 && m != 0 && y != 0 ? calendarDay(d, m, y) : kNoDate;
    out = withPartMarks(value, {&day, &month, &year});
}

void RuntimeController::makeDateFromCentury(ZALDate& out, const ZALRationalNumber& day, const ZALRationalNumber& month,
                                            const ZALRationalNumber& century, const ZALRationalNumber& year2) const {
    // 64 bits, because century * 100 could overflow a 32-bit integer for a large rule number.
    const std::int64_t d = day.toInt();
    const std::int64_t m = month.toInt();
    const std::int64_t c = century.toInt();
    const std::int64_t y = year2.toInt();
    ptime value = kNoDate;
    // year2 may be 0, as 20 and 0 make 2000, so it is judged by its bound marks where the other
    // parts are tested for zero.
    if (d != 0 && m != 0 && c != 0 && !hasBoundMark(year2)) {
        const std::int64_t fullYear = c * 100 + y;
        // Century 19 and year 99 make 1999. The range is tested before the narrowing below, so a
        // huge year cannot wrap round into a valid one.
        if (fullYear >= 1400 && fullYear <= 9999) {
            value = calendarDay(static_cast<std::int32_t>(d), static_cast<std::int32_t>(m),
                                static_cast<std::int32_t>(fullYear));
        }
    }
    out = withPartMarks(value, {&day, &month, &century, &year2});
}

void RuntimeController::makeTime(ZALDate& out, const ZALRationalNumber& hour, const ZALRationalNumber& minute,
                                 const ZALRationalNumber& second) const {
    const std::int32_t h = hour.toInt();
    const std::int32_t m = minute.toInt();
    const std::int32_t s = second.toInt();
    ptime value = kNoDate;
    // Zero is a valid hour, minute and second, so missing parts are told by their marks, not by
    // their value as in makeDate: 0, 0, 0 is midnight.
    const bool plain = !isMarkedOrAbsent(hour) && !isMarkedOrAbsent(minute) && !isMarkedOrAbsent(second);
    // Negative parts have to be stopped before the unsigned casts, which would turn -1 into
    // 4294967295. Upper limits such as hour 23 are left to timeFromParts.
    if (plain && h >= 0 && m >= 0 && s >= 0) {
        value =
            timeFromParts(static_cast<std::uint32_t>(h), static_cast<std::uint32_t>(m), static_cast<std::uint32_t>(s));
    }
    out = withPartMarks(value, {&hour, &minute, &second});
}

void RuntimeController::datesAndFormatsToDateRange(ZALDateRange& out, std::vector<DatumParser>& parsers,
                                                   std::int32_t year) const {
    if (parsers.size() != 2) {
        throw std::invalid_argument("RuntimeController::datesAndFormatsToDateRange(): " +
                                    std::to_string(parsers.size()) + " parsers instead of two");
    }
    // The first parser is completed for the start bound, the second for the end bound. Either one
    // failing throws, and as out is assigned last, it keeps its former value then.
    const ptime start = parseBoundOrNoDate(parsers[0], dateBound(true), year);
    if (start.is_not_a_date_time())
        throw std::invalid_argument("RuntimeController::datesAndFormatsToDateRange(): start");
    const ptime end = parseBoundOrNoDate(parsers[1], dateBound(false), year);
    if (end.is_not_a_date_time()) throw std::invalid_argument("RuntimeController::datesAndFormatsToDateRange(): end");
    out = ZALDateRange(start, end, false, false);
}

void RuntimeController::makeString(ZALString& out, std::string&& text) const {
    // The text is moved out of the caller's string, which should not be read again before it is
    // given a new value.
    out = ZALString(std::move(text), false, false);
}

}  // namespace kavrelrules_54_0
