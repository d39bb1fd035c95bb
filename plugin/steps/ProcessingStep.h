#pragma once

// The processing-step framework: a request is processed by a tree of steps,
// each returning a host status code. Composites fold the codes of their
// children into one (combineResults) and stop as soon as the folded code no
// longer allows going on (continueProcessing).
//
// Three step interfaces exist, one per level of data: the request
// (IProcessingStep), one data block (INutzdatenProcessingStep) and one
// declaration block (IErklProcessingStep). ErklProcessingStepAdapter carries a
// declaration-block step into a block composite, LoopNutzdaten runs a block
// step once for every block of the request's block list.
//
// Composites, adapters and the loop catch no exceptions: an exception of a
// step travels up to the caller of the tree.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "util/Logger.h"
#include "util/StatusCodes.h"

namespace ravo::plugin2::iface {
class IErrorCollector;
class IHostContext;
class IProcessingObject;
class IRequest;
class ITaxNumberService;
}  // namespace ravo::plugin2::iface

namespace ravo::zal2 {

class ZALDaten;
class ZALErklDaten;

using util::HostStatusCode;

// ---------------------------------------------------------------------------
// Status folding.

// Folds the next code into the accumulated one: 0 takes the next code;
// "hints only" (610001003) is kept against 0 and replaced by anything else;
// "errors found" (610001002) is kept against 0 and 610001003 and replaced by
// 610001002 or a fatal code; a fatal code (any other value) is never replaced.
[[nodiscard]] HostStatusCode combineResults(HostStatusCode accumulated, HostStatusCode next) noexcept;

// True exactly for 0, 610001002 and 610001003.
bool continueProcessing(HostStatusCode code) noexcept;

// ---------------------------------------------------------------------------
// What every step of one processing call receives: the host context (for the
// host factories) and the host's tax-number service. Neither is owned; both
// may be null.
class ProcessingContext {
public:
    ProcessingContext(plugin2::iface::IHostContext* hostContext,
                      plugin2::iface::ITaxNumberService* taxNumberService) noexcept;

    plugin2::iface::IHostContext* getHostContext() const noexcept;
    plugin2::iface::ITaxNumberService* getTaxNumberService() const noexcept;

private:
    plugin2::iface::IHostContext* hostContext_;
    plugin2::iface::ITaxNumberService* taxNumberService_;
};

// ---------------------------------------------------------------------------
// The step interfaces. Slot order: 0 destructor, 1 run, 2 countStepsOfType.
// The processing object is the request's (it may be null); request and
// collector are the host's objects of the processing call.

// A step over the whole request.
class IProcessingStep {
public:
    virtual ~IProcessingStep();
    [[nodiscard]] virtual HostStatusCode run(plugin2::iface::IRequest& request, ProcessingContext& context,
                                             plugin2::iface::IErrorCollector& collector) = 0;
    // How many steps of this (sub)tree have the run-time type name
    // (runtimeTypeName); a composite does not count itself.
    virtual std::uint32_t countStepsOfType(const std::string& typeName) const = 0;

protected:
    IProcessingStep() = default;
    IProcessingStep(const IProcessingStep&) = default;
    IProcessingStep& operator=(const IProcessingStep&) = default;
};

// A step over one data block.
class INutzdatenProcessingStep {
public:
    virtual ~INutzdatenProcessingStep();
    [[nodiscard]] virtual HostStatusCode run(plugin2::iface::IProcessingObject* processing, ZALDaten& block,
                                             ProcessingContext& context,
                                             plugin2::iface::IErrorCollector& collector) = 0;
    virtual std::uint32_t countStepsOfType(const std::string& typeName) const = 0;

protected:
    INutzdatenProcessingStep() = default;
    INutzdatenProcessingStep(const INutzdatenProcessingStep&) = default;
    INutzdatenProcessingStep& operator=(const INutzdatenProcessingStep&) = default;
};

// A step over one declaration block.
class IErklProcessingStep {
public:
    virtual ~IErklProcessingStep();
    [[nodiscard]] virtual HostStatusCode run(plugin2::iface::IProcessingObject* processing, ZALErklDaten& block,
                                             ProcessingContext& context,
                                             plugin2::iface::IErrorCollector& collector) = 0;
    virtual std::uint32_t countStepsOfType(const std::string& typeName) const = 0;

protected:
    IErklProcessingStep() = default;
    IErklProcessingStep(const IErklProcessingStep&) = default;
    IErklProcessingStep& operator=(const IErklProcessingStep&) = default;
};

// ---------------------------------------------------------------------------
// Run-time type names, against which countStepsOfType compares: the
// namespace-qualified class name, e.g. "ravo::zal2::LoopNutzdaten".
std::string runtimeTypeName(const std::type_info& type);

// Whether the object's dynamic type has the given run-time type name.
template <typename T>
bool isStepOfType(const T& step, const std::string& typeName) {
    return runtimeTypeName(typeid(step)) == typeName;
}

// The shared countStepsOfType of a leaf step: 1 when the step's own run-time
// type name equals the text, 0 otherwise. A leaf step derives from
// LeafProcessingStep, LeafNutzdatenProcessingStep or LeafErklProcessingStep
// and implements run.
template <typename I>
class ProcessingStepLeaf : public I {
public:
    std::uint32_t countStepsOfType(const std::string& typeName) const override {
        return isStepOfType(*this, typeName) ? 1U : 0U;
    }
};

using LeafProcessingStep = ProcessingStepLeaf<IProcessingStep>;
using LeafNutzdatenProcessingStep = ProcessingStepLeaf<INutzdatenProcessingStep>;
using LeafErklProcessingStep = ProcessingStepLeaf<IErklProcessingStep>;

// ---------------------------------------------------------------------------
// Composites.

// A named, ordered list of steps of interface I, each owned. Destroying the
// composite destroys its steps from first to last.
template <typename I>
class Composite : public I {
public:
    explicit Composite(std::string name) : name_(std::move(name)) {}
    ~Composite() override {
        for (auto& step : steps_) step.reset();
    }
    Composite(const Composite&) = delete;
    Composite& operator=(const Composite&) = delete;

