/*
 * Builds a label's text in one fixed buffer: the parameter writes its display text, then
 * assembleLabelText trims it and appends a space and the unit in place.
 */
#include "editor/labeltext.h"

#include <cstring>

#include "plugkit/client/parameter.h"

namespace vellox
{

size_t assembleLabelText(char (&text)[kLabelTextSize], const char* unit, bool showDecimals)
{
    // Guarantees strlen stops inside the buffer, whatever the caller left in it.
    text[kLabelTextSize - 1] = '\0';
    size_t length = std::strlen(text);
    if (!showDecimals)
        length = length > 3 ? length - 3 : 0;
    const size_t room = kLabelTextSize - 1;
    if (length < room)
        text[length++] = ' ';
    if (unit != nullptr)
        for (; *unit != '\0' && length < room; ++unit)
            text[length++] = *unit;
    text[length] = '\0';
    return length;
}

size_t parameterLabelText(plugkit::Parameter& parameter, bool showDecimals,
                          char (&text)[kLabelTextSize])
{
    parameter.toDisplayN(text, kLabelTextSize);
    return assembleLabelText(text, parameter.label(), showDecimals);
}

} // namespace vellox
