// Where the library's trace lines go. Every program routes them through here, never with
// unitlink::setTraceSink itself: on their way the newest lines are kept, so the support bundle
// can hold the last trace lines whatever the output is, and nothing has to be swapped (and later
// put back) while a bundle is read.
#pragma once

#include <QByteArray>
#include <cstddef>

#include "unitlink/Platform.h"

namespace vestrano {

inline constexpr std::size_t kTraceTailLines = 400;

// Lines go on to `passOn` (null: the standard output, as the library's default; a sink that does
// nothing: nowhere) and the newest kTraceTailLines are kept. Callable any time, from any thread.
void routeTrace(unitlink::TraceSink passOn);
// The kept lines, oldest first, each with its own line end.
QByteArray traceTail();
// Whether the trace is routed here (else nothing is kept).
bool traceTailKept();

}  // namespace vestrano
