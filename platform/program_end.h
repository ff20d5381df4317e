#pragma once

// Ends the program: the message loop stops, or, when it has not started yet (the first login
// dialog runs before it), start-up skips it. QCoreApplication::exit() alone does nothing then, and
// would even make every later event loop return at once, so it is called only while the loop runs.
void RequestProgramEnd();
bool ProgramEndRequested();
void ResetProgramEndRequest();

// Start-up marks the span in which the program's message loop runs.
void SetMessageLoopRunning(bool ARunning);
