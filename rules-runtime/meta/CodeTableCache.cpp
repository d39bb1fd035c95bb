/*
 * Builds lookup tables from packed records: each record is decompressed to CSV text, split into
 * columns and stored under its name. All of this happens in the constructor, so damaged data shows
 * up there and not at a later lookup. No method adds or drops tables afterwards, and lookups hand
 * out references into the cache, which must therefore outlive their use.
 */
#include "rules-runtime/meta/CodeTableCache.h"

#include "rules-runtime/values/TextHelpers.h"

#include <zlib.h>

#include <stdexcept>

namespace kavrelrules_54_0 {

namespace {

std::string unpack(const GeneratedTableRecord& record) {
    std::string text(record.unpackedSize, '\0');
    // On entry the length is the room in the buffer, on return the number of bytes written. Data
    // that unpacks to less than the declared size still gives Z_OK, so the length is compared as
    // well.
    uLongf length = static_cast<uLongf>(record.unpackedSize);
    Bytef* target = text.empty() ? nullptr : reinterpret_cast<Bytef*>(&text[0]);
    // Gives zlib a valid address when the declared size is 0.
    Bytef dummy = 0;
    const int rc =
        uncompress(target != nullptr ? target : &dummy, &length, record.data, static_cast<uLong>(record.packedSize));
    if (rc != Z_OK || length != static_cast<uLongf>(record.unpackedSize)) {
        throw std::runtime_error(std::to_string(rc) + " != Z_OK || " + std::to_string(length) +
                                 " != static_cast<uLongf>(" + std::to_string(record.unpackedSize) + ")");
    }
    return text;
}

// Reads the line that begins at pos (without its line feed) and moves pos past it.
std::string nextLine(const std::string& text, std::string::size_type& pos) {
    const std::string::size_type end = text.find('\n', pos);
    std::string line;
    if (end == std::string::npos) {
        line = text.substr(pos);
        pos = text.size();
    } else {
        line = text.substr(pos, end - pos);
        // After a final line feed pos equals the text size, so the caller's loop ends without
        // reading an extra empty line.
        pos = end + 1;
    }
    return line;
}

}  // namespace

CodeTable parseCodeTableCsv(const std::string& tableName, const std::string& text) {
    std::string::size_type pos = 0;
    std::vector<std::string> names;
    splitAtChar(nextLine(text, pos), ';', names);
    for (std::string& name : names) {
        name = trimBlanks(name);
    }
    CodeTable table;
    // Creates the columns up front, so a text with only a header still yields every column, each
    // empty.
    for (const std::string& name : names) {
        table[name];
    }
    while (pos < text.size()) {
        const std::string line = nextLine(text, pos);
        if (line.empty()) {
            continue;
        }
        std::vector<std::string> fields;
        splitAtChar(line, ';', fields);
        // Tested before anything is appended: with distinct column names, entry i of every column
        // belongs to the same row.
        if (fields.size() != names.size()) {
            throw std::runtime_error("Erroneous csv-file " + tableName + " values " + line +
                                     " do not correspond to header size " + std::to_string(names.size()));
        }
        for (std::size_t i = 0; i < fields.size(); ++i) {
            table[names[i]].push_back(trimBlanks(fields[i]));
        }
    }
    return table;
}

ITableCache::ITableCache(const GeneratedTableRecord* records) {
    if (records == nullptr) {
        return;
    }
    // Only a null data pointer ends the walk, so the closing record needs no name.
    for (const GeneratedTableRecord* record = records; record->data != nullptr; ++record) {
        if (record->name == nullptr) {
            throw std::runtime_error("Code table record without a name");
        }
        const std::string name(record->name);
        // A name that occurs twice keeps its first table.
        tables_.emplace(name, parseCodeTableCsv(name, unpack(*record)));
    }
}

const CodeTable& ITableCache::getTable(const std::string& name) const { return tables_.at(name); }

}  // namespace kavrelrules_54_0
