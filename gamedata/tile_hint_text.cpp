/*
 * Builds the two texts of a tile hint: the name with its article, capitalised by ProperCase, and
 * the list of flags that are set.
 */
#include "gamedata/tile_hint_text.h"

#include "gamedata/art_provider.h"
#include "gamedata/land_tiledata.h"
#include "platform/cp1251.h"

#include <QStringList>

TTileHintText TileHintText(int32_t AListID, const TTiledata& ARecord) {
    QStringList flags;
    // The cast gives null for a record that is not land, so TextureID is read only where it
    // exists.
    const auto* land = dynamic_cast<const TLandTiledata*>(&ARecord);
    if (AListID < TArtProvider::kFirstStaticID && land && land->TextureID > 0)
        flags << QStringLiteral("Stretchable");

    QByteArray article;
    // ArticleA wins when both article bits are set.
    if (ARecord.HasFlag(TTileDataFlag::ArticleA))
        article = "a ";
    else if (ARecord.HasFlag(TTileDataFlag::ArticleAn))
        article = "an ";

    // The two article bits name no flag of the line.
    for (const TTileDataFlagMember& member : kTileDataFlagMembers)
        if (member.Flag != TTileDataFlag::ArticleA && member.Flag != TTileDataFlag::ArticleAn &&
            ARecord.HasFlag(member.Flag))
            flags << QLatin1String(member.Name);

    return {ProperCase(article + ARecord.TileName),
            QStringLiteral("Flags = [%1]").arg(flags.join(QStringLiteral(", ")))};
}

QByteArray ProperCase(QByteArrayView AText) {
    // Lowered first, so "OAK tree" becomes "Oak Tree"; only the letters a to z are raised again.
    QByteArray text = CP1251ToLower(AText);
    bool wordStart = true;
    for (char& c : text) {
        if (wordStart && c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        // Only a space starts a new word: "half-wall" becomes "Half-wall".
        wordStart = c == ' ';
    }
    return text;
}
