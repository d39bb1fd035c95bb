#pragma once

// Configurable components of the print template and the iterator attendants
// among them.
//
// `XMLConfigComponent`: a component of a `konfiguration` element with its
// name, its id and its configuration (the `variable` children of its
// `komponente` element), handed over by the engine before `onInit`.
//
// `IteratorAttendant`: the template renderer calls its attendants, in the
// order of its configuration variable "benutzeKomponenten", at each step of
// its walk over the running data. All 23 hooks are empty here. Order of the
// calls for one document:
//   onInit (once, after configuration), onDocumentBegin, onFixationBegin,
//   (the fixation runs), onFixationEnd, then the walk of `laufdaten`:
//     form:      onVordruckBegin ... onVordruckEnd (forms without data are left out)
//     sub-area:  onUntersachbereichBegin ... onUntersachbereichEnd, per participant
//     block:     onBlockBegin, onStaticContent per `statischerinhalt`, ... onBlockEnd
//     multi-row: onMziBegin ... onMziEnd, per row that holds data
//     field:     onField, (layout chosen: onLayoutChosen), onFieldEnd, when the
//                data hold the field; onFieldWithoutData otherwise
//     trigger:   onTrigger
//   onLayoutChosen also follows the choice of every conditional layout of a
//   form, sub-area, row or block; then, after the layout of the flowing
//   content, per page: onPageBegin, onOutput per page-fixed output printed on
//   it, onPageEnd; last onDocumentEnd and onExit.
// Each attendant is called for one hook before the next attendant; a hook
// returns before the engine goes on.

#include <string>

#include "ravo/print2/BaseObject.h"
#include "ravo/print2/SimplyTypedMap.h"

namespace ravo::print2 {

class FormatState;
class FormatTemplateInstanceAbstract;
class DataField;

class XMLConfigComponent : public BaseObject {
public:
    [[nodiscard]] const std::string& getName() const { return name_; }
    [[nodiscard]] const std::string& getId() const { return id_; }
    // The configuration, made on first use.
    [[nodiscard]] SimplyTypedMap& getConfiguration();
    [[nodiscard]] const SimplyTypedMap& getConfiguration() const;

    // Engine side.
    void setName(const std::string& name) { name_ = name; }
    void setId(const std::string& id) { id_ = id; }

private:
    std::string name_;
    std::string id_;
    mutable BaseIntrusivePtr<SimplyTypedMap> configuration_;
};

class IteratorAttendant : public XMLConfigComponent {
public:
    virtual void onInit() {}
    virtual void onDocumentBegin(FormatState* /*state*/) {}
    virtual void onBlockBegin(FormatState* /*state*/) {}
    virtual void onBlockEnd(FormatState* /*state*/) {}
    virtual void onField(FormatState* /*state*/, FormatTemplateInstanceAbstract* /*instance*/, DataField* /*field*/) {}
    virtual void onFieldEnd(FormatState* /*state*/, FormatTemplateInstanceAbstract* /*instance*/,
                            DataField* /*field*/) {}
    virtual void onFieldWithoutData(FormatState* /*state*/, FormatTemplateInstanceAbstract* /*instance*/,
                                    const std::string& /*fieldId*/) {}
    virtual void onVordruckBegin(FormatState* /*state*/, FormatTemplateInstanceAbstract* /*instance*/, int /*lfdNr*/) {}
    virtual void onVordruckEnd(FormatState* /*state*/, FormatTemplateInstanceAbstract* /*instance*/, int /*lfdNr*/) {}
    virtual void onUntersachbereichBegin(FormatState* /*state*/, FormatTemplateInstanceAbstract* /*instance*/,
                                         int /*usb*/) {}
    virtual void onUntersachbereichEnd(FormatState* /*state*/, FormatTemplateInstanceAbstract* /*instance*/,
                                       int /*usb*/) {}
    virtual void onMziBegin(FormatState* /*state*/, FormatTemplateInstanceAbstract* /*instance*/, int /*mzi*/) {}
    virtual void onMziEnd(FormatState* /*state*/, FormatTemplateInstanceAbstract* /*instance*/, int /*mzi*/) {}
    virtual void onStaticContent(FormatState* /*state*/, FormatTemplateInstanceAbstract* /*instance*/) {}
    virtual void onTrigger(FormatState* /*state*/, FormatTemplateInstanceAbstract* /*instance*/,
                           const std::string& /*name*/) {}
    virtual void onLayoutChosen(FormatState* /*state*/, FormatTemplateInstanceAbstract* /*instance*/,
                                const std::string& /*layoutId*/) {}
    virtual void onFixationBegin(FormatState* /*state*/) {}
    virtual void onFixationEnd(FormatState* /*state*/) {}
    virtual void onPageBegin(FormatState* /*state*/, int /*page*/) {}
    virtual void onOutput(FormatState* /*state*/, FormatTemplateInstanceAbstract* /*instance*/, int /*page*/) {}
    virtual void onPageEnd(FormatState* /*state*/, int /*page*/) {}
    virtual void onDocumentEnd(FormatState* /*state*/) {}
    virtual void onExit() {}
};

}  // namespace ravo::print2
