#pragma once

// The fixation class that a template's `fixierungsklasse` names. The engine
// runs its `evaluate` once per document, before the flowing content, with the
// class variables (the element's `variable` children) and the export
// variables, which the template reads by name (see FormatState.h for where
// they are seen). After the flowing content has been laid out the engine
// calls `evaluateAfterLayout`.

#include <list>
#include <string>

#include "ravo/print2/BaseObject.h"
#include "ravo/print2/FormatState.h"
#include "ravo/print2/SimplyTypedMap.h"

namespace ravo::print2 {

class DataSetServiceRaVoDataImpl;

class FormatFixationExternalClass : public BaseObject {
public:
    // 2: `exportVariableNames` lists the names of the element's
    // `exportvariablen` attribute, in their order.
    virtual void evaluate(FormatState* state, std::list<std::string> exportVariableNames,
                          SimplyTypedMap* classVariables, SimplyTypedMap* exportVariables) = 0;
    // 3: after the layout of the flowing content.
    virtual void evaluateAfterLayout(FormatState* state) = 0;
    // 4: finds the field (by path or bare number, first instance; see
    // DataSetServiceRaVoDataImpl.h) and writes its value under `exportName`
    // into `map`; true when found. An absent field writes `text` under the
    // name unless `optional` is set, in which case nothing is written.
    virtual bool exportDataField(FormatState* state, const std::string& fieldId, SimplyTypedMap* map,
                                 const std::string& exportName, bool optional, const std::string& text);

protected:
    [[nodiscard]] bool getVariables(FormatState* state, int scope, BaseIntrusivePtr<FormatStateVariables>& out) const;
    [[nodiscard]] bool getDataSetService(FormatState* state, BaseIntrusivePtr<DataSetServiceRaVoDataImpl>& out) const;
};

}  // namespace ravo::print2
