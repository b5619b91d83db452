#include "app/TrayIconScale.h"

#include <gtest/gtest.h>

#include <vector>

namespace snaprill {
namespace {

class StandInDisplay : public TrayIconScalePort {
public:
    int PrimaryMonitorDpi() override { return primaryDpi; }
    void SetTrayIconImage(int dpi) override { loads.push_back(dpi); }

    int primaryDpi = 96;
    std::vector<int> loads;
};

TEST(TrayIconScale, TheImageIsLoadedForThePrimaryMonitorsDpi)
{
    StandInDisplay display;
    display.primaryDpi = 144;
    TrayIconScale scale(display);
    scale.Load();
    EXPECT_EQ(display.loads, std::vector<int>{144});
    EXPECT_EQ(scale.LoadedDpi(), 144);
}

TEST(TrayIconScale, ADisplayChangeReloadsTheImageOnlyWhenThePrimaryDpiIsNew)
{
    StandInDisplay display;
    TrayIconScale scale(display);
    scale.Load();
    struct Step {
        int primaryDpi;
        std::vector<int> loads;
    };
    const Step steps[] = {
        {96, {96}},            // a change of something else: no reload, no call to the shell
        {144, {96, 144}},      // the primary monitor scaled to 150 %
        {144, {96, 144}},      // told twice (WM_SETTINGCHANGE, then WM_DISPLAYCHANGE): once
        {96, {96, 144, 96}},   // and back
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.primaryDpi);
        display.primaryDpi = step.primaryDpi;
        scale.DisplaySettingsChanged();
        EXPECT_EQ(display.loads, step.loads);
    }
}

} // namespace
} // namespace snaprill
