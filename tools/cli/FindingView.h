// The findings of a run as a reader meets them: where each one is (form,
// form line, participant, row), which rule gave it and its text with the field
// references resolved. The text and the JSON report share it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "FieldTable.h"
#include "ravo/host/HostRequest.h"

namespace ravo::cli {

struct ShownFinding {
    std::string kind;         // "error" or "hint"
    std::string form;         // "EÜR", "SE", …; empty when the finding names no field of a form
    std::string formLine;     // the form line ("Zeile"), or empty
    std::string participant;  // "Beteiligte(r) 3" (as the declaration gives it: "0", "x", "\"\""), or empty
    std::string occurrence;   // "Exemplar 2" for an occurrence from 2 on, else empty
    std::string row;          // "lfd. Nr. 5" for a field that repeats (or a row from 2 on), else empty
    std::string field;        // the field's name, or empty
    std::string rule;         // "Regel 600013", "formale Prüfung", or empty
    std::string text;         // the module's text with its field references resolved
};

// The texts of a shown finding are those of a line of the text report: a
// participant or a field number that would break the line or its columns
// stands quoted (ColumnText.h), in the place, the field and the text alike.

// Every finding of the collector handed to show, one after another: the
// error and hint records, the detailed findings, then the numbered findings,
// in the order each was reported. The finding handed on is valid only during
// the call (one is made at a time, however many the collector holds).
void forEachShownFinding(const ravo::host::ErrorCollector& collector,
                         const std::function<void(const ShownFinding&)>& show);

struct FindingCounts {
    std::size_t errors = 0;
    std::size_t hints = 0;
};

FindingCounts countFindings(const ravo::host::ErrorCollector& collector);

// "lfd. Nr. 5" for the row of a finding (its last index): named for a field
// that repeats, and for any row from 2 on, so that findings of one rule in
// two rows never read alike; empty otherwise.
std::string rowText(const FieldInfo* field, std::string_view lastIndex);

// "Exemplar 2" for the occurrence of a finding's data part (its first
// index) from 2 on; empty otherwise.
std::string occurrenceText(std::string_view firstIndex);

// Where a finding is, as the text report's location column shows it:
// "AVEÜR Zeile 3, lfd. Nr. 5", "AVSE Zeile 12, lfd. Nr. 2, Beteiligte(r) 1",
// "EÜR Zeile 16, Exemplar 2", "EÜR Zeile 14"; empty when it names no place.
// Row, occurrence and participant come in the order in which the finding's
// text names them.
std::string placeText(const ShownFinding& f);

// The same, appended to out (a report's buffer, kept from line to line).
void appendPlace(std::string& out, const ShownFinding& f);

// "Regel 600013" for a rule's finding, "formale Prüfung" for the formal check's.
std::string ruleText(std::string_view ruleName, std::string_view errorId);

// "finding 10432 of block EUER-2016-0001: <what it means>".
std::string numberedFindingLine(const std::string& ticket, std::int32_t id);

}  // namespace ravo::cli
