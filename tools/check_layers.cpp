// Checks that the libraries include one another in one direction only. All libraries share one
// include root, so an upward include would still compile; this check is what stops it.
//
// Usage: check_layers SOURCE_ROOT
//
// Scans every .h and .cpp under the library folders of SOURCE_ROOT and prints one line per quoted
// include of a folder above the file's own, or of code that is no library (tests, test support,
// benchmarks, build tools). Exits with 1 when it printed a line, 2 when it could not scan.

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// From the bottom up: a folder may include itself and the folders before it.
constexpr std::array<std::string_view, 7> kLayers = {"platform", "net", "gamedata", "world",
                                                     "render",   "ui",  "app"};
constexpr std::array<std::string_view, 4> kNoLibrary = {"support", "tests", "bench", "tools"};

std::optional<size_t> layerOf(std::string_view AFolder) {
    const auto it = std::find(kLayers.begin(), kLayers.end(), AFolder);
    if (it == kLayers.end())
        return std::nullopt;
    return size_t(it - kLayers.begin());
}

// The header of a line `#include "header"`, blanks allowed around the `#`; nothing for any other line.
std::optional<std::string_view> quotedInclude(std::string_view ALine) {
    auto skipBlanks = [&] {
        while (!ALine.empty() && (ALine.front() == ' ' || ALine.front() == '\t'))
            ALine.remove_prefix(1);
    };
    skipBlanks();
    if (!ALine.starts_with('#'))
        return std::nullopt;
    ALine.remove_prefix(1);
    skipBlanks();
    if (!ALine.starts_with("include"))
        return std::nullopt;
    ALine.remove_prefix(7);
    skipBlanks();
    if (!ALine.starts_with('"'))
        return std::nullopt;
    ALine.remove_prefix(1);
    const size_t end = ALine.find('"');
    if (end == std::string_view::npos)
        return std::nullopt;
    return ALine.substr(0, end);
}

bool mayInclude(size_t AOwnLayer, std::string_view AHeader) {
    const size_t slash = AHeader.find('/');
    if (slash == std::string_view::npos)
        return true; // beside the including file, hence in its own folder
    const std::string_view folder = AHeader.substr(0, slash);
    if (const std::optional<size_t> layer = layerOf(folder))
        return *layer <= AOwnLayer;
    return std::find(kNoLibrary.begin(), kNoLibrary.end(), folder) == kNoLibrary.end();
}

bool isSource(const fs::path& APath) {
    return APath.extension() == ".h" || APath.extension() == ".cpp";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: check_layers SOURCE_ROOT\n");
        return 2;
    }
    const fs::path root = argv[1];

    // Sorted, so that the report reads the same on every file system.
    std::vector<fs::path> files;
    bool anyLayer = false;
    for (const std::string_view layer : kLayers) {
        const fs::path folder = root / layer;
        std::error_code error;
        if (!fs::is_directory(folder, error))
            continue;
        anyLayer = true;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file() && isSource(entry.path()))
                files.push_back(entry.path().lexically_relative(root));
    }
    // A wrong root would otherwise pass without having checked a single file.
    if (!anyLayer) {
        std::fprintf(stderr, "check_layers: no library folder under %s\n", root.string().c_str());
        return 2;
    }
    std::sort(files.begin(), files.end());

    int violations = 0;
    for (const fs::path& file : files) {
        const std::string ownFolder = file.begin()->string();
        const size_t ownLayer = *layerOf(ownFolder);
        std::ifstream in(root / file);
        if (!in) {
            std::fprintf(stderr, "check_layers: cannot read %s\n", (root / file).string().c_str());
            return 2;
        }
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const std::optional<std::string_view> header = quotedInclude(line);
            if (header && !mayInclude(ownLayer, *header)) {
                std::printf("%s:%d: %s may not include \"%.*s\"\n", file.generic_string().c_str(), number,
                            ownFolder.c_str(), int(header->size()), header->data());
                ++violations;
            }
        }
    }
    return violations > 0 ? 1 : 0;
}
