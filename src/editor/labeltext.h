#pragma once
// The text of a parameter label: the parameter's value text with its unit. Without decimals
// the last three characters of the value text are cut ("19.99" becomes "19": the point and
// both decimals of the two-decimal format go, the integer part is cut, not rounded).

#include <cstddef>

namespace plugkit
{
class Parameter;
}

namespace vellox
{

// Size of a label's text buffer, terminating zero included.
constexpr size_t kLabelTextSize = 128;

// [any thread] `text` holds the zero-terminated value text. Keeps all of it (showDecimals) or
// all but its last three characters (none when it is shorter), then appends one space and
// `unit` (null counts as empty), as much as fits before the terminating zero. Works in place,
// allocates nothing, and returns the length of the result.
size_t assembleLabelText(char (&text)[kLabelTextSize], const char* unit, bool showDecimals);

// [any thread] The label text of `parameter` in `text`: its display text (toDisplayN),
// assembled with its unit (label()). Returns the length.
size_t parameterLabelText(plugkit::Parameter& parameter, bool showDecimals,
                          char (&text)[kLabelTextSize]);

} // namespace vellox
