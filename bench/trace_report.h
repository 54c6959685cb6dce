#pragma once
// The trace report: one subject alone with the chat stand-in, its start and
// palette shows, with the steps and messages of the program in between.

#include <string>

#include "palette_screen.h"
#include "subjects.h"

namespace zym::bench {

// A start, then rounds of the palette shown (until painted as learnt) and
// closed: the first as it was learnt, the others after the cycle. The
// subject runs with ZYM_TRACE_FILE naming the trace (a benchmark build of the
// program writes its steps and messages there at its end) and with WINEDEBUG
// taken from ZYM_TRACE_WINEDEBUG when that is set (Wine's own channels, on
// stderr); the driver adds its own time stamps to the file, then prints the
// spans. With cleanFirst the shell's leftover tooltips are closed before the
// start; without, the subject meets the desktop as earlier starts in the
// session left it.
void TraceRun(const Subject& subject, const std::string& file, int rounds, bool cleanFirst, Cycle cycle);

}  // namespace zym::bench
