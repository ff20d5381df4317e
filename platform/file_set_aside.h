#pragma once

#include <QString>

// Moves a malformed file out of the way so that it is kept for the user and the next write does
// not replace it: renamed to the name followed by ".bad", or ".bad2" and on when that exists.
// Returns the new name, or an empty string when the file could not be renamed.
QString SetFileAside(const QString& AFileName);
