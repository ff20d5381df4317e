/*
 * Turns the text of a tile-id list into runs of bits in a set. ApplyTileIdListFile reads the whole
 * file first, so a read failure throws before the set is touched; the effect then decides which
 * ranges count, how they shift and what value they write.
 */
#include "world/tile_id_list_file.h"

#include "gamedata/data_file_error.h"
#include "platform/tile_id_list.h"
#include "world/bit_set.h"

#include <QFile>
#include <algorithm>

QByteArray ReadTileIdListFile(const QString& AFileName) {
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EDataFileError(AFileName, EDataFileError::kNoOffset, file.errorString());
    QByteArray text = file.readAll();
    // readAll reports no failure itself, so a partial read shows only in the file's error state.
    if (file.error() != QFileDevice::NoError)
        throw EDataFileError(AFileName, EDataFileError::kNoOffset, file.errorString());
    return text;
}

void ApplyTileIdList(TBitSet& ASet, const QByteArray& AText, const TTileIdListEffect& AEffect) {
    const int64_t size = int64_t(ASet.Size());
    for (const TTileIdRange& range : ParseTileIdList(AText)) {
        if (!(range.Kind == 'S' ? AEffect.Statics : AEffect.Terrain))
            continue;
        const int64_t offset = range.Kind == 'S' ? AEffect.StaticOffset : 0;
        // In 64 bits and cut to the set first: "T0-$7FFFFFFF" is one run, not two billion steps,
        // and the static offset cannot overflow.
        const int64_t first = std::max<int64_t>(int64_t(range.First) + offset, 0);
        // In a set of 0x4010 bits, statics 5 to 100 with offset 0x4000 become 0x4005 to 0x400F. A
        // range wholly outside ends with last below first and is skipped.
        const int64_t last = std::min<int64_t>(int64_t(range.Last) + offset, size - 1);
        if (last >= first)
            ASet.SetRange(uint64_t(first), uint64_t(last - first + 1), AEffect.Value);
    }
}

void ApplyTileIdListFile(TBitSet& ASet, const QString& AFileName, const TTileIdListEffect& AEffect) {
    ApplyTileIdList(ASet, ReadTileIdListFile(AFileName), AEffect);
}
