// Opens a data folder whose tile data, hue, index and data files hold arbitrary bytes, then reads
// every record the providers offer and writes a few back into in-memory copies.
#include "gamedata/data_file_error.h"
#include "gamedata/hue_provider.h"
#include "gamedata/indexed_mul_provider.h"
#include "gamedata/tiledata_provider.h"
#include "support/raw_mul_provider.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <exception>

namespace {

// The input: a control byte, then four parts cut at the next "|||" (tile data, hues, index, data).
struct Parts {
    uint8_t control = 0;
    QByteArray files[4];
};

Parts split(const uint8_t* data, size_t size) {
    Parts parts;
    if (size == 0)
        return parts;
    parts.control = data[0];
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    qsizetype from = 0;
    for (int i = 0; i < 4; ++i) {
        const qsizetype cut = i < 3 ? rest.indexOf("|||", from) : -1;
        parts.files[i] = rest.mid(from, cut < 0 ? -1 : cut - from);
        if (cut < 0)
            break;
        from = cut + 3;
    }
    return parts;
}

void put(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

void readTiledata(TTiledataProvider& provider) {
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    const int32_t last = 0x4000 + provider.StaticCount();
    for (int32_t id : {-1, 0, 0x3FFF, 0x4000, last - 1, last, last + 5, INT32_MAX, INT32_MIN}) {
        const TTiledata* tile = provider.GetTileData(id);
        (void)tile->TileName.size();
        provider.GetBlock(id)->Write(sink);
    }
    for (const TStaticTiledata& tile : provider.StaticTiles())
        (void)tile.HasFlag(TTileDataFlag::Surface);
}

void readHues(THueProvider& provider) {
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    for (int32_t id : {-1, 0, 7, 8, provider.GetCount(), provider.GetCount() + 9, INT32_MAX}) {
        if (const THue* hue = provider.GetHue(id))
            (void)hue->GetName();
        if (auto copy = provider.GetBlock(id))
            copy->Write(sink);
    }
}

void readIndexed(TRawProvider& provider) {
    for (int32_t id = -2; id < provider.EntryCount() + 2; ++id) {
        (void)provider.Exists(id);
        (void)provider.GetBlock(id);
    }
    for (int32_t id : {INT32_MAX, INT32_MIN, INT32_MAX / 12 + 1})
        (void)provider.GetBlock(id);
}

void writeBack(const Parts& parts) {
    QByteArray data = parts.files[3];
    QByteArray index = parts.files[2];
    QBuffer dataDevice(&data);
    QBuffer indexDevice(&index);
    dataDevice.open(QIODevice::ReadWrite);
    indexDevice.open(QIODevice::ReadWrite);
    TRawProvider provider(dataDevice, indexDevice, false);
    TRawRecord record(QByteArray(parts.control % 64, 'r'));
    provider.SetBlock(parts.control % (provider.EntryCount() + 3), record);
    QBuffer temp;
    temp.open(QIODevice::ReadWrite);
    provider.Defragment(temp);
    readIndexed(provider);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const Parts parts = split(data, size);
    // Tile data files shorter than the terrain part are rejected at once; one input in eight gets
    // a terrain part of zeros in front so that the static part is fuzzed too (a slow path).
    QByteArray tiledata = parts.files[0];
    if ((parts.control & 0x1C) == 0x1C)
        tiledata.prepend(QByteArray(TTiledataProvider::kLandPartSize, '\0'));
    put(dir, "tiledata.mul", tiledata);
    put(dir, "hues.mul", parts.files[1]);
    put(dir, "artidx.mul", parts.files[2]);
    put(dir, "art.mul", parts.files[3]);

    try {
        TTiledataProvider provider(dir.filePath("tiledata.mul"), true);
        readTiledata(provider);
    } catch (const EDataFileError&) {
    }
    try {
        THueProvider provider(dir.filePath("hues.mul"), true);
        readHues(provider);
    } catch (const EDataFileError&) {
    }
    try {
        TRawProvider provider(dir.filePath("art.mul"), dir.filePath("artidx.mul"), true);
        readIndexed(provider);
    } catch (const EDataFileError&) {
    }
    if (parts.control & 2) {
        try {
            writeBack(parts);
        } catch (const EDataFileError&) {
        }
    }
    return 0;
}
