#pragma once
#include <filesystem>
#include <memory>

namespace tv::gui {

// A file name held once and shared by every copy: a package's pictures are a
// few dozen files shown by thousands of nodes, and a std::filesystem::path
// of its own per node (each one a list of its components on the heap) came
// to megabytes. Reads as a path; empty when no file was found.
class SharedPath {
public:
    SharedPath() = default;
    SharedPath(std::filesystem::path file)  // NOLINT(google-explicit-constructor)
        : file_(file.empty() ? nullptr : std::make_shared<const std::filesystem::path>(std::move(file))) {}

    const std::filesystem::path& path() const {
        static const std::filesystem::path none;
        return file_ ? *file_ : none;
    }
    operator const std::filesystem::path&() const { return path(); }  // NOLINT(google-explicit-constructor)
    bool empty() const { return !file_; }
    std::filesystem::path filename() const { return path().filename(); }

private:
    std::shared_ptr<const std::filesystem::path> file_;
};

}  // namespace tv::gui
