// Families of like armoury classes: each named class is a thin binding of one row of its
// family's table, picked at compile time by the class's own scene name.
#pragma once

#include <algorithm>
#include <stdexcept>
#include <string>
#include <cstddef>
#include <string_view>

namespace armoury {

// A class name usable as a template argument: `Rifle<"BUYAKM">`.
template <size_t N>
struct ClassName {
    char text[N]{};
    constexpr ClassName(const char (&s)[N]) { std::copy_n(s, N, text); }
    constexpr std::string_view view() const { return {text, N - 1}; }
};

// The row of `rows` whose `name_of(row)` is `name`. Looked up at run time, once per class (the
// sanitizer build cannot evaluate address comparisons of table rows at compile time); the
// family tests check that every class finds its row.
template <class Rows, class NameOf>
const auto& row_named(const Rows& rows, std::string_view name, NameOf name_of) {
    for (const auto& r : rows)
        if (name == name_of(r)) return r;
    throw std::out_of_range("no armoury row named " + std::string(name));
}

}  // namespace armoury
