#include "platform/engine/resources.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>

namespace tv::engine {

namespace {
std::filesystem::path& root() {
    static std::filesystem::path path{TOLVANE_RESOURCE_DIR};
    return path;
}
}  // namespace

std::string loadTextResource(std::string_view path) {
    const std::filesystem::path file = root() / (std::string(path) + ".json");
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
    return root();
}

void setResourceRoot(std::filesystem::path newRoot) {
    root() = std::move(newRoot);
}

}  // namespace tv::engine
