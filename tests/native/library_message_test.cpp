#include "common/LibraryMessage.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace snaprill {
namespace {

std::string Format(std::size_t capacity, const char* format, ...)
{
    std::string out(capacity + 4, '#'); // guard bytes show a write past capacity
    std::va_list args;
    va_start(args, format);
    FormatLibraryMessage(out.data(), capacity, format, args);
    va_end(args);
    return out;
}

// The text up to its closing zero, which must lie inside the capacity.
std::string Text(const std::string& out, std::size_t capacity)
{
    const std::size_t end = out.find('\0');
    EXPECT_LT(end, capacity);
    return out.substr(0, end);
}

} // namespace

TEST(FormatLibraryMessage, ReplacesTheLibrarysPlaceholdersInOrder)
{
    const std::size_t n = 7, size = 3;
    const std::string out = Format(200, "%s: __n (which is %zu) >= this->size() (which is %zu)",
                                   "basic_string::at", n, size);
    EXPECT_EQ(Text(out, 200), "basic_string::at: __n (which is 7) >= this->size() (which is 3)");
}

TEST(FormatLibraryMessage, WritesZeroAndTheLargestSizeInDecimal)
{
    EXPECT_EQ(Text(Format(64, "[%zu]", std::size_t{0}), 64), "[0]");
    EXPECT_EQ(Text(Format(64, "[%zu]", std::size_t{18446744073709551615ull}), 64),
              "[18446744073709551615]");
}

TEST(FormatLibraryMessage, KeepsPercentSignsThatAreNoPlaceholder)
{
    EXPECT_EQ(Text(Format(64, "100%% of %d, 5%"), 64), "100% of %d, 5%");
}

TEST(FormatLibraryMessage, CutsALongTextAtTheCapacityAndEndsItWithZero)
{
    const std::string out = Format(8, "%s and %zu", "abcdef", std::size_t{12345});
    EXPECT_EQ(Text(out, 8), "abcdef ");
    EXPECT_EQ(out.substr(8), "####"); // nothing written past the capacity

    const std::string none = Format(0, "abc");
    EXPECT_EQ(none, "####"); // a zero capacity writes nothing at all
}

} // namespace snaprill
