// Replays the inputs that once failed a fuzzing target: every file of the
// folder given as the one argument, in name order, through the target's own
// check (LLVMFuzzerTestOneInput), without the fuzzer. A target that finds
// its invariant broken aborts, naming the file before; a folder that is
// missing or holds no file fails, so that the replay never passes on
// nothing.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Only some targets prepare themselves before the first input.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // Every entry is an input: one that is none would be kept for nothing.
        if (!it->is_regular_file()) {
            std::fprintf(stderr, "replay: %s is no file of inputs\n", it->path().c_str());
            return 1;
        }
        files.push_back(it->path());
    }
    if (error) {
        std::fprintf(stderr, "replay: cannot read the folder %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }
    if (files.empty()) {
        std::fprintf(stderr, "replay: the folder %s holds no input\n", folder.c_str());
        return 1;
    }
    std::sort(files.begin(), files.end());

    if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!in.eof() && in.fail()) {
            std::fprintf(stderr, "replay: cannot read %s\n", file.c_str());
            return 1;
        }
        std::fprintf(stderr, "replay: %s (%zu bytes)\n", file.filename().c_str(), bytes.size());
        std::fflush(stderr);
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::fprintf(stderr, "replay: %zu inputs, none failed\n", files.size());
    return 0;
}
