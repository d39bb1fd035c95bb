/*
 * Fills the variable maps for the template. Name and version go to the global scope first; then a
 * local ErklVorbereitung works on the same class and export maps, and the fields and participant
 * names of this module are added to its results. Because the export map is shared, a name set here
 * replaces one of the same name set before. The participant step makes one pass over the print
 * data, keeps the best name per participant and writes after the pass.
 */
#include "comp/ravozal2/print/fixations/EUERVorbereitung.h"

#include <map>
#include <memory>
#include <utility>

#include "comp/ravozal2/print/fixations/ErklVorbereitung.h"
#include "comp/ravozal2/print/fixations/FixationSupport.h"
#include "ravo/plugin2/iface/IPrintDaten.h"
#include "ravo/plugin2/iface/IPrintDatenIterator.h"
#include "util/Logger.h"
#include "util/TextUtil.h"
#include "util/Version.h"

namespace ravo::euer {

namespace {

// The fields that name a participant, in the order their names are taken: the annex SE's first.
constexpr const char* kParticipantNameFields[] = {"/SE/SE_Beteiligter/6300001", "/AVSE/AVSE_Beteiligter/6500001",
                                                  "/ER/ER_Beteiligter/6600001"};

}  // namespace

void EUERVorbereitung::evaluate(print2::FormatState* state, std::list<std::string> exportVariableNames,
                                print2::SimplyTypedMap* classVariables, print2::SimplyTypedMap* exportVariables) {
    const util::TraceScope trace(util::loglevel::kDetail, "ravo::euer::EUERVorbereitung::evaluate");
    print2::BaseIntrusivePtr<print2::FormatStateVariables> globals;
    // Without global variables name and version are left out, and the rest still runs.
    if (getVariables(state, print2::SCOPE_GLOBAL, globals) && globals) {
        const std::unique_ptr<util::Version> version(util::makeProductVersion());
        globals->setStringVariable("ravo.print.PluginName", kPluginName);
        globals->setStringVariable("ravo.print.PluginVersion", version->toText());
    }
    print2::ErklVorbereitung declaration;
    declaration.evaluate(state, exportVariableNames, classVariables, exportVariables);

    static const char* const kMitwirkung[][2] = {
        {"6000028", "export.mitwirkung.nachname"}, {"6000029", "export.mitwirkung.vorname"},
        {"6000030", "export.mitwirkung.strasse"},  {"6000031", "export.mitwirkung.ort"},
        {"6000032", "export.mitwirkung.freitext"},
    };
    // Each pair is a field id and its target variable. The results are dropped, so one field that
    // cannot be exported does not stop the others.
    for (const auto& [fieldId, name] : kMitwirkung) {
        static_cast<void>(exportDataField(state, fieldId, exportVariables, name, true, ""));
    }
    exportParticipantNames(state, classVariables, exportVariables);
}

void EUERVorbereitung::exportParticipantNames(print2::FormatState* state, print2::SimplyTypedMap* classVariables,
                                              print2::SimplyTypedMap* exportVariables) {
    print2::BaseIntrusivePtr<print2::DataSetServiceRaVoDataImpl> service;
    if (exportVariables == nullptr || !getDataSetService(state, service)) return;
    plugin2::iface::IPrintDaten* data = service->getPrintDaten();
    if (data == nullptr) return;
    // Ordered by participant number, so the variables are set in ascending order.
    std::map<int, std::pair<std::size_t, std::string>> names;  // participant: the field it is named by, the name
    const std::unique_ptr<plugin2::iface::IPrintDatenIterator> it(data->createIterator());
    for (; it && it->hasNext(); it->next()) {
        const plugin2::iface::IPrintIdentifier& id = it->getIdentifier();
        const std::string& path = id.getName();
        std::size_t rank = 0;
        while (rank < std::size(kParticipantNameFields) && path != kParticipantNameFields[rank]) ++rank;
        // A rank equal to the array's size means the path is none of the name fields. A negative
        // number belongs to no participant.
        if (rank == std::size(kParticipantNameFields) || id.getUsb() < 0) continue;
        std::string name = util::trim(it->getWert());
        // A blank name is not entered, so a filled name from a later-ranked field can still be
        // used.
        if (name.empty()) continue;
        const auto known = names.find(id.getUsb());
        // The lower rank wins, whatever the order of the data. If participant 2 first gets a name
        // from ER (rank 2), one from SE (rank 0) replaces it; a second SE name does not, because
        // the comparison is strict.
        if (known == names.end() || rank < known->second.first) names[id.getUsb()] = {rank, std::move(name)};
    }
    const std::string prefix = print2::fixation::textOf(classVariables, "prefix.beteiligter.name");
    for (const auto& [participant, named] : names) {
        exportVariables->setStringVariable("export.beteiligter." + std::to_string(participant) + ".name",
                                           prefix + named.second);
    }
}

// Nothing is left to do here, as evaluate has already set the variables.
void EUERVorbereitung::evaluateAfterLayout(print2::FormatState* /*state*/) {}

}  // namespace ravo::euer
