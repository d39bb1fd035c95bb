#pragma once

// The host's tax-number reference data as the verifiers of the predefined
// field types see them, and the two records they hand out. Declared by the
// rules runtime and implemented by the plug-in side, which forwards to the
// host.
//
// The order of the virtual operations of each interface is fixed: an
// implementation overrides them in the order they are declared here.
//
// Every operation is const: the verifiers receive the reference data through
// a pointer to const. Records and lists handed out belong to the reference
// data and are refilled by the next call of the same operation, so a caller
// reads them right away (or copies them) before it asks again.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kavrelrules_54_0 {

// A list of text pairs; for the negative patterns the first text of each
// entry is the pattern.
using TextPaarListe = std::vector<std::pair<std::string, std::string>>;

// The layout of the display form of a tax number for one Bundeslandnummer.
class IFormatierung {
public:
    virtual ~IFormatierung() = default;
    // Digits of the district part.
    virtual int getStellenBezirk() const = 0;
    // Tax-office digits shown in the display form.
    virtual int getStellenFinanzamt() const = 0;
    // The third number of the layout (not read by the verifiers).
    virtual int getDritteStellenzahl() const = 0;
    // Digits of the distinguishing number.
    virtual int getStellenUnterscheidungsnummer() const = 0;
    // Fixed text before the tax-office part.
    virtual const std::string& getTextVorFinanzamt() const = 0;
    // Fixed text between the tax-office part and the district part.
    virtual const std::string& getTextNachFinanzamt() const = 0;
    // Fixed text between the district part and the distinguishing number.
    virtual const std::string& getTextNachBezirk() const = 0;
    // Fixed text between the distinguishing number and the check digit.
    virtual const std::string& getTextNachUnterscheidungsnummer() const = 0;

protected:
    IFormatierung() = default;
    IFormatierung(const IFormatierung&) = default;
    IFormatierung& operator=(const IFormatierung&) = default;
};

// A check-digit method definition.
class IPruefziffernverfahrenDefinition {
public:
    virtual ~IPruefziffernverfahrenDefinition() = default;
    // The method's name, e.g. "11er-Verfahren" or "2er-Verfahren".
    virtual const std::string& getBezeichnung() const = 0;
    // The factors (twelve for a tax number).
    virtual const std::vector<std::int32_t>& getFaktoren() const = 0;
    // The summands (used by the "2er-Verfahren").
    virtual const std::vector<std::int32_t>& getSummanden() const = 0;

protected:
    IPruefziffernverfahrenDefinition() = default;
    IPruefziffernverfahrenDefinition(const IPruefziffernverfahrenDefinition&) = default;
    IPruefziffernverfahrenDefinition& operator=(const IPruefziffernverfahrenDefinition&) = default;
};

// The host's tax-number reference data.
class IDefdatenSteuernummer {
public:
    virtual ~IDefdatenSteuernummer() = default;
    // The layout for a Bundeslandnummer (the two leading digits of a
    // tax-office number); never null, refilled on every call.
    virtual const IFormatierung* getFormatierung(int bundeslandnummer) const = 0;
    // Whether the host knows the four-digit tax office.
    virtual bool isFinanzamtsnummerGueltig(int finanzamtsnummer) const = 0;
    // The check-digit method for a Bundeslandnummer, tax office (-1 when the
    // caller could not read one) and district; never null, refilled on every call.
    virtual const IPruefziffernverfahrenDefinition* getPruefziffernverfahren(int bundeslandnummer, int finanzamtsnummer,
                                                                             int bezirk) const = 0;
    // The Land code of a Land number, written into result; returns result.
    virtual std::string& getLaenderkuerzel(const std::string& landesnummer, std::string& result) const = 0;
    // The negative patterns of a Bundeslandnummer (a valid tax number matches
    // none of them as a whole); replaced on every call.
    virtual const TextPaarListe& getNegativmuster(int bundeslandnummer) const = 0;
    // Whether the host accepts the Land code as given.
    virtual bool isLaenderkuerzelGueltig(const std::string& laenderkuerzel) const = 0;
    // Whether the host admits a four-digit tax office that a verifier's own
    // set does not hold.
    virtual bool isFinanzamtsnummerZugelassen(int finanzamtsnummer) const = 0;

protected:
    IDefdatenSteuernummer() = default;
    IDefdatenSteuernummer(const IDefdatenSteuernummer&) = default;
    IDefdatenSteuernummer& operator=(const IDefdatenSteuernummer&) = default;
};

}  // namespace kavrelrules_54_0
