// Writes seeds of the whole-path fuzzing target from the rule case files:
// for each file, the declaration of its first case and of its last one, in
// the full form, as the case runner builds them. Built and run by
// scripts/gen-whole-fuzz-seeds.sh.
//
//   rule_case_seeds CASES_DIR OUT_DIR

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "rules-generated/tests/RuleCaseFiles.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: rule_case_seeds CASES_DIR OUT_DIR\n";
        return 2;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        if (entry.path().extension() == ".cases") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::size_t written = 0;
    for (const auto& path : files) {
        const rule_cases::CaseFile file = rule_cases::readCaseFile(path.string());
        const std::size_t last = file.cases.size() - 1;
        for (const std::size_t k : {std::size_t{0}, last}) {
            if (k == last && last == 0) break;
            const std::string name = path.stem().string() + (k == 0 ? "-first.xml" : "-last.xml");
            std::ofstream out(std::filesystem::path(argv[2]) / name, std::ios::binary);
            out << rule_cases::declarationXml(file.fieldsOf(file.cases[k]), "EUER-2016-0001");
            if (!out) {
                std::cerr << "rule_case_seeds: cannot write " << name << "\n";
                return 1;
            }
            ++written;
        }
    }
    std::cout << "rule_case_seeds: " << written << " declarations\n";
    return 0;
}
