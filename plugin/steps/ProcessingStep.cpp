/*
 * Runs trees of processing steps and reduces their status codes to one result. A request enters at
 * a request-level composite, the loop hands its blocks one by one to a block step, and the adapter
 * narrows a block to a declaration block for the steps below it. Context and error collector are
 * passed down by reference through every level, while the folded code travels back up. The same
 * two functions decide at each level how codes combine and whether to go on, so a fatal code from
 * the innermost step ends the loops above it as well.
 */
#include "plugin/steps/ProcessingStep.h"

#include <cxxabi.h>

#include <cstdlib>

#include "plugin/model/ZALDaten.h"
#include "plugin/model/ZALErklDaten.h"
#include "plugin/model/ZALNutzdatenListe.h"
#include "ravo/plugin2/iface/Factory.h"
#include "ravo/plugin2/iface/IErrorCollector.h"
#include "ravo/plugin2/iface/IHostServices.h"
#include "ravo/plugin2/iface/IRequest.h"

namespace ravo::zal2 {

namespace {

using namespace util::status;

// Fatal is defined by exclusion: a code that is not one of these three stops processing, including
// codes this module does not know.
bool isFatal(HostStatusCode code) noexcept {
    return code != RAVO_OK && code != RAVO_GLOBAL_PRUEF_FEHLER && code != RAVO_GLOBAL_HINWEISE;
}

// The host's progress reporter for the context, or null when the host offers none.
std::unique_ptr<plugin2::iface::IProgressReporter> createProgressReporter(const ProcessingContext& context) {
    // The reporter belongs to the caller through the unique_ptr. A null result of the factory
    // becomes an empty pointer, which the loop treats like a missing factory.
    const plugin2::iface::FactoryFunc factory = getFactoryFuncById(plugin2::iface::FACTORY_PROGRESS);
    if (!factory) return nullptr;
    return std::unique_ptr<plugin2::iface::IProgressReporter>(
        static_cast<plugin2::iface::IProgressReporter*>(factory(context.getHostContext())));
}

}  // namespace

// ---------------------------------------------------------------------------

HostStatusCode combineResults(HostStatusCode accumulated, HostStatusCode next) noexcept {
    // Must come before the switch, whose default branch relies on having just the "errors found"
    // code left.
    if (isFatal(accumulated)) return accumulated;
    switch (accumulated) {
        case RAVO_OK: return next;
        // Hints followed by success stay hints; hints followed by 610001002 become 610001002, and
        // a later hint cannot lower that again.
        case RAVO_GLOBAL_HINWEISE: return next == RAVO_OK ? accumulated : next;
        default:  // RAVO_GLOBAL_PRUEF_FEHLER
            return next == RAVO_OK || next == RAVO_GLOBAL_HINWEISE ? accumulated : next;
    }
}

bool continueProcessing(HostStatusCode code) noexcept { return !isFatal(code); }

// ---------------------------------------------------------------------------

ProcessingContext::ProcessingContext(plugin2::iface::IHostContext* hostContext,
                                     plugin2::iface::ITaxNumberService* taxNumberService) noexcept
    : hostContext_(hostContext), taxNumberService_(taxNumberService) {}

plugin2::iface::IHostContext* ProcessingContext::getHostContext() const noexcept { return hostContext_; }

plugin2::iface::ITaxNumberService* ProcessingContext::getTaxNumberService() const noexcept { return taxNumberService_; }

// ---------------------------------------------------------------------------

IProcessingStep::~IProcessingStep() = default;
INutzdatenProcessingStep::~INutzdatenProcessingStep() = default;
IErklProcessingStep::~IErklProcessingStep() = default;

std::string runtimeTypeName(const std::type_info& type) {
    int status = 0;
    // With a null output buffer the function allocates the result with malloc, so it has to be
    // released with std::free and not with delete.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // On failure the raw name from type_info is returned, which will not match a
    // namespace-qualified name, so the step then counts as a different type.
    if (status != 0 || demangled == nullptr) {
        std::free(demangled);
        return type.name();
    }
    std::string name(demangled);
    std::free(demangled);
    return name;
}

// These instantiations pair with the extern template declarations in the header; a new step
// interface used the same way needs a line in both places, or linking fails.
template class Composite<IProcessingStep>;
template class Composite<INutzdatenProcessingStep>;
template class Composite<IErklProcessingStep>;

// ---------------------------------------------------------------------------

ProcessingSteps::ProcessingSteps(std::string name) : Composite(std::move(name)) {}
ProcessingSteps::~ProcessingSteps() = default;

HostStatusCode ProcessingSteps::run(plugin2::iface::IRequest& request, ProcessingContext& context,
                                    plugin2::iface::IErrorCollector& collector) {
    return runSteps(true, request, context, collector);
}

NutzdatenProcessingSteps::NutzdatenProcessingSteps(std::string name) : Composite(std::move(name)) {}
NutzdatenProcessingSteps::~NutzdatenProcessingSteps() = default;

HostStatusCode NutzdatenProcessingSteps::run(plugin2::iface::IProcessingObject* processing, ZALDaten& block,
                                             ProcessingContext& context, plugin2::iface::IErrorCollector& collector) {
    // An unnamed composite can thus group block steps without adding its own begin and end lines
    // for every block of the loop.
    return runSteps(!getName().empty(), processing, block, context, collector);
}

ErklProcessingSteps::ErklProcessingSteps(std::string name) : Composite(std::move(name)) {}
ErklProcessingSteps::~ErklProcessingSteps() = default;

HostStatusCode ErklProcessingSteps::run(plugin2::iface::IProcessingObject* processing, ZALErklDaten& block,
                                        ProcessingContext& context, plugin2::iface::IErrorCollector& collector) {
    return runSteps(true, processing, block, context, collector);
}

// ---------------------------------------------------------------------------

ErklProcessingStepAdapter::ErklProcessingStepAdapter(std::unique_ptr<IErklProcessingStep> step)
    : step_(std::move(step)) {
    // Keeps the invariant that step_ is not null, on which run and countStepsOfType rely without
    // testing it.
    if (!step_) throw std::invalid_argument("Ein Verarbeitungsschritt darf nicht leer sein");
}

ErklProcessingStepAdapter::~ErklProcessingStepAdapter() = default;

HostStatusCode ErklProcessingStepAdapter::run(plugin2::iface::IProcessingObject* processing, ZALDaten& block,
                                              ProcessingContext& context, plugin2::iface::IErrorCollector& collector) {
    // The pointer form of dynamic_cast yields null for another block type, where the reference
    // form would throw std::bad_cast.
    auto* erkl = dynamic_cast<ZALErklDaten*>(&block);
    if (!erkl) {
        util::writeLog(util::loglevel::kError,
                       "Inkonsistenter Zustand: Es liegen keine Erklaerungssteuerdaten zur Validierung vor");
        // This code is fatal when folded, so the enclosing composite runs no further steps.
        return RAVO_GLOBAL_ILLEGAL_STATE;
    }
    return step_->run(processing, *erkl, context, collector);
}

std::uint32_t ErklProcessingStepAdapter::countStepsOfType(const std::string& typeName) const {
    // Unlike a composite, the adapter counts itself: asked for its own type name with a leaf of
    // another type inside, it gives 1 + 0 = 1.
    return (isStepOfType(*this, typeName) ? 1U : 0U) + step_->countStepsOfType(typeName);
}

// ---------------------------------------------------------------------------

LoopNutzdaten::LoopNutzdaten(std::unique_ptr<INutzdatenProcessingStep> step) : step_(std::move(step)) {
    if (!step_) throw std::invalid_argument("Ein Verarbeitungsschritt darf nicht leer sein");
}

LoopNutzdaten::~LoopNutzdaten() = default;

HostStatusCode LoopNutzdaten::run(plugin2::iface::IRequest& request, ProcessingContext& context,
                                  plugin2::iface::IErrorCollector& collector) {
    // A null pointer from getNutzdaten also casts to null and takes the same error branch as a
    // foreign list type.
    auto* liste = dynamic_cast<ZALNutzdatenListe*>(request.getNutzdaten());
    if (!liste) {
        util::writeLog(util::loglevel::kError,
                       "Inkonsistenter Zustand: Nutzdaten liegen nicht im erwarteten Format vor");
        return RAVO_GLOBAL_ILLEGAL_STATE;
    }
    plugin2::iface::IProcessingObject* processing = request.getProcessingObject();
    // The size is read once, so blocks that a step appends during the loop are not visited, and
    // the progress total stays constant.
    const std::uint64_t count = liste->size();
    const auto total = static_cast<std::int64_t>(count);

    const std::unique_ptr<plugin2::iface::IProgressReporter> progress = createProgressReporter(context);

    HostStatusCode accumulated = RAVO_OK;
    for (std::uint64_t i = 0; i < count; ++i) {
        // Reported before the block runs, so the figure is the number of finished blocks: for
        // three blocks 0, 1 and 2 of 3, then 3 of 3 after the loop.
        if (progress) progress->report(kProgressStage, static_cast<std::int64_t>(i), total);
        // Codes of different blocks fold like those of steps: hints, errors, hints over three
        // blocks give 610001002, and all three blocks are run.
        accumulated = combineResults(accumulated, step_->run(processing, *liste->at(i), context, collector));
        if (!continueProcessing(accumulated)) break;
    }
    // Also reached after an early stop, so the host sees the stage completed even when blocks were
    // skipped; an empty list reports 0 of 0. An exception from a step bypasses it.
    if (progress) progress->report(kProgressStage, total, total);
    return accumulated;
}

std::uint32_t LoopNutzdaten::countStepsOfType(const std::string& typeName) const {
    return (isStepOfType(*this, typeName) ? 1U : 0U) + step_->countStepsOfType(typeName);
}

}  // namespace ravo::zal2
