/*
 * Decides whether a UTF-8 text is built only from permitted code points and sequences. Both
 * constructors settle the ranges and the tree root first and then fill the ASCII table from the
 * ranges. The test works without tables only when there are neither ranges nor sequences;
 * otherwise it reads the text from left to right, trying a sequence first and a single code point
 * second.
 */
#include "rules-runtime/formats/LegalCharTester.h"

#include <algorithm>
#include <vector>

#include "rules-runtime/meta/CodePoints.h"

namespace kavrelrules_54_0 {

namespace {

// Lives until program end, so a tester built with a null root can keep pointing to it and root_
// can be dereferenced without a check.
const LegalSequenceNode& emptyTree() {
    static const LegalSequenceNode root;
    return root;
}

}  // namespace

LegalSequenceNode buildLegalSequenceTree(const std::set<std::string>& sequences) {
    LegalSequenceNode root;
    for (const std::string& sequence : sequences) {
        // The code points are collected before the tree is touched, so a text that turns out
        // malformed halfway leaves no partial branch behind.
        std::vector<std::uint32_t> codePoints;
        std::size_t pos = 0;
        bool wellFormed = !sequence.empty();
        while (wellFormed && pos < sequence.size()) {
            const DecodedCodePoint decoded = decodeNextCodePoint(sequence, pos);
            wellFormed = decoded.wellFormed;
            codePoints.push_back(decoded.codePoint);
        }
        if (!wellFormed) continue;
        LegalSequenceNode* node = &root;
        for (const std::uint32_t cp : codePoints) node = &node->children[cp];
        // Sequences with a common start share nodes: "ab" and "abc" give one branch a-b-c with the
        // mark on b and on c.
        node->endsSequence = true;
    }
    return root;
}

bool isInCodePointRanges(std::uint32_t codePoint, const LegalCodePointRanges& ranges) {
    // Needs ranges in ascending order without overlap, both ends inclusive. With 0x20-0x7E and
    // 0xA0-0xFF, code point 0x90 finds the second range as the first whose end is not below it,
    // and fails because 0xA0 is greater.
    const auto* it = std::lower_bound(ranges.first, ranges.second, codePoint,
                                      [](const GeneratedCodePointRange& r, std::uint32_t cp) { return r.last < cp; });
    return it != ranges.second && it->first <= codePoint;
}

LegalCharTester::LegalCharTester(LegalCodePointRanges ranges, const LegalSequenceNode* root, bool allowAll)
    : ranges_(ranges), root_(root != nullptr ? root : &emptyTree()), allowAll_(allowAll) {
    markAsciiInRanges();
}

LegalCharTester::LegalCharTester(const IMetaDataValidierung& metadata)
    : ranges_(metadata.getLegalCodePointRanges()),
      root_(nullptr),
      allowAll_(metadata.isLegalCharCheckDeactivated()),
      ownedTree_(std::make_unique<LegalSequenceNode>(buildLegalSequenceTree(metadata.getLegalSequences()))) {
    // Set here and not in the initializer list, because ownedTree_ is declared after root_ and is
    // therefore initialized later.
    root_ = ownedTree_.get();
    markAsciiInRanges();
}

void LegalCharTester::markAsciiInRanges() {
    for (std::uint32_t c = 0; c < asciiInRanges_.size(); ++c) asciiInRanges_[c] = isInCodePointRanges(c, ranges_);
}

LegalCharTester::~LegalCharTester() = default;

bool LegalCharTester::test(const std::string& value) const {
    if (ranges_.first == ranges_.second && root_->children.empty()) return testWithoutTables(value);
    return testWithTables(value);
}

bool LegalCharTester::testWithoutTables(const std::string& value) const {
    if (allowAll_) return true;
    std::size_t pos = 0;
    while (pos < value.size()) {
        const DecodedCodePoint decoded = decodeNextCodePoint(value, pos);
        // Without tables, a well-formed code point passes up to 0xFFFF; 0x10000 and above need
        // allowAll_.
        if (!decoded.wellFormed || decoded.codePoint >= 0x10000u) return false;
    }
    return true;
}

bool LegalCharTester::testWithTables(const std::string& value) const {
    const bool eachAsciiInRanges = std::all_of(value.begin(), value.end(), [this](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x80 && asciiInRanges_[byte];
    });
    if (eachAsciiInRanges) return true;
    std::size_t p = 0;
    while (p < value.size()) {
        // The longest walk through the tree of permitted sequences.
        const LegalSequenceNode* node = root_;
        std::size_t walked = p;
        while (!node->children.empty() && walked < value.size()) {
            std::size_t next = walked;
            const DecodedCodePoint decoded = decodeNextCodePoint(value, next);
            // Rejecting at once is correct even if a shorter sequence has already matched, since
            // malformed bytes can never be passed over later.
            if (!decoded.wellFormed) return false;
            const auto child = node->children.find(decoded.codePoint);
            if (child == node->children.end()) break;
            node = &child->second;
            walked = next;
        }
        // A matched sequence is consumed whole, so its code points need not lie in the ranges
        // themselves.
        if (node != root_ && node->endsSequence) {
            p = walked;
            continue;
        }
        // Otherwise the single code point where this round started.
        const DecodedCodePoint decoded = decodeNextCodePoint(value, p);
        if (!decoded.wellFormed || !isInCodePointRanges(decoded.codePoint, ranges_)) return false;
    }
    return true;
}

}  // namespace kavrelrules_54_0
