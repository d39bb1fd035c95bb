#pragma once

// The tax-number reference data of the verifiers, over the host's tax-number
// service. Most operations forward to the service; the layout, the
// check-digit method and the negative patterns are copied into members of
// this object and handed out from there, each valid until the same operation
// is called again or the object ends.

#include <cstdint>
#include <string>
#include <vector>

#include "ravo/plugin2/iface/ITaxNumberService.h"
#include "rules-runtime/values/DefdatenInterfaces.h"

namespace ravo::zal2 {

// The layout of a tax number's display form; all 0 and empty when new.
class FormatierungImpl : public kavrelrules_54_0::IFormatierung {
public:
    FormatierungImpl() = default;
    ~FormatierungImpl() override;
    FormatierungImpl(const FormatierungImpl&) = default;
    FormatierungImpl& operator=(const FormatierungImpl&) = default;

    int getStellenBezirk() const override;
    int getStellenFinanzamt() const override;
    int getDritteStellenzahl() const override;
    int getStellenUnterscheidungsnummer() const override;
    const std::string& getTextVorFinanzamt() const override;
    const std::string& getTextNachFinanzamt() const override;
    const std::string& getTextNachBezirk() const override;
    const std::string& getTextNachUnterscheidungsnummer() const override;

    // Replaces every value by the host record's.
    void fillFrom(const plugin2::iface::IHostFormatting& host);

private:
    std::uint32_t stellenBezirk_ = 0;
    std::uint32_t stellenFinanzamt_ = 0;
    std::uint32_t dritteStellenzahl_ = 0;
    std::uint32_t stellenUnterscheidungsnummer_ = 0;
    std::string textVorFinanzamt_;
    std::string textNachFinanzamt_;
    std::string textNachBezirk_;
    std::string textNachUnterscheidungsnummer_;
};

// A check-digit method definition; all empty when new.
class PruefziffernverfahrenDefinitionImpl : public kavrelrules_54_0::IPruefziffernverfahrenDefinition {
public:
    PruefziffernverfahrenDefinitionImpl() = default;
    ~PruefziffernverfahrenDefinitionImpl() override;
    PruefziffernverfahrenDefinitionImpl(const PruefziffernverfahrenDefinitionImpl&) = default;
    PruefziffernverfahrenDefinitionImpl& operator=(const PruefziffernverfahrenDefinitionImpl&) = default;

    const std::string& getBezeichnung() const override;
    const std::vector<std::int32_t>& getFaktoren() const override;
    const std::vector<std::int32_t>& getSummanden() const override;

    // Replaces every value by the host record's.
    void fillFrom(const plugin2::iface::IHostCheckDigitMethod& host);

private:
    std::string bezeichnung_;
    std::vector<std::int32_t> faktoren_;
    std::vector<std::int32_t> summanden_;
};

class DefdatenSteuernummerImpl : public kavrelrules_54_0::IDefdatenSteuernummer {
public:
    // The service is not owned and must outlive this object. Without a
    // service every operation throws std::runtime_error.
    explicit DefdatenSteuernummerImpl(plugin2::iface::ITaxNumberService* service);
    ~DefdatenSteuernummerImpl() override;

    DefdatenSteuernummerImpl(const DefdatenSteuernummerImpl&) = delete;
    DefdatenSteuernummerImpl& operator=(const DefdatenSteuernummerImpl&) = delete;

    // Refills the layout member from the service and returns it. Throws
    // std::runtime_error when the service gives no record.
    const kavrelrules_54_0::IFormatierung* getFormatierung(int bundeslandnummer) const override;
    // The service's answer, unchanged.
    bool isFinanzamtsnummerGueltig(int finanzamtsnummer) const override;
    // Refills the check-digit member from the service and returns it. Throws
    // std::runtime_error when the service gives no record.
    const kavrelrules_54_0::IPruefziffernverfahrenDefinition* getPruefziffernverfahren(int bundeslandnummer,
                                                                                       int finanzamtsnummer,
                                                                                       int bezirk) const override;
    // The service writes the Land code into result; returns result.
    std::string& getLaenderkuerzel(const std::string& landesnummer, std::string& result) const override;
    // Replaces the list member by the service's list and returns it.
    const kavrelrules_54_0::TextPaarListe& getNegativmuster(int bundeslandnummer) const override;
    // The service's answer, unchanged.
    bool isLaenderkuerzelGueltig(const std::string& laenderkuerzel) const override;
    // The service's answer, unchanged.
    bool isFinanzamtsnummerZugelassen(int finanzamtsnummer) const override;

private:
    plugin2::iface::ITaxNumberService& service() const;

    plugin2::iface::ITaxNumberService* service_;
    // The last answers; refilled by the const operations that hand them out.
    mutable kavrelrules_54_0::TextPaarListe liste_;
    mutable FormatierungImpl formatierung_;
    mutable PruefziffernverfahrenDefinitionImpl pruefziffernverfahren_;
};

}  // namespace ravo::zal2
