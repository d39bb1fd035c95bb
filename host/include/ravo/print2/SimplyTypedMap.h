#pragma once

// A flat store of print variables: each name holds a text, a signed or an
// unsigned 32-bit number. Fixations receive two of them (their class
// variables, read only, and the export variables they write); components
// keep their configuration in one. Setting a name that exists replaces its
// value and its kind. Reading a number as text gives its decimal form;
// reading a text as a number succeeds only for a whole decimal number.

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "ravo/print2/BaseObject.h"

namespace ravo::print2 {

// A variable's name together with its key (SimplyTypedMap::keyOf), reckoned once when the name is made:
// a caller that sets or reads the same names at every field keeps them as such names, and the stores
// take the key given instead of hashing the name at each call.
class VariableName {
public:
    explicit VariableName(std::string name);

    [[nodiscard]] const std::string& text() const { return text_; }
    [[nodiscard]] std::uint32_t key() const { return key_; }

private:
    std::string text_;
    std::uint32_t key_;
};

class SimplyTypedMap : public BaseObject {
public:
    using Value = std::variant<std::string, std::int32_t, std::uint32_t>;

    [[nodiscard]] bool getStringVariable(const std::string& name, std::string& value) const;
    void setStringVariable(const std::string& name, const std::string& value);
    [[nodiscard]] bool isDefined(const std::string& name) const;
    [[nodiscard]] bool getIntVariable(const std::string& name, std::int32_t& value) const;
    void setIntVariable(const std::string& name, std::int32_t value);
    [[nodiscard]] bool getUnsignedVariable(const std::string& name, std::uint32_t& value) const;
    void setUnsignedVariable(const std::string& name, std::uint32_t value);
    bool removeVariable(const std::string& name);
    // The same with the name's key carried by the name.
    [[nodiscard]] bool getStringVariable(const VariableName& name, std::string& value) const;
    void setStringVariable(const VariableName& name, const std::string& value);
    [[nodiscard]] bool isDefined(const VariableName& name) const;
    [[nodiscard]] bool getIntVariable(const VariableName& name, std::int32_t& value) const;
    void setIntVariable(const VariableName& name, std::int32_t value);
    [[nodiscard]] bool getUnsignedVariable(const VariableName& name, std::uint32_t& value) const;
    void setUnsignedVariable(const VariableName& name, std::uint32_t value);

    [[nodiscard]] std::vector<std::string> getNames() const;
    [[nodiscard]] std::size_t size() const { return used_; }
    // Forgets every name but keeps the room of the names and texts held, for the next ones set.
    void clear();
    [[nodiscard]] const Value* find(const std::string& name) const;
    // The same with the name's key (keyOf) given: a caller that looks one name up in several stores
    // reckons it once, and a store that cannot hold the name answers at once.
    [[nodiscard]] const Value* find(const std::string& name, std::uint32_t key) const;
    // A 32-bit hash of the name (its length, its first, last and middle bytes).
    [[nodiscard]] static std::uint32_t keyOf(const std::string& name);

    void dump(std::ostream& out) const override;

    // Conversions shared with the variable stores of the print state.
    static std::string toText(const Value& value);
    static bool toInt(const Value& value, std::int32_t& out);
    static bool toUnsigned(const Value& value, std::uint32_t& out);

private:
    friend class FormatStateVariables;

    // Defined (inline) where the stores are, for their own use and the print state's.
    // The value of the name, a new entry when it is not held yet.
    [[nodiscard]] inline Value& slot(const std::string& name);
    [[nodiscard]] inline Value& slot(const std::string& name, std::uint32_t key);
    [[nodiscard]] inline std::size_t indexOf(const std::string& name, std::uint32_t key) const;
    // find(name): the read noted for a watch, then the search.
    [[nodiscard]] inline const Value* findWatched(const std::string& name) const;
    [[nodiscard]] inline const Value* findWatched(const std::string& name, std::uint32_t key) const;
    [[nodiscard]] bool mayHold(std::uint32_t key) const { return (signs_[key >> 31U] >> (key >> 25U & 63U) & 1U) != 0; }
    // slot's way for a name not held where no room of a clear can simply be taken.
    Value& append(const std::string& name, std::uint32_t key);
    void rebuildIndex();
    void addToIndex(std::size_t at);

    // The values in the order they were first set, the first used_ of them held. The entries past used_
    // are room left by a clear: setting a name takes the next one.
    std::vector<std::pair<std::string, Value>> values_;
    // Beside each value its name's key, so that a search compares four bytes a name and the whole name
    // only where the key matches; the keys are kept a multiple of four long, to be compared four at a time.
    std::vector<std::uint32_t> keys_;
    std::size_t used_ = 0;
    // A store of 32 names or more keeps an index of its entries by key: open addressing, each
    // slot the entry's place plus one (0 free), a power of two at least twice the names long.
    std::vector<std::uint32_t> index_;
    // One bit for each key ever set here, by its top seven bits: a name whose bit is missing is not here.
    std::uint64_t signs_[2] = {0, 0};
};

}  // namespace ravo::print2
