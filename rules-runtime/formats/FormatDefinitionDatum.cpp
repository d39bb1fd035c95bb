/*
 * Checks, describes, converts and compares field values that hold a date or a range of two dates.
 * A check parses the value in the format chosen by the display options, then applies the lower
 * limits for the year or day; when parsing fails, explainInvalidDate works out the cause from the
 * single components. Errors are chosen by number, their placeholders filled in and handed to
 * reportFormalError, while 0 means the value is accepted. The range class keeps the format of a
 * single date in the base, joins it with its separator where the whole range is meant, and reuses
 * the base for explaining errors and comparing.
 */
#include "rules-runtime/formats/FormatDefinitionDatum.h"

#include <cctype>
#include <stdexcept>
#include <utility>
#include <vector>

#include <boost/date_time/posix_time/posix_time.hpp>

#include "rules-runtime/meta/FormalCheckContext.h"
#include "rules-runtime/data/ValidationLogger.h"
#include "rules-runtime/meta/DarstellungsOptionen.h"
#include "rules-runtime/meta/IMetaDataValidierung.h"
#include "rules-runtime/meta/MetaKeys.h"
#include "rules-runtime/values/DateParser.h"
#include "rules-runtime/values/DateRangeText.h"
#include "rules-runtime/values/PartialDate.h"
#include "rules-runtime/values/TextHelpers.h"

