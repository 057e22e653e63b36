/*
 * Traces the grip as three closed sub-paths whose slanted edges all lie on lines x/w + y/h =
 * constant.
 */
#include "plugkit/flatwidgets/gripstripes.h"

namespace plugkit
{

void traceGripStripes(Canvas& canvas, float width, float height)
{
    const float w = width, h = height;
    canvas.moveTo(w, 0);
    canvas.lineTo(0, h);
    canvas.lineTo(w / 5, h);
    canvas.lineTo(w, h / 5);
    canvas.closePath();

    canvas.moveTo(w, 2 * h / 5);
    canvas.lineTo(2 * w / 5, h);
    canvas.lineTo(3 * w / 5, h);
    canvas.lineTo(w, 3 * h / 5);
    canvas.closePath();

    // Along x/w + y/h the bands span 1 to 6/5, 7/5 to 8/5 and 9/5 to 2, with gaps of 1/5.
    canvas.moveTo(w, 4 * h / 5);
    canvas.lineTo(4 * w / 5, h);
    canvas.lineTo(w, h);
    canvas.closePath();
}

} // namespace plugkit
