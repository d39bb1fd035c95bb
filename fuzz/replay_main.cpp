// Replays the inputs that once failed a fuzzing target: every file of the
// folder given as the one argument, in name order, through the target's own
// check (LLVMFuzzerTestOneInput), without the fuzzer. A target that finds
// its invariant broken aborts, so each input runs in a child process of its
// own: one failing input does not keep the others from being replayed. At
// the end every failing input is named and the replay fails if there was
// one. A folder that is missing or holds no file fails, so that the replay
// never passes on nothing.

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Only some targets prepare themselves before the first input.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

// Runs the target on the file's bytes in a child process; empty when it
// ended normally, else how it failed.
std::string replayOne(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.eof() && in.fail()) return "cannot be read";
    std::fprintf(stderr, "replay: %s (%zu bytes)\n", file.filename().c_str(), bytes.size());
    std::fflush(stdout);
    std::fflush(stderr);

    const pid_t child = fork();
    if (child < 0) return std::string("cannot be run: fork: ") + std::strerror(errno);
    if (child == 0) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        // A normal end, so that a leak check at exit sees this input alone.
        std::exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return std::string("cannot be waited for: ") + std::strerror(errno);
    }
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        const char* name = sigabbrev_np(signal);
        return "ended by signal " + std::to_string(signal) + (name != nullptr ? std::string(" (SIG") + name + ")" : "");
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) return "ended with status " + std::to_string(WEXITSTATUS(status));
    return {};
}

}  // namespace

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
    std::vector<std::string> failed;
    for (const auto& file : files) {
        const std::string failure = replayOne(file);
        if (failure.empty()) continue;
        std::fprintf(stderr, "replay: FAILED %s: %s\n", file.filename().c_str(), failure.c_str());
        failed.push_back(file.filename().string() + ": " + failure);
    }
    if (failed.empty()) {
        std::fprintf(stderr, "replay: %zu inputs, none failed\n", files.size());
        return 0;
    }
    std::fprintf(stderr, "replay: %zu inputs, %zu failed:\n", files.size(), failed.size());
    for (const auto& line : failed) std::fprintf(stderr, "  %s\n", line.c_str());
    return 1;
}
