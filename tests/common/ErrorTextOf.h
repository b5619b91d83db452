#pragma once
// For tests of code that reports a failure as snaprill::Error: the text of what an action throws.
#include "common/Error.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace snaprill {

// Throws what `action` throws as snaprill::Error and returns its text; fails when nothing is thrown.
inline std::wstring ErrorTextOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Error& error) {
        return error.text();
    }
    ADD_FAILURE() << "no snaprill::Error was thrown";
    return {};
}

} // namespace snaprill
