// Runs a libFuzzer target without libFuzzer, as the test suite does: every
// seed file first, then a fixed number of inputs made from them by small
// changes (bytes that matter to the readers put in, taken out, cut short,
// spliced), drawn from a fixed random seed so that a failure repeats. An
// input that makes the target abort is kept as fuzz-failure.bin in the
// working folder.
//
// Usage: fuzz_<name> RUNS SEED_FOLDER...
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

const Bytes *current = nullptr;

void keepFailingInput(int)
{
    if (current) {
        if (std::FILE *out = std::fopen("fuzz-failure.bin", "wb")) {
            std::fwrite(current->data(), 1, current->size(), out);
            std::fclose(out);
            std::fputs("fuzz driver: the failing input is in fuzz-failure.bin\n", stderr);
        }
    }
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

// Line breaks, separators, quotes, the codec's lead bytes at both ends of
// their ranges, half-width katakana, its pass-through controls, bytes no
// table has, digits and the slash of dates.
constexpr uint8_t Telling[]
    = {'\r', '\n', '\t', ',',  '"',  '\'', '=',  '/',  '-',  '0',  '9',  0x00, 0x1a, 0x1c, 0x7f, 0x80,
       0x81, 0x9f, 0xa0, 0xa1, 0xdf, 0xe0, 0xef, 0xf0, 0xfc, 0xfd, 0xff, 0x40, 0x7e, 0xbb, 0xbf};

Bytes mutate(Bytes input, const std::vector<Bytes> &seeds, std::mt19937 &random)
{
    auto below = [&](size_t n) { return n == 0 ? size_t(0) : size_t(random() % n); };
    const int changes = 1 + int(below(4));
    for (int i = 0; i < changes; ++i) {
        const uint8_t byte = below(3) == 0 ? uint8_t(random()) : Telling[below(std::size(Telling))];
        switch (below(6)) {
        case 0:
            if (!input.empty())
                input[below(input.size())] = byte;
            break;
        case 1: input.insert(input.begin() + std::ptrdiff_t(below(input.size() + 1)), byte); break;
        case 2:
            if (!input.empty())
                input.erase(input.begin() + std::ptrdiff_t(below(input.size())));
            break;
        case 3: input.resize(below(input.size() + 1)); break;
        case 4: {  // a piece of itself again, elsewhere
            if (input.empty())
                break;
            const size_t from = below(input.size());
            const size_t length = 1 + below(std::min<size_t>(64, input.size() - from));
            const Bytes piece(input.begin() + std::ptrdiff_t(from), input.begin() + std::ptrdiff_t(from + length));
            input.insert(input.begin() + std::ptrdiff_t(below(input.size() + 1)), piece.begin(), piece.end());
            break;
        }
        default: {  // the start of this one, the rest of another
            const Bytes &other = seeds[below(seeds.size())];
            input.resize(below(input.size() + 1));
            input.insert(input.end(), other.begin() + std::ptrdiff_t(below(other.size() + 1)), other.end());
            break;
        }
        }
    }
    return input;
}

void run(const Bytes &input)
{
    current = &input;
    LLVMFuzzerTestOneInput(input.data(), input.size());
    current = nullptr;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fputs("usage: fuzz_<name> RUNS SEED_FOLDER...\n", stderr);
        return 2;
    }
    const long runs = std::atol(argv[1]);
    std::vector<std::filesystem::path> files;
    for (int i = 2; i < argc; ++i)
        for (const auto &entry : std::filesystem::directory_iterator(argv[i]))
            if (entry.is_regular_file() && entry.path().extension() != ".md")
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<Bytes> seeds;
    for (const auto &file : files) {
        std::ifstream in(file, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (seeds.empty()) {
        std::fputs("fuzz driver: no seeds\n", stderr);
        return 2;
    }
    int initArgc = 1;
    LLVMFuzzerInitialize(&initArgc, &argv);
    std::signal(SIGABRT, keepFailingInput);

    for (const Bytes &seed : seeds)
        run(seed);
    std::mt19937 random(20240107);
    for (long i = 0; i < runs; ++i)
        run(mutate(seeds[random() % seeds.size()], seeds, random));
    std::printf("fuzz driver: %zu seeds and %ld changed inputs, no failure\n", seeds.size(), runs);
    return 0;
}
