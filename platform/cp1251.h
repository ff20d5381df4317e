#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Text conversion between Windows-1251 bytes (game tile names, the login settings and profiles)
// and the user interface's Unicode text. Bytes 0x00-0x7F are ASCII; 0x80-0xFF come from a fixed
// table, so the result never depends on the codecs the system happens to have.
//
// 0x98 has no character in Windows-1251. It decodes to the C1 control U+0098 and U+0098 encodes
// back to 0x98, as the system's own codec does, so every byte string survives a round trip.
// Characters that Windows-1251 cannot represent are dropped when encoding.
QString CP1251ToUTF8(QByteArrayView AText);
QByteArray UTF8ToCP1251(QStringView AText);

// A name as the server keeps it (regions, accounts), for display only: the bytes are UTF-8 when
// they are valid UTF-8 (names typed in this client), else Windows-1251. The bytes themselves are
// kept and sent back unchanged.
QString ServerNameToDisplay(QByteArrayView AName);

// The Windows-1251 code page's own lower-casing of bytes: A-Z, the Russian capitals and the other
// Cyrillic capitals of the code page go to their small letters; every other byte stays. The tile
// browser's name filter folds both sides with it.
char CP1251ToLowerChar(char AChar);
QByteArray CP1251ToLower(QByteArrayView AText);
