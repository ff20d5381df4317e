#pragma once

#include <QByteArray>

// The fixed-length texts of the data files (tile and hue names): raw single-byte characters.
// Trimming drops every byte up to and including the space (NUL and control bytes too) at both
// ends and keeps the bytes in between as they are, inner NULs included.
QByteArray TrimMulText(const char* AData, int ALength);
QByteArray TrimMulText(const QByteArray& AText);
