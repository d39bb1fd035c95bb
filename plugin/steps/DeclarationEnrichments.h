#pragma once

// The enrichments of a declaration: data that the sender does not write but
// that the module adds before the block is sent.
//
// AnreichernContent copies a header text of the data block into a field (the
// step tree: the receiver into "Bundesfinanzamtsnummer", before validation).
// After validation, on the declaration block: AnreichernTeleNummer generates
// the TeleNummer, AnreichernDrucksteuernummer stores the Land-specific print
// form of a tax number, AnreichernErklOrdnungsbegriff gives a new declaration
// its order key, and AnreichernESt1A copies the TeleNummer and the
// return-transmission data into the fields of the ESt1A section.

#include <cstddef>
#include <memory>
#include <string>

#include "plugin/steps/OrderKey.h"
#include "plugin/steps/ProcessingStep.h"
#include "plugin/model/ZALIdentifier.h"

namespace kavrelrules_54_0 {
class IMetaDatenartVZApp;
}

namespace ravo::zal2 {

// Stores the trimmed text of a header getter of the block in the target
// field; an empty text stores nothing. Always 0.
class AnreichernContent : public LeafNutzdatenProcessingStep {
public:
    using Getter = const std::string& (ZALDaten::*)() const;

    // A null getter throws std::invalid_argument.
    AnreichernContent(Getter getter, ZALIdentifier target);
    ~AnreichernContent() override;

    [[nodiscard]] HostStatusCode run(plugin2::iface::IProcessingObject* processing, ZALDaten& block,
                                     ProcessingContext& context, plugin2::iface::IErrorCollector& collector) override;

private:
    Getter getter_;
    ZALIdentifier target_;
};

// Generates a new three-character TeleNummer that contains none of the host's
// words to avoid, stores it on the declaration and tells the collector.
// Always 0; when the words to avoid rule out every code, the RavoException
// (610001032) of the generator passes to the caller.
class AnreichernTeleNummer : public LeafErklProcessingStep {
public:
    static constexpr std::size_t kLaenge = 3;

    AnreichernTeleNummer();
    ~AnreichernTeleNummer() override;

    [[nodiscard]] HostStatusCode run(plugin2::iface::IProcessingObject* processing, ZALErklDaten& block,
                                     ProcessingContext& context, plugin2::iface::IErrorCollector& collector) override;
};

// Stores the host's print form of the source field's tax number in the
// target field. A block without the source field is left alone; a failure
// of the host is a warning in the log. Always 0.
class AnreichernDrucksteuernummer : public LeafErklProcessingStep {
public:
    AnreichernDrucksteuernummer(ZALIdentifier source, ZALIdentifier target);
    ~AnreichernDrucksteuernummer() override;

    [[nodiscard]] HostStatusCode run(plugin2::iface::IProcessingObject* processing, ZALErklDaten& block,
                                     ProcessingContext& context, plugin2::iface::IErrorCollector& collector) override;

private:
    ZALIdentifier source_;
    ZALIdentifier target_;
};

// Gives a new declaration (order-number kind "O") its order key, which takes
// the place of the tax number in the Vorsatz, when the processing object asks
// for it (all rules) and no error has been recorded. The key, or the empty
// text when none was built, goes to the collector. A built key that is not 13
// bytes long gives 610001032 and the collector is not told.
class AnreichernErklOrdnungsbegriff : public LeafErklProcessingStep {
public:
    static constexpr std::size_t kSchluesselLaenge = 13;

    // A null builder throws std::invalid_argument.
    explicit AnreichernErklOrdnungsbegriff(std::unique_ptr<IErklOrdnungsbegriff> builder);
    ~AnreichernErklOrdnungsbegriff() override;
    AnreichernErklOrdnungsbegriff(const AnreichernErklOrdnungsbegriff&) = delete;
    AnreichernErklOrdnungsbegriff& operator=(const AnreichernErklOrdnungsbegriff&) = delete;

    [[nodiscard]] HostStatusCode run(plugin2::iface::IProcessingObject* processing, ZALErklDaten& block,
                                     ProcessingContext& context, plugin2::iface::IErrorCollector& collector) override;

private:
    std::unique_ptr<IErklOrdnungsbegriff> builder_;
};

// Copies the TeleNummer (always), the return way and address, the return key
// (split into pieces of 999 bytes over three fields, the last one uncapped)
// and, for record version "2", the bescheid wish into the ESt1A fields
// "0100070" to "0100076". Always 0; a field the metadata cannot resolve
// throws (getPfadName).
class AnreichernESt1A : public LeafErklProcessingStep {
public:
    static constexpr std::size_t kSchluesselStueck = 999;

    // The metadata is not owned.
    explicit AnreichernESt1A(const kavrelrules_54_0::IMetaDatenartVZApp& meta);
    ~AnreichernESt1A() override;

    [[nodiscard]] HostStatusCode run(plugin2::iface::IProcessingObject* processing, ZALErklDaten& block,
                                     ProcessingContext& context, plugin2::iface::IErrorCollector& collector) override;

private:
    void setFeld(ZALErklDaten& block, const char* feld, std::string value) const;

    const kavrelrules_54_0::IMetaDatenartVZApp& meta_;
};

}  // namespace ravo::zal2
