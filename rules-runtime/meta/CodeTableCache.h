#pragma once

// Named code tables shipped by the generated code of a data type as
// zlib-compressed CSV texts, unpacked and parsed once when the cache is built.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kavrelrules_54_0 {

// One generated table; an array of them ends with a record whose data is null.
struct GeneratedTableRecord {
    const char* name;            // zero-terminated
    std::uint32_t unpackedSize;  // size of the CSV text in bytes
    std::uint32_t packedSize;    // size of the packed data in bytes
    const unsigned char* data;   // zlib format; null ends the array
};

// Column name -> the column's entries in row order.
using CodeTable = std::map<std::string, std::vector<std::string>>;

class ITableCache {
public:
    // Builds every table of the array (null: no tables). std::runtime_error for
    // damaged packed data, a wrong size or a row with the wrong number of fields.
    explicit ITableCache(const GeneratedTableRecord* records);
    virtual ~ITableCache() = default;

    // The table of that name; std::out_of_range for an unknown name.
    const CodeTable& getTable(const std::string& name) const;

private:
    std::map<std::string, CodeTable> tables_;
};

// Parses a CSV text (";" separated, first line the column names, fields
// trimmed); the name is used in error messages.
CodeTable parseCodeTableCsv(const std::string& tableName, const std::string& text);

}  // namespace kavrelrules_54_0
