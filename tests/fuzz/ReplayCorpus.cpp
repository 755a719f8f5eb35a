// Runs inputs through a fuzz target's entry point without libFuzzer, so that the seed corpora
// run with the suite (and under the sanitizers in the sanitizer build):
//   fuzz_replay_NAME DIR...
// Every regular file of every DIR is one input, in name order. A broken property aborts (see
// FuzzCheck.h) with the input's name printed just before; a folder without inputs fails, so that
// a moved corpus cannot pass untouched.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

int main(int argc, char **argv) {
    namespace fs = std::filesystem;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIR...\n", argv[0]);
        return 2;
    }
    for (int a = 1; a < argc; ++a) {
        std::vector<fs::path> inputs;
        std::error_code ec;
        for (const auto &entry : fs::directory_iterator(argv[a], ec))
            if (entry.is_regular_file())
                inputs.push_back(entry.path());
        if (ec || inputs.empty()) {
            std::fprintf(stderr, "%s: no inputs in %s\n", argv[0], argv[a]);
            return 1;
        }
        std::sort(inputs.begin(), inputs.end());
        for (const fs::path &input : inputs) {
            std::ifstream in(input, std::ios::binary);
            const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
            if (!in.eof() && in.fail()) {
                std::fprintf(stderr, "%s: cannot read %s\n", argv[0], input.c_str());
                return 1;
            }
            std::printf("%s (%zu bytes)\n", input.c_str(), bytes.size());
            std::fflush(stdout);
            // A buffer of exactly the input's size, as libFuzzer hands it, so that the address
            // sanitizer sees a read past its end.
            auto data = std::make_unique<std::uint8_t[]>(std::max<std::size_t>(bytes.size(), 1));
            std::copy(bytes.begin(), bytes.end(), data.get());
            LLVMFuzzerTestOneInput(data.get(), bytes.size());
        }
        std::printf("%zu inputs of %s passed\n", inputs.size(), argv[a]);
    }
    return 0;
}
