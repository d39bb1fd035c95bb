// embed_compressed: a build step that compresses files with zlib and writes a
// C++ source holding them as four parallel tables: the compressed bytes, the
// names, the compressed sizes and the inflated sizes, each ending with a null
// entry. The sizes come from the compression itself, never from the source.
//
// Usage: embed_compressed OUTPUT HEADER NAMESPACE PREFIX NAME=FILE...
// writes OUTPUT, which includes HEADER and defines, in NAMESPACE,
//   const std::uint8_t* const PREFIXData[];
//   const char* const PREFIXNames[];
//   const std::uint32_t PREFIXCompressedSizes[];
//   const std::uint32_t PREFIXInflatedSizes[];
// Exit status 0 on success, 1 with a message on stderr otherwise.

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Input {
    std::string name;
    std::string path;
    std::vector<unsigned char> inflated;
    std::vector<unsigned char> compressed;
};

std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<unsigned char> compress(const std::vector<unsigned char>& bytes, const std::string& path) {
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) throw std::runtime_error(path + " is too large");
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<unsigned char> out(size);
    if (compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION) != Z_OK) {
        throw std::runtime_error("cannot compress " + path);
    }
    out.resize(size);
    return out;
}

// A C++ string literal of a name (printable ASCII only, escaped quotes).
std::string literal(const std::string& name) {
    std::string out = "\"";
    for (const char c : name) {
        if (c < 0x20 || c > 0x7e) throw std::runtime_error("name \"" + name + "\" is not printable ASCII");
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string generate(const std::vector<Input>& inputs, const std::string& header, const std::string& ns,
                     const std::string& prefix) {
    std::ostringstream out;
    out << "// Generated at build time by embed_compressed; do not edit.\n";
    out << "#include \"" << header << "\"\n\n#include <cstdint>\n\n";
    out << "namespace " << ns << " {\n\nnamespace {\n";
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        out << "\n// " << inputs[i].name << "\nconst std::uint8_t kBytes" << i << "[] = {";
        const auto& bytes = inputs[i].compressed;
        for (std::size_t j = 0; j < bytes.size(); ++j) {
            out << (j % 16 == 0 ? "\n    " : " ");
            char hex[8];
            std::snprintf(hex, sizeof(hex), "0x%02x,", bytes[j]);
            out << hex;
        }
        out << "\n};\n";
    }
    out << "\n}  // namespace\n\n";
    out << "const std::uint8_t* const " << prefix << "Data[] = {";
    for (std::size_t i = 0; i < inputs.size(); ++i) out << "kBytes" << i << ", ";
    out << "nullptr};\n";
    out << "const char* const " << prefix << "Names[] = {";
    for (const auto& input : inputs) out << literal(input.name) << ", ";
    out << "nullptr};\n";
    out << "const std::uint32_t " << prefix << "CompressedSizes[] = {";
    for (const auto& input : inputs) out << input.compressed.size() << "u, ";
    out << "0u};\n";
    out << "const std::uint32_t " << prefix << "InflatedSizes[] = {";
    for (const auto& input : inputs) out << input.inflated.size() << "u, ";
    out << "0u};\n\n}  // namespace " << ns << "\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::cerr << "usage: embed_compressed OUTPUT HEADER NAMESPACE PREFIX NAME=FILE...\n";
        return 1;
    }
    try {
        std::vector<Input> inputs;
        for (int i = 5; i < argc; ++i) {
            const std::string arg = argv[i];
            const auto eq = arg.find('=');
            if (eq == std::string::npos || eq == 0 || eq + 1 == arg.size()) {
                throw std::runtime_error("expected NAME=FILE, got \"" + arg + "\"");
            }
            Input input{arg.substr(0, eq), arg.substr(eq + 1), {}, {}};
            input.inflated = readFile(input.path);
            input.compressed = compress(input.inflated, input.path);
            inputs.push_back(std::move(input));
        }
        const std::string text = generate(inputs, argv[2], argv[3], argv[4]);
        std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "embed_compressed: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
