/*
 * Finds, stores and compacts records through their index entries. A read fetches the entry and
 * hands it to the derived class's GetData; a write puts the record into the data file, then the
 * changed entry into the index. SetData alters only the entry passed to it, and SetBlock is what
 * stores that entry. Records that outgrow their place move to the end of the data file, and
 * Defragment closes the gaps by way of a temporary stream.
 */
#include "gamedata/indexed_mul_provider.h"

#include "gamedata/byte_reader.h"
#include "gamedata/data_file_error.h"
#include "gamedata/device_io.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

// Entries hold signed 32-bit offsets. A position above 2147483647 would turn negative in the cast,
// and IsPresent would then take the record for absent.
int32_t checkedOffset(const QIODevice& device, int64_t position) {
    if (position > std::numeric_limits<int32_t>::max())
        throw EDataFileError(DeviceName(device), position,
                             QStringLiteral("offset beyond the 32-bit range of an index entry"));
    return static_cast<int32_t>(position);
}

} // namespace

TIndexedMulProvider::TIndexedMulProvider(QIODevice& AData, QIODevice& AIndex, bool AReadOnly)
    : TMulProvider(AData, AReadOnly) {
    if (!AIndex.isOpen())
        throw EDataFileError(DeviceName(AIndex), EDataFileError::kNoOffset,
                             QStringLiteral("stream is not open"));
    FIndex = std::make_unique<TBufferedReader>(AIndex);
    // Whole entries only: an index of 30 bytes counts 2.
    FEntryCount = FIndex->GetSize() / TGenericIndex::kSize;
}

TIndexedMulProvider::TIndexedMulProvider(const QString& AData, const QString& AIndex, bool AReadOnly)
    : TMulProvider(AData, AReadOnly) {
    FIndex = std::make_unique<TBufferedReader>(OpenDataFile(AIndex, AReadOnly));
    FEntryCount = FIndex->GetSize() / TGenericIndex::kSize;
}

TIndexedMulProvider::~TIndexedMulProvider() = default;

int64_t TIndexedMulProvider::CalculateOffset(int32_t) {
    throw std::logic_error("TIndexedMulProvider.CalculateOffset: records are located through the index");
}

std::unique_ptr<TMulBlock> TIndexedMulProvider::GetData(int32_t, int64_t) {
    throw std::logic_error("TIndexedMulProvider.GetData: records are located through the index");
}

TGenericIndex TIndexedMulProvider::ReadIndexEntry(int32_t AID) const {
    uint8_t bytes[TGenericIndex::kSize] = {};
    // A negative id would give a position before the index, so the read is skipped and the zeroed
    // bytes form an entry of Size 0, which IsPresent reports as absent.
    if (AID >= 0)
        FIndex->ReadAt(CalculateIndexOffset(AID), bytes, TGenericIndex::kSize);
    TByteReader reader(bytes, TGenericIndex::kSize);
    return TGenericIndex(reader);
}

int32_t TIndexedMulProvider::GetExtra(int32_t, TMulBlock&, int32_t AExtra) {
    return AExtra;
}

void TIndexedMulProvider::GetBlockEx(int32_t AID, std::unique_ptr<TMulBlock>& ABlock,
                                     std::unique_ptr<TGenericIndex>& AIndex) {
    const TGenericIndex entry = ReadIndexEntry(AID);
    AIndex = std::make_unique<TGenericIndex>(entry.Offset, entry.Size, entry.Extra);
    // Called for absent entries too, so the derived class decides between null and an empty
    // record.
    ABlock = GetData(AID, *AIndex);
    if (ABlock)
        SetCallbacks(*ABlock);
}

std::unique_ptr<TMulBlock> TIndexedMulProvider::GetBlock(int32_t AID) {
    std::unique_ptr<TMulBlock> block;
    std::unique_ptr<TGenericIndex> entry;
    GetBlockEx(AID, block, entry);
    return block;
}

bool TIndexedMulProvider::Exists(int32_t AID) {
    return ReadIndexEntry(AID).IsPresent();
}

