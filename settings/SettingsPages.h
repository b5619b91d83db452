#pragma once
// The settings dialog's pages and the tree nodes that choose them: a node selects the page of the
// same name, so both lists hold the same texts in the same order.
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace snaprill {

inline constexpr std::size_t GeneralPage = 0;
inline constexpr std::size_t HotKeysPage = 1;
inline constexpr std::array<std::wstring_view, 2> SettingsPageNames{L"General", L"Hot keys"};

// The first page whose name equals the node's text, letter case ignored; nullopt when none does
// (the visible page then stays).
std::optional<std::size_t> PageForNode(std::span<const std::wstring_view> pageNames, std::wstring_view nodeText);

} // namespace snaprill