namespace kavrelrules_54_0 {

namespace {

using Placeholders = std::vector<std::pair<std::string, std::string>>;

// Julian day number of 16 October 1583, the earliest date allowed.
constexpr long kEarliestDayNumber = 2299527;

// Building a std::string from a null pointer is undefined, so a missing text in the record becomes
// an empty one.
std::string textOf(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

// The number selects the text, while the key is passed on separately; the same number can go out
// under different keys. Placeholders are replaced one after the other, in list order.
std::int32_t reportWith(const Placeholders& placeholders, std::int32_t id, const std::string& key,
                        const FormalCheckContext& context) {
    std::string text = formalErrorText(id);
    for (const auto& [placeholder, value] : placeholders) text = replaceAllCopy(std::move(text), placeholder, value);
    return reportFormalError(key, text, context);
}

// Changes letters one for one and keeps their count, unlike formatDisplayText: "d.M.yyyy" gives
// "T.M.JJJJ" here and "TT.MM.JJJJ" there.
std::string propertyFormat(const std::string& format) {
    return replaceAllCopy(replaceAllCopy(format, "d", "T"), "y", "J");
}

// The leading decimal digits of a component text; 0 without any.
int leadingNumber(const std::string& text) {
    int n = 0;
    for (const char c : text) {
        // std::isdigit is undefined for negative values other than EOF, which a plain char can
        // have for bytes above 127; hence the cast.
        if (std::isdigit(static_cast<unsigned char>(c)) == 0) break;
        n = n * 10 + (c - '0');
        // Keeps n from overflowing on long digit strings: "123456789" stops at 123456, which is
        // still far beyond any valid day or month.
        if (n > 100000) break;
    }
    return n;
}

// Without metadata the year 2000 stands in, so the parser gets a year in either case.
int assessmentYearOf(const IMetaDataValidierung* metadata) {
    return metadata != nullptr ? metadata->getAssessmentYear() : 2000;
}

// The limit itself is allowed: day number 2299527 passes, 2299526 does not.
bool beforeEarliest(const boost::posix_time::ptime& t) { return t.date().day_number() < kEarliestDayNumber; }

}  // namespace

FormatDefinitionDatum::FormatDefinitionDatum(const DatumFormatBeschreibung& record)
    : FormatDefinitionDatum(textOf(record.format), record.check1900 != 0, record.partialKnowledge) {}

// Members are initialised in the order the class declares them, not in the order of this list.
// format_ takes the parameter by move, so it must stay declared after displayFormat_ and length_,
// which still read it. Quotes don't count for the length: "dd.MM.yyyy" gives 10.
FormatDefinitionDatum::FormatDefinitionDatum(std::string format, bool check1900, std::int32_t partialKnowledge)
    : typeName_(std::string("Datum")),
      displayFormat_(propertyFormat(format)),
      length_(static_cast<int>(replaceAllCopy(format, "'", "").size())),
      format_(std::move(format)),
      check1900_(check1900),
      partialKnowledge_(partialKnowledge) {}

FormatDefinitionDatum::~FormatDefinitionDatum() = default;

// Long and short forms end up the same, since each pair is first reduced to one letter: "dd"
// becomes "d" and then "TT", where replacing "d" directly would give "TTTT". "a" must come last,
// because the M's in "AM/PM" would otherwise be doubled by the month step.
std::string FormatDefinitionDatum::formatDisplayText(std::string format) {
    format = replaceAllCopy(std::move(format), "dd", "d");
    format = replaceAllCopy(std::move(format), "d", "TT");
    format = replaceAllCopy(std::move(format), "MM", "M");
    format = replaceAllCopy(std::move(format), "M", "MM");
    format = replaceAllCopy(std::move(format), "y", "J");
    return replaceAllCopy(std::move(format), "a", "AM/PM");
}

const std::string& FormatDefinitionDatum::getFormat() const { return format_; }

// Called once parsing has failed, to name the cause. The first match wins: unreadable components,
// year before 1900, month, 29 February, and finally the day. Form picks the number, so a bad day
// gives 54 for a single date, 71 for the start of a range and 74 for its end.
std::int32_t FormatDefinitionDatum::explainInvalidDate(const DatumParser& parser, const std::string& dateText,
                                                       const std::string& shownDate, const FormalCheckContext& context,
                                                       const std::string& shownRange, Form form) const {
    const bool single = form == Form::Single;
    const int day = leadingNumber(parser.componentText(dayComponent()));
    const int month = leadingNumber(parser.componentText(monthComponent()));
    const int year = leadingNumber(parser.componentText(yearComponent()));
    // A component without leading digits also counts as 0, so the branches below can rely on three
    // positive numbers.
    if (!parser.isParseable() || day == 0 || month == 0 || year == 0) {
        return single ? reportWith({{"<dateFormat>", shownDate}}, 51, "datumFormatFalsch", context)
                      : reportWith({{"<timeIntervalFormat>", shownRange}}, 67, "datumBereichFormatFalsch", context);
    }
    const std::string key = single ? "datumFormatFalsch" : "datumBereichFormatFalsch";
    // Comes before the month and day, so with check1900_ set 31.02.1850 is reported for its year
    // and not for its day.
    if (check1900_ && year < 1900) {
        return single ? reportWith({{"<dateFormat>", shownDate}}, 53, key, context)
                      : reportWith({{"<timeIntervalFormat>", shownRange}}, 70, key, context);
    }
    Placeholders placeholders{{"<dateFormat>", shownDate}};
    std::int32_t id = 0;
    if (month > 12) {
        placeholders.emplace_back("<dateStringMonth>", std::to_string(month));
        id = form == Form::Single ? 55 : form == Form::RangeStart ? 72 : 75;
    } else if (day == 29 && month == 2) {
        // 29 February exists in some years, so this text gets the year as well: 29.02.2023 ends up
        // here, 30.02.2023 in the branch for the day.
        placeholders.emplace_back("<dateString>", dateText);
        placeholders.emplace_back("<dateStringYear>", std::to_string(year));
        id = form == Form::Single ? 56 : form == Form::RangeStart ? 73 : 76;
    } else {
        placeholders.emplace_back("<dateString>", dateText);
        placeholders.emplace_back("<dateStringDay>", std::to_string(day));
        id = form == Form::Single ? 54 : form == Form::RangeStart ? 71 : 74;
    }
    // Added for both ends of a range, whichever cause was found above.
    if (!single) placeholders.emplace_back("<timeIntervalFormat>", shownRange);
    return reportWith(placeholders, id, key, context);
}

std::int32_t FormatDefinitionDatum::validate(FormalCheckContext& context, IMetaDataValidierung* metadata) const {
    if (ValidationLogger* logger = context.getLogger(); logger != nullptr && logger->isTraceEnabled()) {
        logger->trace("Validiere Datum <###> .");
    }
    const DarstellungsOptionen* options = context.getDarstellungsOptionen();
    const std::string f = options != nullptr ? options->displayFormat(format_) : format_;
    const std::string shown = formatDisplayText(f);

    DatumParser parser(context.getWert(), f);
    // The value is read in the display format f, while the parser is prepared with the field's own
    // format_, which also decides whether the last separator may be left out.
    parser.prepare(format_, options != nullptr && options->isTrailingSeparatorOptional(format_),
                   assessmentYearOf(metadata));

    // Dates with unknown parts have checks of their own. An empty error text means that the
    // partial date is acceptable; completeParts then has to run before parseChecked below, which
    // reads the same parser.
    if (isTeilbekannt()) {
        if (!parser.isParseable()) return reportWith({{"<dateFormat>", shown}}, 51, "datumFormatFalsch", context);
        const std::string text = formalErrorText(parser.partialDateErrorId(partialKnowledge_));
        if (!text.empty()) return reportFormalError("datumFalsch", text, context);
        std::vector<DateComponent> replaced;
        parser.completeParts(replaced);
    }

    boost::posix_time::ptime date;
    try {
        date = parser.parseChecked();
    } catch (const std::runtime_error&) {
        // The range text stays empty because the branches for a single date don't use it.
        return explainInvalidDate(parser, context.getWert(), shown, context, std::string(), Form::Single);
    }
    // Reached by dates that exist but are too old. 01.01.1850 gets number 53 under "datumFalsch",
    // whereas a date that failed to parse gets the same number under "datumFormatFalsch".
    if (check1900_ && date.date().year() < 1900) {
        return reportWith({{"<dateFormat>", shown}}, 53, "datumFalsch", context);
    }
    if (beforeEarliest(date)) return reportWith({{"<dateFormat>", shown}}, 52, "datumFalsch", context);
    return 0;
}

// Returns references to members, valid as long as this object lives. Minimum and maximum length
// are the same value, and keys not handled here go to the base class.
const boost::any& FormatDefinitionDatum::getWert(const std::string& key) const {
    if (key == MetaFeldKeys::KEY_MinLaenge() || key == MetaFeldKeys::KEY_MaxLaenge()) return length_;
    if (key == MetaFeldKeys::KEY_Feldtyp()) return typeName_;
    if (key == MetaFeldKeys::KEY_Format()) return displayFormat_;
    return IFormatDefinition::getWert(key);
}

std::string FormatDefinitionDatum::getMuster(const IMetaDataValidierung& /*metadata*/,
                                             const DarstellungsInformation& /*info*/) const {
    return {};
}

std::int32_t FormatDefinitionDatum::getTypCode() const { return FORMAT_TYP_DATUM; }

std::string FormatDefinitionDatum::convertForOutput(const std::string& value, const DarstellungsOptionen* options,
                                                    bool forOutput,
                                                    const IDefdatenSteuernummer* /*referenceData*/) const {
    // Empty values and calls without options come back unchanged, so the conversions below always
    // get a text and an options object.
    if (value.empty() || options == nullptr) return value;
    return forOutput ? options->dateToDisplay(value, format_, isTeilbekannt())
                     : options->dateFromDisplay(value, format_, isTeilbekannt());
}

// Both values are read in the stored format_, not in a display format, so values in display form
// must be converted first. The result is -1, 0 or 1.
std::int32_t FormatDefinitionDatum::compare(const std::string& a, const std::string& b) const {
    const boost::posix_time::ptime x = DatumParser(a, format_).parseWithDefaults();
    const boost::posix_time::ptime y = DatumParser(b, format_).parseWithDefaults();
    return x < y ? -1 : (y < x ? 1 : 0);
}

// ---------------------------------------------------------------------------

FormatDefinitionDatumBereich::FormatDefinitionDatumBereich(const DatumBereichFormatBeschreibung& record)
    : FormatDefinitionDatum(textOf(record.format), record.check1900 != 0, 0),
      separator_(textOf(record.separator)),
      yearChange_(record.yearChange) {
    // The base constructor has described a single date; type name, display format and length are
    // now replaced by those of the range. format_ stays that of one date, since validate parses
    // each end with it. With "dd.MM.yyyy" and "-" the length is 10 + 1 + 10 = 21.
    const std::string rangeFormat = format_ + separator_ + format_;
    typeName_ = std::string("DatumBereich");
    displayFormat_ = propertyFormat(rangeFormat);
    length_ = static_cast<int>(rangeFormat.size());
}

FormatDefinitionDatumBereich::~FormatDefinitionDatumBereich() = default;

std::int32_t FormatDefinitionDatumBereich::validate(FormalCheckContext& context, IMetaDataValidierung* metadata) const {
    const DarstellungsOptionen* options = context.getDarstellungsOptionen();
    const std::string f = options != nullptr ? options->displayFormat(format_) : format_;
    const std::string sep = options != nullptr ? options->rangeSeparatorOr(separator_) : separator_;
    const std::string shownRange = formatDisplayText(f + sep + f);
    const std::string shownDate = formatDisplayText(f);
    const std::string& value = context.getWert();

    // A missing separator shares number 67 with a failed split but has its own key, so this test
    // must come before the split.
    if (value.find(sep) == std::string::npos) {
        return reportWith({{"<timeIntervalFormat>", shownRange}}, 67, "datumBereichTrennerFehlt", context);
    }
    std::vector<std::string> texts;
    splitDateRange(value, sep, texts);
    // Both texts are used by position further down, so anything but two non-empty parts has to end
    // here.
    if (texts.size() != 2 || texts[0].empty() || texts[1].empty()) {
        return reportWith({{"<timeIntervalFormat>", shownRange}}, 67, "datumBereichFormatFalsch", context);
    }
    std::vector<DatumParser> parsers;
    parseDateRangeText(value, sep, f, options != nullptr && options->isTrailingSeparatorOptional(format_),
                       assessmentYearOf(metadata), yearChange_, parsers);

    boost::posix_time::ptime start;
    boost::posix_time::ptime end;
    // Each end has its own try block so that the error number can tell start from end. If both are
    // wrong, only the start is reported.
    try {
        start = parsers.at(0).parseChecked();
    } catch (const std::runtime_error&) {
        return explainInvalidDate(parsers.at(0), texts[0], shownDate, context, shownRange, Form::RangeStart);
    }
    try {
        end = parsers.at(1).parseChecked();
    } catch (const std::runtime_error&) {
        return explainInvalidDate(parsers.at(1), texts[1], shownDate, context, shownRange, Form::RangeEnd);
    }
    // Equal dates pass, so a range may cover a single day. From here on the end is not before the
    // start, which is why the limits below look at the start alone.
    if (end < start) {
        return reportWith({{"<timeIntervalFormat>", shownRange}}, 68, "datumBereichNichtGueltig", context);
    }
    if (check1900_) {
        if (start.date().year() < 1900) {
            return reportWith({{"<timeIntervalFormat>", shownRange}}, 70, "datumBereichDatumFalsch", context);
        }
        // The limit of 1583 needs no test here, as a start from 1900 on lies well after it.
        return 0;
    }
    if (beforeEarliest(start)) {
        return reportWith({{"<timeIntervalFormat>", shownRange}}, 69, "datumBereichDatumFalsch", context);
    }
    return 0;
}

std::int32_t FormatDefinitionDatumBereich::getTypCode() const { return FORMAT_TYP_DATUM_BEREICH; }

std::string FormatDefinitionDatumBereich::convertForOutput(const std::string& value,
                                                           const DarstellungsOptionen* options, bool forOutput,
                                                           const IDefdatenSteuernummer* /*referenceData*/) const {
    if (value.empty() || options == nullptr) return value;
    return forOutput ? options->rangeToDisplay(value, getFormat(), separator_, yearChange_)
                     : options->rangeFromDisplay(value, getFormat(), separator_, yearChange_);
}

// Only the start dates count: two ranges that both begin on 01.01.2020 compare as 0 whatever their
// ends. at(0) throws std::out_of_range if the split yields no part.
std::int32_t FormatDefinitionDatumBereich::compare(const std::string& a, const std::string& b) const {
    std::vector<std::string> x;
    std::vector<std::string> y;
    splitDateRange(a, separator_, x);
    splitDateRange(b, separator_, y);
    // The qualified name calls the base version directly; an unqualified call would come back to
    // this method.
    return FormatDefinitionDatum::compare(x.at(0), y.at(0));
}

}  // namespace kavrelrules_54_0
