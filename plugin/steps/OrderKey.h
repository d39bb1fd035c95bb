#pragma once

// The order key (Ordnungsmerkmal) of a new declaration. The enrichment step
// AnreichernErklOrdnungsbegriff is given an IErklOrdnungsbegriff that builds
// it; for the EÜR that is EUEROrdnungsmerkmal.

#include <string>

namespace kavrelrules_54_0 {
class IMetaDatenartVZApp;
}

namespace ravo::plugin2::iface {
class IProcessingObject;
}

namespace ravo::zal2 {

class ProcessingContext;
class ZALErklDaten;

// Builds the order key of a declaration block. Slot order: 0 destructor,
// 1 buildOrdnungsmerkmal.
class IErklOrdnungsbegriff {
public:
    virtual ~IErklOrdnungsbegriff();
    // Fills the text with the order key, or with the empty text when it
    // cannot be built.
    virtual void buildOrdnungsmerkmal(std::string& ordnungsmerkmal, plugin2::iface::IProcessingObject* processing,
                                      const ZALErklDaten& block, ProcessingContext& context) const = 0;

protected:
    IErklOrdnungsbegriff() = default;
    IErklOrdnungsbegriff(const IErklOrdnungsbegriff&) = default;
    IErklOrdnungsbegriff& operator=(const IErklOrdnungsbegriff&) = default;
};

}  // namespace ravo::zal2

namespace ravo::euer {

// The EÜR order key: the receiver, four capital letters of the kind of
// business (field "6000017", normalised with normalizeName), the last two
// characters of the period and the block's TeleNummer, without separators.
// With a four-character receiver and a three-character TeleNummer the key has
// 13 characters; the parts are not tested for their form.
class EUEROrdnungsmerkmal : public zal2::IErklOrdnungsbegriff {
public:
    // The field of the kind of business.
    static constexpr const char* kFeldArtDesBetriebs = "6000017";

    // The metadata resolves the path name of field "6000017"; not owned.
    explicit EUEROrdnungsmerkmal(const kavrelrules_54_0::IMetaDatenartVZApp& meta);
    ~EUEROrdnungsmerkmal() override;

    // Uses only the block. Every part is checked, and each missing part
    // writes its own level-4 line: an empty receiver, an empty kind of
    // business, a period that is not 4 characters long, an empty TeleNummer.
    // Any missing part gives the empty key. A field number that the metadata
    // does not know throws (getPfadName).
    void buildOrdnungsmerkmal(std::string& ordnungsmerkmal, plugin2::iface::IProcessingObject* processing,
                              const zal2::ZALErklDaten& block, zal2::ProcessingContext& context) const override;

private:
    const kavrelrules_54_0::IMetaDatenartVZApp& meta_;
};

}  // namespace ravo::euer
