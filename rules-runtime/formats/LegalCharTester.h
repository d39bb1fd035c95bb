#pragma once

// The test whether a value consists of the characters the data type permits:
// code points in the permitted ranges, optionally completed by permitted
// multi-character sequences (a tree of code points). Values are UTF-8; a
// sequence that is not well-formed UTF-8 is never a permitted character.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "rules-runtime/meta/IMetaDataValidierung.h"

namespace kavrelrules_54_0 {

// One node of the tree of permitted sequences. The root stands for the empty
// sequence and never ends one.
struct LegalSequenceNode {
    std::map<std::uint32_t, LegalSequenceNode> children;
    bool endsSequence = false;
};

// The tree of the given sequences, each read as UTF-8 code points. A text that
// is empty or not well-formed UTF-8 adds nothing.
LegalSequenceNode buildLegalSequenceTree(const std::set<std::string>& sequences);

// The code point lies in one of the ranges (binary search).
bool isInCodePointRanges(std::uint32_t codePoint, const LegalCodePointRanges& ranges);

class LegalCharTester {
public:
    // Neither the ranges nor the tree are copied; both must outlive the
    // tester. A null root counts as an empty tree. allowAll only matters when
    // there are neither ranges nor sequences: then every value passes.
    LegalCharTester(LegalCodePointRanges ranges, const LegalSequenceNode* root, bool allowAll);
    // From the data type's validation metadata: its ranges, a tree built from
    // its permitted sequences (owned by the tester) and its switch that
    // deactivates the check.
    explicit LegalCharTester(const IMetaDataValidierung& metadata);
    virtual ~LegalCharTester();

    LegalCharTester(const LegalCharTester&) = delete;
    LegalCharTester& operator=(const LegalCharTester&) = delete;

    // True when the value consists of permitted characters; the empty value
    // always passes.
    bool test(const std::string& value) const;

private:
    bool testWithoutTables(const std::string& value) const;
    bool testWithTables(const std::string& value) const;

    void markAsciiInRanges();

    LegalCodePointRanges ranges_;
    const LegalSequenceNode* root_;
    bool allowAll_;
    std::unique_ptr<LegalSequenceNode> ownedTree_;
    // Per ASCII byte: the code point lies in the ranges. A text made only of
    // such bytes is permitted whatever sequences the tree holds, since every
    // character of it passes on its own.
    std::array<bool, 128> asciiInRanges_{};
};

}  // namespace kavrelrules_54_0
