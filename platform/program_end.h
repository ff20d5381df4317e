#pragma once

// Ends the program: the message loop stops, or, when it has not started yet (the first login
// dialog runs before it), start-up skips it. QCoreApplication::exit() alone does nothing then.
void RequestProgramEnd();
bool ProgramEndRequested();
void ResetProgramEndRequest();
