#pragma once

// SIGINT, SIGTERM and SIGHUP end a run the way closing the window does: the handler only
// notes the signal, the run's loop sees it and leaves through the pause path, so the
// player's record and the last-online time are saved before the process goes.
// A second signal of the same kind ends the process at once (the handler is reset).
void InstallStopSignals();

// The signal that asked the run to stop, or 0.
int StopSignal();
inline bool StopRequested() { return StopSignal() != 0; }

// The conventional exit code of a run stopped by a signal: 128 + its number.
int StopExitCode();

// "SIGTERM" for SIGTERM; the number for others.
const char* StopSignalName();
