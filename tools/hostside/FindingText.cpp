/*
 * Both resolvedText overloads work alike: participantOf first draws the participant from the
 * finding's values, then resolveFieldReferences gets it with the module's text. Its named part
 * helps find a reference's end, its leftOut part fills references without "@".
 */
#include "FindingText.h"

namespace ravo::cli {
namespace {

using Slot = ravo::host::FindingValues::Slot;

// The module's finding of a field whose participant is no number or none.
constexpr std::string_view kNoParticipantNumber = "keinUsbAngegeben";

}  // namespace

FindingParticipant participantOf(const ravo::host::Finding& f) {
    const ravo::host::FindingValues& values = f.record.values;
    if (values.isSet(Slot::kUsb)) return {values.get(Slot::kUsb), std::nullopt};
    // Reached only without a usb. Both members are empty texts, not nullopt, so "$6300001/1.1$"
    // gains "Beteiligte(r)" with an empty name.
    if (values.get(Slot::kErrorId) == kNoParticipantNumber) return {std::string_view(), std::string_view()};
    return {};
}

FindingParticipant participantOf(const ravo::plugin2::iface::DetailedFinding& d) {
    // The result views d.fieldValue without copying it, so d must outlive it. leftOut stays
    // nullopt.
    if (d.findingCode == kNoParticipantNumber || !d.fieldValue.empty()) return {std::string_view(d.fieldValue), {}};
    return {};
}

std::string resolvedText(const ravo::host::Finding& f, const FieldLookup& fields, TextFor where) {
    const FindingParticipant participant = participantOf(f);
    return resolveFieldReferences(f.record.values.get(Slot::kText), fields, where, participant.named,
                                  participant.leftOut);
}

std::string resolvedText(const ravo::plugin2::iface::DetailedFinding& d, const FieldLookup& fields, TextFor where) {
    const FindingParticipant participant = participantOf(d);
    return resolveFieldReferences(d.message, fields, where, participant.named, participant.leftOut);
}

}  // namespace ravo::cli
