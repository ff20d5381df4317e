#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

class TTiledata;

// The two lines of a tile list's hint: the title (article and name in proper case, Windows-1251
// bytes) and the flags line "Flags = [...]".
struct TTileHintText {
    QByteArray Name;
    QString Flags;

    // How long the hint stays: the toolkit's default pause of 2500 ms plus 200 ms per character.
    int HideTimeMs() const { return 2500 + 200 * int(Name.size() + Flags.size()); }
};

// The hint of list id AListID with its tile data record. "Stretchable" comes first for terrain with
// a texture; bit 14 gives the article "a ", else bit 15 "an ".
TTileHintText TileHintText(int32_t AListID, const TTiledata& ARecord);

// Lower-cased with the Windows-1251 rules, then the first character of each run between blanks
// upper-cased when it is an ASCII letter, so Cyrillic words stay lower case.
QByteArray ProperCase(QByteArrayView AText);