    // Appends the step; the composite takes it over. A null step throws
    // std::invalid_argument.
    void addStep(std::unique_ptr<I> step) {
        if (!step) throw std::invalid_argument("Ein Verarbeitungsschritt darf nicht leer sein");
        steps_.push_back(std::move(step));
    }

    const std::string& getName() const noexcept { return name_; }
    std::size_t getStepCount() const noexcept { return steps_.size(); }

    // The sum over the children; the composite itself is not counted.
    std::uint32_t countStepsOfType(const std::string& typeName) const override {
        std::uint32_t count = 0;
        for (const auto& step : steps_) count += step->countStepsOfType(typeName);
        return count;
    }

protected:
    // Runs the children in order with the arguments, folding their codes and
    // stopping when the folded code does not allow going on. With
    // logBoundaries the begin and end lines are written at level 1.
    template <typename... Args>
    [[nodiscard]] HostStatusCode runSteps(bool logBoundaries, Args&&... args) {
        if (logBoundaries) util::writeLog(util::loglevel::kDetail, "Beginne Verarbeitung von " + name_);
        HostStatusCode accumulated = util::status::RAVO_OK;
        for (const auto& step : steps_) {
            accumulated = combineResults(accumulated, step->run(args...));
            if (!continueProcessing(accumulated)) break;
        }
        if (logBoundaries) util::writeLog(util::loglevel::kDetail, "Beende Verarbeitung von " + name_);
        return accumulated;
    }

private:
    std::string name_;
    std::vector<std::unique_ptr<I>> steps_;
};

extern template class Composite<IProcessingStep>;
extern template class Composite<INutzdatenProcessingStep>;
extern template class Composite<IErklProcessingStep>;

// Request-level composite; always writes its begin and end lines.
class ProcessingSteps : public Composite<IProcessingStep> {
public:
    explicit ProcessingSteps(std::string name);
    ~ProcessingSteps() override;
    [[nodiscard]] HostStatusCode run(plugin2::iface::IRequest& request, ProcessingContext& context,
                                     plugin2::iface::IErrorCollector& collector) override;
};

// Block-level composite; writes its begin and end lines only when its name is
// not empty.
class NutzdatenProcessingSteps : public Composite<INutzdatenProcessingStep> {
public:
    explicit NutzdatenProcessingSteps(std::string name);
    ~NutzdatenProcessingSteps() override;
    [[nodiscard]] HostStatusCode run(plugin2::iface::IProcessingObject* processing, ZALDaten& block,
                                     ProcessingContext& context, plugin2::iface::IErrorCollector& collector) override;
};

// Declaration-level composite; always writes its begin and end lines.
class ErklProcessingSteps : public Composite<IErklProcessingStep> {
public:
    explicit ErklProcessingSteps(std::string name);
    ~ErklProcessingSteps() override;
    [[nodiscard]] HostStatusCode run(plugin2::iface::IProcessingObject* processing, ZALErklDaten& block,
                                     ProcessingContext& context, plugin2::iface::IErrorCollector& collector) override;
};

// ---------------------------------------------------------------------------
// Adapters.

// Runs a declaration-block step on a data block. A block that is not a
// ZALErklDaten is logged at level 4 and gives 610001017.
class ErklProcessingStepAdapter : public INutzdatenProcessingStep {
public:
    // A null step throws std::invalid_argument.
    explicit ErklProcessingStepAdapter(std::unique_ptr<IErklProcessingStep> step);
    ~ErklProcessingStepAdapter() override;
    ErklProcessingStepAdapter(const ErklProcessingStepAdapter&) = delete;
    ErklProcessingStepAdapter& operator=(const ErklProcessingStepAdapter&) = delete;

    [[nodiscard]] HostStatusCode run(plugin2::iface::IProcessingObject* processing, ZALDaten& block,
                                     ProcessingContext& context, plugin2::iface::IErrorCollector& collector) override;
    // Its own match plus the inner step's count.
    std::uint32_t countStepsOfType(const std::string& typeName) const override;

private:
    std::unique_ptr<IErklProcessingStep> step_;
};

// Runs a block step once for every block of the request's block list, in
// order, folding the codes and reporting progress (stage 30) to the host.
// A block list that is not the module's gives 610001017.
class LoopNutzdaten : public IProcessingStep {
public:
    // Progress stage of the loop over data blocks.
    static constexpr std::int32_t kProgressStage = 30;

    // A null step throws std::invalid_argument.
    explicit LoopNutzdaten(std::unique_ptr<INutzdatenProcessingStep> step);
    ~LoopNutzdaten() override;
    LoopNutzdaten(const LoopNutzdaten&) = delete;
    LoopNutzdaten& operator=(const LoopNutzdaten&) = delete;

    [[nodiscard]] HostStatusCode run(plugin2::iface::IRequest& request, ProcessingContext& context,
                                     plugin2::iface::IErrorCollector& collector) override;
    // Its own match plus the inner step's count.
    std::uint32_t countStepsOfType(const std::string& typeName) const override;

private:
    std::unique_ptr<INutzdatenProcessingStep> step_;
};

}  // namespace ravo::zal2