void TIndexedMulProvider::SetBlock(int32_t AID, TMulBlock& ABlock) {
    if (ReadOnly() || AID < 0)
        return;
    // The old entry tells SetData whether the record still fits its place. If SetData raises, the
    // index keeps this old entry, as it is rewritten last.
    TGenericIndex entry = ReadIndexEntry(AID);
    SetData(AID, entry, ABlock);
    // Must follow SetData, which sets Extra to -1 for a record of size 0; the default GetExtra
    // passes that on.
    entry.Extra = GetExtra(AID, ABlock, entry.Extra);
    FIndex->Seek(checkedOffset(FIndex->BaseStream(), CalculateIndexOffset(AID)), TFifoStream::soBeginning);
    entry.Write(*FIndex);
}

// With an entry of Offset 100 and Size 50 in a data file of 1000 bytes, a 40-byte record is
// written at 100 and a 60-byte one at 1000.
void TIndexedMulProvider::SetData(int32_t, TGenericIndex& AIndex, TMulBlock& ABlock) {
    if (ReadOnly())
        return;
    QIODevice& data = Data();
    const int32_t size = ABlock.GetSize();
    if (size <= 0) {
        AIndex.Offset = -1;
        AIndex.Extra = -1;
    } else if (AIndex.Size < size || AIndex.Offset < 0 || int64_t(AIndex.Offset) + size > data.size()) {
        // An old place that lies past the data file's end is no place: writing there would fill
        // the gap up to an offset that a damaged index chose.
        const int32_t end = checkedOffset(data, data.size());
        SeekDevice(data, end);
        AIndex.Offset = end;
        ABlock.Write(data);
    } else {
        SeekDevice(data, AIndex.Offset);
        ABlock.Write(data);
    }
    // A place shrinks with its record: once 40 bytes were stored in a place of 50, a later 50-byte
    // record goes to the end.
    AIndex.Size = std::max(size, 0);
}

// Copies the records in id order to ATempStream, giving each entry its new offset on the way, then
// copies the result back over the data file. Index and data file agree again only after the last
// loop. Entries that share one offset each get their own copy.
void TIndexedMulProvider::Defragment(QIODevice& ATempStream, const TDefragmentProgress& AProgress) {
    if (ReadOnly())
        return;
    QIODevice& data = Data();
    SeekDevice(ATempStream, 0);
    FIndex->Seek(0, TFifoStream::soBeginning);
    const int32_t indexSize = FIndex->GetSize();
    // Whole entries only: rewriting a trailing partial entry would write 12 bytes over the end.
    for (int32_t id = 0; id < FEntryCount; ++id) {
        TGenericIndex entry = ReadIndexEntry(id);
        // Entries with a negative offset stay as they are.
        if (entry.Offset >= 0) {
            // Taken before the copy moves the stream on.
            const int32_t newOffset = checkedOffset(ATempStream, ATempStream.pos());
            // A Size that reaches past the data file copies only what is there, and the entry
            // keeps the length really copied.
            const int64_t toCopy =
                std::min<int64_t>(std::max(entry.Size, 0), std::max<int64_t>(data.size() - entry.Offset, 0));
            int64_t copied = 0;
            if (toCopy > 0) {
                SeekDevice(data, entry.Offset);
                while (copied < toCopy) {
                    const QByteArray chunk = data.read(std::min<int64_t>(toCopy - copied, 64 * 1024));
                    // An empty chunk means no more data; without this exit the loop would not end.
                    if (chunk.isEmpty())
                        break;
                    WriteToDevice(ATempStream, chunk);
                    copied += chunk.size();
                }
            }
            entry.Offset = newOffset;
            if (entry.Size > 0)
                entry.Size = static_cast<int32_t>(copied);
            FIndex->Seek(id * TGenericIndex::kSize, TFifoStream::soBeginning);
            entry.Write(*FIndex);
        }
        const int32_t position = (id + 1) * TGenericIndex::kSize;
        // 1200 bytes are 100 entries, so the first report follows id 99 and a shorter index gets
        // none.
        if (AProgress && position % 1200 == 0)
            AProgress(indexSize, position);
    }
    // The position, not the stream's size, so older content further on in ATempStream is left out.
    const int64_t newSize = ATempStream.pos();
    ResizeDevice(data, newSize);
    SeekDevice(data, 0);
    SeekDevice(ATempStream, 0);
    int64_t copied = 0;
    while (copied < newSize) {
        const QByteArray chunk = ATempStream.read(std::min<int64_t>(newSize - copied, 64 * 1024));
        if (chunk.isEmpty())
            break;
        WriteToDevice(data, chunk);
        copied += chunk.size();
    }
}
