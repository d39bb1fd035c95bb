#pragma once

// The field formatters: they turn the raw value of a printed field into the
// text of its value column and the text beside its Kennzahl (numbers and money
// with German separators, areas in ha/a/m, dates completed with the assessment
// year, date ranges, yes/no texts, predefined types such as tax numbers and
// e-mail addresses, enumeration keys as their display texts). A registry maps
// the field's format name to its formatter; every formatter is stateless and
// shared.

#include <unordered_map>
#include <string>

#include "ravo/print2/BaseObject.h"

namespace ravo::plugin2::iface {
class IPrintDaten;
}

namespace ravo::print2 {
class DataField;
class FormatState;
}  // namespace ravo::print2

namespace ravo::print2::businesslogic::formatter {

// What a formatter gets to know about the field it formats. Built on the
// caller's stack for one call; nothing in it is owned.
class FieldContext {
public:
    virtual ~FieldContext() = default;

    void setVeranlagungszeitraum(const std::string& year) { veranlagungszeitraum = year; }

    DataField* dataField = nullptr;
    FormatState* formatState = nullptr;
    // The assessment year as text ("export.meta.veranlagungszeitraum"); empty when unknown.
    std::string veranlagungszeitraum;
    // The print data of the block; null when the data-set service was not found.
    plugin2::iface::IPrintDaten* printDaten = nullptr;
};

class Formatter : public BaseObject {
public:
    // The print text of the field; when kennzahlText is not null it receives
    // the text printed beside the Kennzahl (some formats leave it as it was).
    [[nodiscard]] virtual std::string format(const FieldContext& context, std::string* kennzahlText) const = 0;
    // Whether the text depends on the context's assessment year (only then
    // does the caller need to read it).
    [[nodiscard]] virtual bool usesAssessmentYear() const { return false; }
};

// The value unchanged, in both texts.
class DefaultFormatter : public Formatter {
public:
    [[nodiscard]] std::string format(const FieldContext& context, std::string* kennzahlText) const override;
};

class StringFormatter : public DefaultFormatter {};

// "ha/a/m" areas, "JJJJ" years, and numbers with "," as decimal separator,
// thousands separators and, for two decimal places, cents completed.
class ZahlFormatter : public Formatter {
public:
    [[nodiscard]] std::string format(const FieldContext& context, std::string* kennzahlText) const override;
};

class GeldMitCentFormatter : public ZahlFormatter {};
class GeldOhneCentFormatter : public ZahlFormatter {};

// The print texts "k_true_drucktext" / "k_true_kennzahltext" of the print run
// with "${wert}" replaced by the value; the value when they are not given.
class JaFormatter : public DefaultFormatter {
public:
    [[nodiscard]] std::string format(const FieldContext& context, std::string* kennzahlText) const override;
};

// As JaFormatter, with the false texts for a value other than the field's
// "jaWert"; "true"/"false" print as "Ja"/"Nein".
class JaNeinFormatter : public JaFormatter {
public:
    [[nodiscard]] std::string format(const FieldContext& context, std::string* kennzahlText) const override;
};

// Dates by their format ("MM", "TTMM", "TT.MM.", "JJJJMMTT"), completed with
// the assessment year where the format lacks it.
class DatumFormatter : public DefaultFormatter {
public:
    [[nodiscard]] std::string format(const FieldContext& context, std::string* kennzahlText) const override;
    [[nodiscard]] bool usesAssessmentYear() const override { return true; }
};

// Date ranges print as given; three fields of the ESt1A hand a range within
// the assessment year to the Kennzahl as eight digits.
class DatumBereichFormatter : public DatumFormatter {
public:
    [[nodiscard]] std::string format(const FieldContext& context, std::string* kennzahlText) const override;
};

// Predefined types: tax numbers and file references in the form of the tax
// office, e-mail addresses with their domain decoded.
class VordefiniertFormatter : public DefaultFormatter {
public:
    [[nodiscard]] std::string format(const FieldContext& context, std::string* kennzahlText) const override;
};

// Enumeration keys; with the field attribute "oberflaechenwertDrucken" the
// key's display text.
class EnumerationFormatter : public DefaultFormatter {
public:
    [[nodiscard]] std::string format(const FieldContext& context, std::string* kennzahlText) const override;
};

// The process-wide map from field format name to formatter.
class FormatterRegistry {
public:
    [[nodiscard]] static const FormatterRegistry& instance();

    // The formatter of the name (exact, case-sensitive); for an unknown name
    // the plain StringFormatter, with a level-4 log line. The registry keeps
    // the formatter alive.
    [[nodiscard]] const Formatter& getFormatter(const std::string& formatName) const;

    FormatterRegistry(const FormatterRegistry&) = delete;
    FormatterRegistry& operator=(const FormatterRegistry&) = delete;

private:
    FormatterRegistry();
    void add(const std::string& name, const BaseIntrusivePtr<Formatter>& formatter);

    BaseIntrusivePtr<Formatter> default_;
    std::unordered_map<std::string, BaseIntrusivePtr<Formatter>> formatters_;  // looked up at every field
};

}  // namespace ravo::print2::businesslogic::formatter
