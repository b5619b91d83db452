#pragma once
// The one measure of a label's text, and the two ways a label follows it.
#include <windows.h>

#include <optional>
#include <string>

namespace snaprill::win {

enum class LabelFit {
    None,        // the label keeps the size it was given
    ToText,      // width and height become the text's, as an auto-sized label's do
    WidenToText, // wider when the text needs it (a fallback face may be wider than the layout allowed for)
    CheckToText, // a checkbox: as wide as its box and its text (BCM_GETIDEALSIZE), keeping its height
};

// The size of a label's single-line text in the label's own font: the text's width and the font's
// line height; an empty text measures as one blank, so the label keeps a height. Nothing when the
// text cannot be measured.
std::optional<SIZE> MeasureLabelText(HWND label) noexcept;

// Sizes the label to its text as `fit` says, keeping its left and top. A text that cannot be
// measured leaves the size alone.
void FitLabel(HWND label, LabelFit fit) noexcept;

// Sets the caption and fits the label to the new text.
void SetLabelCaption(HWND label, const std::wstring& caption, LabelFit fit = LabelFit::ToText);

} // namespace snaprill::win
