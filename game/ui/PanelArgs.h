#pragma once
#include <any>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Reading the untyped values an opener passes to a panel's Show. An opener
// that passes the wrong thing is a programming error, reported with what was
// being read rather than as a bare bad_any_cast.
namespace panel_args {

[[noreturn]] void Fail(std::string_view what, size_t index, const std::vector<std::any>& para,
                       std::string_view expected);

// A table row, passed as `const T*`; null when the value is empty.
template <class T>
const T* Row(const std::vector<std::any>& para, size_t index, std::string_view what) {
    if (index >= para.size()) Fail(what, index, para, "a table row");
    const std::any& v = para[index];
    if (const auto* p = std::any_cast<const T*>(&v)) return *p;
    if (const auto* p = std::any_cast<T*>(&v)) return *p;
    Fail(what, index, para, "a table row");
}

// A 32-bit number, passed as a number or as its decimal text.
int32_t Int(const std::vector<std::any>& para, size_t index, std::string_view what);

// A text, passed as std::string or as a C string.
std::string Text(const std::vector<std::any>& para, size_t index, std::string_view what);

}  // namespace panel_args
