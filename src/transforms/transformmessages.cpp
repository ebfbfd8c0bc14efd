/*
 * Joins the zero-division sentence and, when rescaling, the lost-timings sentence after a line
 * break.
 */
#include "transformmessages.h"

#include "prompter.h"

namespace transformmsg {

std::string ZeroTicksPerBeatWarning(bool rescale)
{
    std::string text(ZeroTicksPerBeat);
    if (rescale) {
        text += CRLF;
        text += RescaleLosesTimings;
    }
    return text;
}

} // namespace transformmsg
