#pragma once

// Shared pieces of the service tests: files of the source tree, the
// inflation of an embedded schema as a host does it, and services held the
// way the host holds them.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "ravo/plugin2/iface/ISchemaResolverService.h"

namespace service_test {

// A file of the source tree, byte for byte.
inline std::string readSourceFile(const std::string& relative) {
    const char* root = std::getenv("RAVO_TEST_DATA");
    const std::string path = std::string(root ? root : ".") + "/" + relative;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("test data missing: " + path);
    std::ostringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

// Inflates a zlib stream that must end exactly after compressedSize bytes
// and yield exactly inflatedSize bytes; fails the test otherwise.
inline std::string inflateExactly(const std::uint8_t* data, std::uint64_t compressedSize, std::uint64_t inflatedSize) {
    std::string out(inflatedSize + 1, '\0');  // one byte more shows a longer stream
    z_stream stream{};
    EXPECT_EQ(inflateInit(&stream), Z_OK);
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(compressedSize);
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&stream, Z_FINISH);
    EXPECT_EQ(rc, Z_STREAM_END);
    EXPECT_EQ(stream.avail_in, 0u) << "the stream is shorter than its compressed size";
    EXPECT_EQ(stream.total_out, inflatedSize);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return out;
}

// The text of a schema the resolver hands out, inflated; fails the test when
// the resolver does not know the name.
inline std::string resolvedSchemaText(const ravo::plugin2::iface::ISchemaResolverService& resolver,
                                      const std::string& name) {
    const std::uint8_t* data = nullptr;
    std::uint64_t inflated = 0, compressed = 0;
    if (!resolver.resolveSchema(name, data, inflated, compressed)) {
        ADD_FAILURE() << "schema " << name << " not resolved";
        return {};
    }
    return inflateExactly(data, compressed, inflated);
}

template <typename Service>
using HeldService = std::unique_ptr<Service>;

}  // namespace service_test
