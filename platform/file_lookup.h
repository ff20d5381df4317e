#pragma once

#include <QString>

// Finds the file AName (a plain name, no folders) in the folder ADir: the exact name first, then
// a name that differs only in case, since data folders copied from Windows hold names such as
// ARTIDX.MUL. When several names match ignoring case, the first in name order wins. Returns the
// full path, or an empty string when there is no such file.
QString FindFile(const QString& ADir, const QString& AName);
