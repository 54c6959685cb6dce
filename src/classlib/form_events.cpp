#include "classlib/form_events.h"

namespace zym {

namespace {
// Forms live on the program's one user-interface thread.
bool formEventsStopped = false;
}  // namespace

bool FormEventsStopped() { return formEventsStopped; }

void SetFormEventsStopped(bool stopped) { formEventsStopped = stopped; }

}  // namespace zym
