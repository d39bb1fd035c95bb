#pragma once

// The types of the rule tables: plain aggregates, usable in constexpr arrays,
// that describe every plausibility rule of a data type as data. A rule is one
// RuleDef row: its identity (name, rule number text, path, kind), the frame it
// runs in (iteration shape, instance mapping, reported field, message) and its
// condition, built from steps, tests and expression nodes that refer to each
// other by index. The generated tables of a data type fill one RuleSet; the
// rule interpreter of the runtime reads it. Run lists name the rules of each
// data part by name, and a sorted index finds a rule by name without
// allocating.
//
// The header includes nothing but <cstdint> and <cstddef> so that the large
// generated tables compile fast.

#include <cstddef>
#include <cstdint>

namespace kavrelrules_54_0::rules {

// A contiguous range of rows of another table: rows first .. first + count - 1.
struct Span {
    uint32_t first = 0;
    uint32_t count = 0;
};

// A read-only view of a constant table.
template <class T>
struct Table {
    const T* items = nullptr;
    size_t size = 0;

    constexpr const T& operator[](size_t i) const { return items[i]; }
    constexpr const T* begin() const { return items; }
    constexpr const T* end() const { return items + size; }
    // The rows that a Span of another row names.
    constexpr Table slice(Span s) const { return Table{items + s.first, s.count}; }
};

// Index values of field references and iteration bounds.
inline constexpr int32_t kIndexOfState = -1;    // the state's index at the same level
inline constexpr int32_t kNoInstance = -2;      // instance level: no sub-area instance
inline constexpr int32_t kValueListLevel = -6;  // a level that runs over a list of value texts
inline constexpr size_t kMaxFieldLevels = 3;    // further levels of a reference after the instance level

// One index level of a field reference: a single index (from == to) or a range.
struct LevelRange {
    int32_t from = 0;
    int32_t to = 0;
};

// A field reference as the rule's frame builds it before the loop: the field id
// (a field number or a header field name), the instance selector, the further
// levels in order and the builder flag.
struct FieldRefSpec {
    const char* name = nullptr;
    int32_t instance = kNoInstance;
    uint32_t levelCount = 0;
    LevelRange levels[kMaxFieldLevels] = {};
    bool flag = true;
};

// Operations of an expression node. A node's operands are nodes earlier in the
// same test; the interpreter evaluates a test's nodes in table order.
enum class ExprOp : uint8_t {
    ReadNumber,          // number of field reference `ref` at the state
    ReadString,          // text of field reference `ref` at the state
    ReadDate,            // date of field reference `ref` at the state
    SumOverRepetitions,  // sum over reference list `list` at the state
    Literal,             // the decimal literal `text`
    AssessmentYear,      // the data type's assessment year ("VZ") as a number
    YearOf,              // year of date node `a`
    MonthOf,             // month of date node `a`
    DayOf,               // day of date node `a`
    CurrentDate,         // the run's reference date
    ParticipantCount,    // number of instances of the multi-instance sub-areas
    Digits,              // digits of `ref` from code point `from` up to before `to`, as a number
    Add,                 // a + b
    Subtract,            // a - b
    Multiply,            // a * b
    Divide,              // a / b
    RoundUp,             // a rounded toward plus infinity to `places` decimals (rounding mode 3)
    RoundDown,           // a rounded toward minus infinity to `places` decimals (rounding mode 4)
    Max,                 // maximum of the number multiset made of expression list `list`
    Min,                 // minimum of the number multiset made of expression list `list`
};

inline constexpr uint32_t kNone = 0xFFFFFFFFu;

struct ExprNode {
    ExprOp op = ExprOp::Literal;
    uint32_t a = kNone;          // first operand node
    uint32_t b = kNone;          // second operand node
    uint32_t ref = kNone;        // field reference (reads, Digits)
    uint32_t list = kNone;       // reference list (sums) or expression list (Max, Min)
    const char* text = nullptr;  // literal text
    int32_t places = 0;          // decimal places of a rounding
    int32_t from = 0;            // first code point of Digits
    int32_t to = 0;              // end code point of Digits
};

// The kinds of test that a step makes; each yields a truth value.
enum class TestKind : uint8_t {
    AllPresent,  // presence tests over reference list `list`
    AnyPresent,
    NonePresent,
    PartlyPresent,
    CompareNumbers,  // `op` on number nodes lhs, rhs
    CompareDates,    // `op` on date nodes lhs, rhs
    CompareStrings,  // `op` on text nodes lhs, rhs
    CompareLiteral,  // `op` on text node lhs and the literal `text`
    InSet,           // value of `ref` is in literal set `set`
    NotInSet,        // value of `ref` is present and not in literal set `set`
    MatchesPattern,  // `op` (12: does not match) on text node lhs and the pattern `text`
    DataPartExists,  // data part `text` with `occurrence` and instance
    DataPartMissing,
    ApplicationCondition,  // the application condition named `text` for field `field` at the state
};

struct StepTest {
    TestKind kind = TestKind::AllPresent;
    int32_t op = 0;                // operator code of comparisons and patterns
    uint32_t list = kNone;         // reference list of presence tests
    uint32_t ref = kNone;          // field reference of set tests
    uint32_t set = kNone;          // literal set of set tests
    Span nodes = {};               // expression nodes, evaluated in order when the test is reached
    uint32_t lhs = kNone;          // left operand node
    uint32_t rhs = kNone;          // right operand node
    const char* text = nullptr;    // literal, pattern, data-part name or condition name
    const char* field = nullptr;   // field id of an application condition
    int32_t occurrence = 0;        // data-part tests
    int32_t instance = 0;          // data-part tests, unless taken from the state
    bool instanceOfState = false;  // data-part tests: the instance is the state's level-0 index
};

// A step holds when one of its tests holds; the tests are alternatives, tried
// in order, each at most once.
struct Step {
    Span tests = {};
};

// A group holds when all its steps hold, evaluated in order, stopping at the
// first that fails.
struct Group {
    Span steps = {};
};

// The common steps (an AND chain), then an OR of groups tried in order. A
// condition without groups holds when its common steps hold.
struct Condition {
    Span steps = {};
    Span groups = {};
};

// Iteration shapes of the rule frame.
enum class Shape : uint8_t {
    Single,           // the one state (-2, 1, 1)
    Rows,             // (-2, 1, 1) .. (-2, 1, N), N the run's row count capped at 99; restricted
    Participants,     // (1, 1, 1) .. (I, 1, 1), I the largest instance of the annexes
    ParticipantRows,  // (1, 1, 1) .. (I, 1, N); restricted
};

// One rule.
struct RuleDef {
    const char* name = nullptr;    // function name and last component of the path; "mvk_" + name times it
    const char* number = nullptr;  // rule number text of the findings
    const char* path = nullptr;    // rule path handed to beginRule
    int32_t kind = 0;              // Regelart: 0 error, 1 hint
    bool instanceMapping = false;  // the flag handed to beginRule
    Shape shape = Shape::Single;
    Span annexes = {};      // data-part names whose instances a participant shape walks
    bool usbCheck = false;  // checkUsbIndexFields before anything else; false ends the rule
    const char* reportedField = nullptr;
    const char* message = nullptr;
    Span refs = {};   // field references, built before the loop in this order
    Span lists = {};  // reference lists, built after the references in this order
    Condition condition = {};
    uint32_t hook = 0;  // 0, or 1 + index of the hand-written condition in RuleSet::hooks
    // A rule over rows or participants: rows of RuleSet::rowKeyItems, the
    // references of its keys (F[r], or F of the state's instance with a fixed
    // row). At a state where none of them holds a value (stored or
    // rejected), the condition is false and raises nothing, so the walk may
    // leave the state out. Empty: the rule visits every state.
    Span rowKeys = {};
    const char* sourceFile = nullptr;
    uint32_t sourceLine = 0;
};

// A named set of literal texts for the set tests.
struct LiteralSet {
    const char* name = nullptr;
    Span values = {};  // rows of RuleSet::setValues, in the order given
};

// One entry of a run list: the rule's name and its row in RuleSet::rules, or
// -1 for a rule that is listed but not built yet.
struct RunEntry {
    const char* name = nullptr;
    int32_t rule = -1;
};

// A run list: the error list (kind 0) or hint list (kind 1) of one run unit,
// a data part or, with dataPart null, the part-independent rules. The lists
// stand in the order of the units; a unit's error list comes before its hint
// list, and its all-rules list is its error list followed by its hint list.
struct RunList {
    const char* dataPart = nullptr;
    int32_t kind = 0;
    Span entries = {};
};

// A rule that a run list names but the rule table does not hold yet.
struct NotBuiltRule {
    const char* name = nullptr;
    const char* family = nullptr;
};

// Name index entry: the entries are sorted by name (byte order).
struct RuleIndexEntry {
    const char* name = nullptr;
    uint32_t rule = 0;
};

struct RuleSet {
    Table<RuleDef> rules = {};
    Table<FieldRefSpec> refs = {};
    Table<Span> refLists = {};          // rows of refListItems
    Table<uint32_t> refListItems = {};  // rows of refs
    Table<ExprNode> nodes = {};
    Table<Span> exprLists = {};          // rows of exprListItems
    Table<uint32_t> exprListItems = {};  // rows of nodes
    Table<StepTest> tests = {};
    Table<Step> steps = {};
    Table<Group> groups = {};
    Table<const char*> annexNames = {};
    Table<LiteralSet> literalSets = {};
    Table<const char*> setValues = {};
    Table<RunList> runLists = {};
    Table<RunEntry> runEntries = {};
    Table<RuleIndexEntry> byName = {};
    Table<NotBuiltRule> notBuilt = {};
    Table<const char*> hooks = {};     // names of the hand-written conditions
    Table<uint32_t> rowKeyItems = {};  // rows of refs (RuleDef::rowKeys)
};

// Byte-order comparison of two texts, usable in constant expressions.
constexpr int compareNames(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    const auto ca = static_cast<unsigned char>(*a);
    const auto cb = static_cast<unsigned char>(*b);
    return ca < cb ? -1 : (ca > cb ? 1 : 0);
}

// The rule of that name, or null.
constexpr const RuleDef* findRule(const RuleSet& set, const char* name) {
    size_t lo = 0;
    size_t hi = set.byName.size;
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        const int c = compareNames(set.byName[mid].name, name);
        if (c == 0) return &set.rules[set.byName[mid].rule];
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return nullptr;
}

// The literal set of that name, or null (the sets are few; a linear search).
constexpr const LiteralSet* findLiteralSet(const RuleSet& set, const char* name) {
    for (const LiteralSet& s : set.literalSets) {
        if (compareNames(s.name, name) == 0) return &s;
    }
    return nullptr;
}

}  // namespace kavrelrules_54_0::rules
