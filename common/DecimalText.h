#pragma once
// Whole numbers as decimal text, by hand: std::to_wstring would link the C runtime's whole printf
// machinery into the program.
#include <cstdint>
#include <string>

namespace snaprill {

std::wstring DecimalText(uint64_t value);
// With a leading "-" below zero.
std::wstring SignedDecimalText(int64_t value);

} // namespace snaprill
