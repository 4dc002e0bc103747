// Stands in for libFuzzer's main in the sanitizer build of the tests: feeds a fuzz target every
// file named on the command line, and every file in a folder named there, once each. So the
// corpus kept in fuzz/corpus replays as a regression test; a finding aborts, as under the fuzzer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fs = std::filesystem;

namespace {

// The files to replay, a folder's in name order so that every run feeds them alike.
std::vector<fs::path> inputsNamed(const fs::path& path) {
    if (!fs::is_directory(path)) return {path};
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(path)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        if (!fs::exists(argv[i])) {
            std::cerr << argv[i] << ": no such file or folder\n";
            return 1;
        }
        for (const fs::path& file : inputsNamed(argv[i])) inputs.push_back(file);
    }
    // An empty or misnamed corpus must not pass as a clean replay.
    if (inputs.empty()) {
        std::cerr << "usage: " << argv[0] << " <file or folder>...: no inputs to replay\n";
        return 1;
    }
    for (const fs::path& input : inputs) {
        // Named first, so that the last name in a failed test's output is the input at fault.
        std::cout << input.string() << std::endl;
        std::ifstream in(input, std::ios::binary);
        if (!in) {
            std::cerr << input.string() << ": cannot read\n";
            return 1;
        }
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::cout << inputs.size() << " inputs replayed\n";
    return 0;
}
