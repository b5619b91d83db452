// The program's own throwers of the standard library's errors (platform/win/MinGWLibraryErrors.cpp),
// linked here as into Snaprill.exe: each error still arrives as a std::exception whose text names
// the library call and its figures, or as the standard out-of-memory type, and the error report
// shows that text.
#include "platform/ErrorBoundary.h"
#include "platform/win/ErrorReport.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace snaprill::win {
namespace {

std::wstring g_reported;

void Record(const std::wstring& text)
{
    g_reported = text;
}

template <class Call>
std::string WhatOf(Call call)
{
    try {
        call();
    } catch (const std::bad_alloc&) {
        return "bad_alloc";
    } catch (const std::logic_error& e) {
        // The library's own thrower ran, not the program's.
        return std::string("library's own: ") + e.what();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "nothing thrown";
}

} // namespace

TEST(LibraryErrors, AnIndexPastTheEndNamesTheCallAndBothFigures)
{
    const std::string text = "abc";
    volatile std::size_t index = 5;
    EXPECT_EQ(WhatOf([&] { (void)text.at(index); }),
              "basic_string::at: __n (which is 5) >= this->size() (which is 3)");
    const std::vector<int> numbers(2);
    EXPECT_EQ(WhatOf([&] { (void)numbers.at(index); }),
              "vector::_M_range_check: __n (which is 5) >= this->size() (which is 2)");
}

TEST(LibraryErrors, TooLongAndNullTextsAreReportedWithTheLibrarysText)
{
    std::vector<int> numbers;
    EXPECT_EQ(WhatOf([&] { numbers.reserve(numbers.max_size() + 1); }), "vector::reserve");
    volatile const char* none = nullptr;
    EXPECT_EQ(WhatOf([&] { std::string s(const_cast<const char*>(none)); }),
              "basic_string: construction from null is not valid");
}

TEST(LibraryErrors, OutOfMemoryAndEmptyFunctionsKeepTheirStandardTypes)
{
    volatile std::size_t huge = static_cast<std::size_t>(-1) / 2;
    EXPECT_EQ(WhatOf([&] { delete[] new int[huge]; }), "bad_alloc");
    std::function<void()> empty;
    bool caught = false;
    try {
        empty();
    } catch (const std::bad_function_call&) {
        caught = true;
    }
    EXPECT_TRUE(caught);
}

TEST(LibraryErrors, TheErrorReportShowsTheLibrarysText)
{
    SetErrorReportSink(&Record);
    try {
        (void)std::string("abc").at(9);
    } catch (...) {
        ReportException(std::current_exception());
    }
    SetErrorReportSink(nullptr);
    EXPECT_EQ(g_reported, L"basic_string::at: __n (which is 9) >= this->size() (which is 3)");
}

} // namespace snaprill::win
