#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// Names as Jet matches them: ASCII letters fold, every other character compares exactly.
namespace text {

template <typename Char>
constexpr Char foldAsciiCase(Char c) {
    return c >= Char('A') && c <= Char('Z') ? Char(c - Char('A') + Char('a')) : c;
}

template <typename Char>
constexpr bool equalIgnoringAsciiCase(std::basic_string_view<Char> a,
                                      std::basic_string_view<Char> b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldAsciiCase(a[i]) != foldAsciiCase(b[i])) return false;
    }
    return true;
}

constexpr bool namesEqual(std::u16string_view a, std::u16string_view b) {
    return equalIgnoringAsciiCase(a, b);
}
constexpr bool namesEqual(std::string_view a, std::string_view b) {
    return equalIgnoringAsciiCase(a, b);
}

// The position of the item named `name` (nameOf(item) gives an item's name): the first with
// exactly that name, else the first whose name differs only in ASCII case. The exact match comes
// first so that of two names that differ only in case, each can still be reached.
template <typename Items, typename NameOf>
std::optional<std::size_t> findName(const Items& items, std::u16string_view name, NameOf nameOf) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (std::u16string_view(nameOf(items[i])) == name) return i;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (namesEqual(nameOf(items[i]), name)) return i;
    }
    return std::nullopt;
}

}  // namespace text
