#pragma once

namespace snaprill {

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

} // namespace snaprill
