// The declarations of the whole-check benchmarks as files, and the bare SAX
// parse of a file as a whole process, for bench/check_bench_processes.sh:
//   check_shapes write SHAPE FILE   writes the shape's declaration (CheckDeclarations.h)
//   check_shapes parse FILE         reads the file and parses it with Xerces-C under
//                                   the readers' settings, counting elements
// Exit status 0, or 2 with a message on stderr.

#include "CheckDeclarations.h"
#include "DeclarationCorpus.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    const std::string usage = "usage: check_shapes write SHAPE FILE | check_shapes parse FILE";
    if (argc == 4 && std::string(argv[1]) == "write") {
        const std::string xml = check_bench::declarationOf(argv[2]);
        if (xml.empty()) {
            std::cerr << "unknown shape '" << argv[2] << "'\n";
            return 2;
        }
        std::ofstream out(argv[3], std::ios::binary);
        out << xml;
        out.close();
        if (!out) {
            std::cerr << "cannot write " << argv[3] << "\n";
            return 2;
        }
        std::cout << argv[3] << ": " << xml.size() << " bytes\n";
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "parse") {
        std::ifstream in(argv[2], std::ios::binary);
        if (!in) {
            std::cerr << "cannot read " << argv[2] << "\n";
            return 2;
        }
        std::ostringstream text;
        text << in.rdbuf();
        const std::uint64_t elements = bench_io::bareParse(text.str());
        std::cout << elements << " elements\n";
        return 0;
    }
    std::cerr << usage << "\n";
    return 2;
}
