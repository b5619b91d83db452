#pragma once
// Labels that size themselves to their text, as the about box's labels do.
#include <windows.h>

#include <string>

namespace snaprill::win {

// Sizes a static control to its single-line text in its own font, keeping its left and top: the
// width is the text's extent, the height the font's line height. An empty text measures as one
// blank, so the label keeps a height. Leaves the size alone when the text cannot be measured.
void SizeLabelToText(HWND label) noexcept;

// Sets the label's caption and sizes it to the new text.
void SetLabelCaption(HWND label, const std::wstring& caption);

} // namespace snaprill::win
