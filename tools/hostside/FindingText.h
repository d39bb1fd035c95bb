// A finding's text as a host shows it: the module's text with its field
// references resolved, naming the finding's participant as the declaration
// gives it. The text report, the JSON report's resolvedText and the
// embedding example all take it from here, so that they name a finding alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "FieldInfo.h"
#include "FieldReferences.h"
#include "ravo/host/HostRequest.h"
#include "ravo/plugin2/iface/IErrorCollector.h"

namespace ravo::cli {

// The participant a finding names, as the declaration gives it.
struct FindingParticipant {
    // The participant of the place ("Beteiligte(r) 3"); none (nullopt) for a
    // finding outside the participants' annexes. Empty (Beteiligte(r) "")
    // for the module's finding of a participant's field given with none:
    // Usb nr="", Kz usb="", or a field of a participant's annex outside any
    // Usb, which the module's reader all take for no participant.
    std::optional<std::string_view> named;
    // The same where the finding's text leaves the participant out (the
    // module gives such a field's reference without one, "$6300001/1.1$"):
    // the text names it too. None otherwise.
    std::optional<std::string_view> leftOut;
};

// Of an error or hint record: its usb where the module set one; the empty
// participant of the module's finding of a participant's field given with
// none ("keinUsbAngegeben").
FindingParticipant participantOf(const ravo::host::Finding& f);

// Of a finding reported with all its values at once: its field value, the
// participant as the declaration gave it, where the module could not take
// it as a number ("keinUsbAngegeben", an empty one too, or any value given).
FindingParticipant participantOf(const ravo::plugin2::iface::DetailedFinding& d);

// The finding's text with its field references resolved (FieldReferences.h)
// from the table fields, naming the participant that participantOf gives.
std::string resolvedText(const ravo::host::Finding& f, const FieldLookup& fields, TextFor where);
std::string resolvedText(const ravo::plugin2::iface::DetailedFinding& d, const FieldLookup& fields, TextFor where);

}  // namespace ravo::cli
