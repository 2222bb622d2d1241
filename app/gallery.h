#pragma once
#include <filesystem>
#include <string>

namespace tv::app {

// Writes one PNG per component of the UI package "Main" into `dir`, named
// after the component, so a designer can look at every screen, window and
// list item without playing to it. Each picture shows a fresh instance as the
// package builds it, with a few stand-ins filled in so that nothing of the
// design stays invisible: lists get three of their default items, and an icon
// set (a component of hidden pictures, one per icon) is laid out as a sheet.
// Returns 0, or 1 after printing what went wrong to stderr.
int runGallery(const std::filesystem::path& dir, const std::string& packageName = "Main");

}  // namespace tv::app
