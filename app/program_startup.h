#pragma once

#include <QString>

// The application name that the per-user configuration folder is formed from.
QString GetProductAppName();

// The program's main block: brings the modules up in order, runs the first login and the message
// loop, and tears everything down in reverse order. Returns the process exit code.
int ProgramStartup(int argc, char** argv);
