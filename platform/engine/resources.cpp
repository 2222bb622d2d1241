/*
 * Locates the folder of packaged resources and reads JSON files from it as raw text. The root sits
 * in one process-wide optional: setResourceRoot() fills it directly, otherwise the first
 * resourceRoot() call searches the candidates and keeps the result.
 */
#include "platform/engine/resources.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

namespace tv::engine {

namespace {
std::optional<std::filesystem::path>& root() {
    static std::optional<std::filesystem::path> path;
    return path;
}

bool holdsResources(const std::filesystem::path& dir) {
    // With an error_code, a missing or unreadable folder counts as false instead of throwing.
    std::error_code ec;
    return std::filesystem::is_directory(dir / "data", ec) && std::filesystem::is_directory(dir / "ui", ec);
}
}  // namespace

std::string loadTextResource(std::string_view path) {
    const std::filesystem::path file = resourceRoot() / (std::string(path) + ".json");
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error(fmt::format("resource \"{}\" not found: no file {}", path, file.string()));
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        throw std::runtime_error(fmt::format("resource \"{}\": cannot read {}", path, file.string()));
    }
    return std::move(text).str();
}

const std::filesystem::path& resourceRoot() {
    // The result is kept even when no candidate qualified, so the search is not repeated.
    if (!root()) root() = findResourceRoot(resourceCandidates(executableDir()));
    return *root();
}

void setResourceRoot(std::filesystem::path newRoot) {
    root() = std::move(newRoot);
}

std::vector<std::filesystem::path> resourceCandidates(const std::filesystem::path& binaryDir) {
    std::vector<std::filesystem::path> candidates;
    // An empty folder is skipped, since joining it would give a path relative to the working
    // directory. Normalizing folds ".." textually: /a/bin joined with ../share becomes /a/share.
    if (!binaryDir.empty()) candidates.push_back((binaryDir / TOLVANE_RELATIVE_DATA_DIR).lexically_normal());
    candidates.emplace_back(TOLVANE_RESOURCE_DIR);
    return candidates;
}

std::filesystem::path findResourceRoot(const std::vector<std::filesystem::path>& candidates) {
    for (const auto& dir : candidates)
        if (holdsResources(dir)) return dir;
    return candidates.empty() ? std::filesystem::path() : candidates.back();
}

std::filesystem::path executableDir() {
    std::error_code ec;
    // This link exists on Linux; where it cannot be read, the result is empty.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

}  // namespace tv::engine
