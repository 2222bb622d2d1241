// fmt's compiled part, built into the game from the installed headers (they
// hold the whole implementation) instead of linked as libfmt.so: one shared
// library fewer for every start to load, and with it the last library that
// needed the shared C++ runtime (app/CMakeLists.txt links that in statically).
//
// These are the instantiations fmt's own src/format.cc makes; a missing one is
// an undefined symbol at link time, never a wrong result.
#include <fmt/format-inl.h>

static_assert(FMT_VERSION / 10000 == 9,
              "cmake/fmt/format.cpp names fmt 9's instantiations: compare it with this fmt's src/format.cc");

FMT_BEGIN_NAMESPACE
namespace detail {

template FMT_API auto dragonbox::to_decimal(float x) noexcept -> dragonbox::decimal_fp<float>;
template FMT_API auto dragonbox::to_decimal(double x) noexcept -> dragonbox::decimal_fp<double>;

template FMT_API locale_ref::locale_ref(const std::locale& loc);
template FMT_API auto locale_ref::get<std::locale>() const -> std::locale;

template FMT_API auto thousands_sep_impl(locale_ref) -> thousands_sep_result<char>;
template FMT_API auto decimal_point_impl(locale_ref) -> char;
template FMT_API void buffer<char>::append(const char*, const char*);
template FMT_API void vformat_to(buffer<char>&, string_view, basic_format_args<FMT_BUFFER_CONTEXT(char)>,
                                 locale_ref);

template FMT_API auto thousands_sep_impl(locale_ref) -> thousands_sep_result<wchar_t>;
template FMT_API auto decimal_point_impl(locale_ref) -> wchar_t;
template FMT_API void buffer<wchar_t>::append(const wchar_t*, const wchar_t*);

}  // namespace detail
FMT_END_NAMESPACE
