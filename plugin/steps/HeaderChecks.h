#pragma once

// Checks of the header data of a declaration block: the record version, the
// copyright text and the return-transmission elements. CheckVorsatz runs the
// fixed list of the "Allgemeiner Vorsatz-Check"; the small checks test one
// header text each through a getter of ZALErklDaten.

#include <cstdint>
#include <string>
#include <vector>

#include "plugin/steps/ProcessingStep.h"

namespace ravo::zal2 {

// A getter of one header text.
using ErklTextGetter = const std::string& (ZALErklDaten::*)() const;

// ---------------------------------------------------------------------------
// Length relations of CheckSize: the test is "length, relation, limit".
enum Relation : std::uint32_t {
    RelationKleiner = 0,         // length <  limit
    RelationKleinerGleich = 1,   // length <= limit
    RelationGleich = 2,          // length == limit
    RelationGroesserGleich = 3,  // length >= limit
    RelationGroesser = 4,        // length >  limit
    RelationUngleich = 5,        // length != limit
};

// Whether the relation holds; any other code throws std::runtime_error
// "Ungueltige Relation".
bool relationHolds(std::uint64_t length, Relation relation, std::uint64_t limit);
// "kleiner als", "kleiner als oder gleich", "gleich", "groesser als oder
// gleich", "groesser als", "ungleich"; any other code throws as above.
std::string relationText(Relation relation);

// ---------------------------------------------------------------------------
// The header text, trimmed, must not be empty. On failure: log, the finding
// id for the block's ticket, 610001002.
template <typename Getter>
class CheckNotEmpty : public LeafErklProcessingStep {
public:
    CheckNotEmpty(std::string elementName, Getter getter, std::uint32_t findingId);
    [[nodiscard]] HostStatusCode run(plugin2::iface::IProcessingObject* processing, ZALErklDaten& block,
                                     ProcessingContext& context, plugin2::iface::IErrorCollector& collector) override;

private:
    std::string elementName_;
    Getter getter_;
    std::uint32_t resultStatus_;
    std::uint32_t findingId_;
};

// The header text, trimmed, must be one of the permitted values, given as one
// text separated at each ",", ":" and ";". On failure: log, the finding id,
// 610001002.
template <typename Getter>
class CheckErklContent : public LeafErklProcessingStep {
public:
    CheckErklContent(std::string elementName, Getter getter, const std::string& permittedValues,
                     std::uint32_t findingId);
    [[nodiscard]] HostStatusCode run(plugin2::iface::IProcessingObject* processing, ZALErklDaten& block,
                                     ProcessingContext& context, plugin2::iface::IErrorCollector& collector) override;

    const std::vector<std::string>& getPermittedValues() const noexcept { return permittedValues_; }

private:
    std::string elementName_;
    Getter getter_;
    std::vector<std::string> permittedValues_;
    std::uint32_t findingId_;
    std::uint32_t resultStatus_;
};

// The length of the header text in code points (not trimmed) must satisfy
// the relation to the limit. On failure: log, the finding id, 610001002.
template <typename Getter>
class CheckSize : public LeafErklProcessingStep {
public:
    CheckSize(std::string elementName, Getter getter, Relation relation, std::uint64_t limit, std::uint32_t findingId);
    // An invalid relation throws std::runtime_error "Ungueltige Relation".
    [[nodiscard]] HostStatusCode run(plugin2::iface::IProcessingObject* processing, ZALErklDaten& block,
                                     ProcessingContext& context, plugin2::iface::IErrorCollector& collector) override;

private:
    std::string elementName_;
    Getter getter_;
    std::uint32_t relation_;
    std::uint64_t limit_;
    std::uint32_t resultStatus_;
    std::uint32_t findingId_;
};

extern template class CheckNotEmpty<ErklTextGetter>;
extern template class CheckErklContent<ErklTextGetter>;
extern template class CheckSize<ErklTextGetter>;

// The header text (not trimmed) must hold permitted characters only; tab,
// line feed and carriage return count as permitted when allowControls is set.
// On failure: log, a detailed finding "ZeichenNichtImZeichensatz", 610001002.
class CheckSteuerungszeichen : public LeafErklProcessingStep {
public:
    CheckSteuerungszeichen(ErklTextGetter getter, std::string elementName, bool allowControls);
    [[nodiscard]] HostStatusCode run(plugin2::iface::IProcessingObject* processing, ZALErklDaten& block,
                                     ProcessingContext& context, plugin2::iface::IErrorCollector& collector) override;

private:
    ErklTextGetter getter_;
    std::string elementName_;
    bool allowControls_;
};

// ---------------------------------------------------------------------------
// The header checks of a declaration block, run with the framework's fold;
// findings let the later checks run.
class CheckVorsatz : public INutzdatenProcessingStep {
public:
    // The name of the inner composite.
    static constexpr char kName[] = "Allgemeiner Vorsatz-Check";

    CheckVorsatz();
    ~CheckVorsatz() override;
    CheckVorsatz(const CheckVorsatz&) = delete;
    CheckVorsatz& operator=(const CheckVorsatz&) = delete;

    // 610001032 for a block that is not a declaration block; else the folded
    // status of the inner checks.
    [[nodiscard]] HostStatusCode run(plugin2::iface::IProcessingObject* processing, ZALDaten& block,
                                     ProcessingContext& context, plugin2::iface::IErrorCollector& collector) override;
    // Its own match plus the inner checks' count.
    std::uint32_t countStepsOfType(const std::string& typeName) const override;

    const ErklProcessingSteps& getSteps() const noexcept { return steps_; }

private:
    ErklProcessingSteps steps_;
};

}  // namespace ravo::zal2
