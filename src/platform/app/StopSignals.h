#pragma once

namespace zintor {

/// SIGHUP, SIGTERM and SIGINT turned into a request to stop: the frame drivers end their loop at the next
/// frame, so the program goes on to save and close as at a clean exit, whichever driver runs.
namespace StopSignals {

/// Installs the handlers (once; a later call does nothing).
void Install();
/// Whether one of the signals came since Install.
bool Received();

} // namespace StopSignals
} // namespace zintor
