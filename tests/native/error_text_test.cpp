#include "common/ErrorText.h"

#include <gtest/gtest.h>

namespace snaprill {

TEST(ErrorReportText, AddsAFullStopOnlyAfterCharactersThatSortAfterIt)
{
    struct Case { std::wstring text, shown; };
    const Case cases[] = {
        {L"Cannot open clipboard", L"Cannot open clipboard."},
        {L"Unable to write to C:\\x\\Setting.ini", L"Unable to write to C:\\x\\Setting.ini."},
        {L"Failed to set data for 'Snaprill'", L"Failed to set data for 'Snaprill'"},
        {L"Already ends.", L"Already ends."},
        {L"Ends in a bang!", L"Ends in a bang!"},
        {L"Ends in a slash/", L"Ends in a slash/."},
        {L"Ошибка", L"Ошибка."},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorReportText(c.text), c.shown);
}

} // namespace snaprill
