/*
 * Holds a stream's content in memory: Refresh fills the copy from the base stream, and Flush
 * writes it back from the start. GetSize asks the base stream rather than the copy, so Flush
 * handles as many bytes as the base holds at that moment.
 */
#include "gamedata/buffered_stream.h"

#include "gamedata/data_file_error.h"
#include "gamedata/device_io.h"

#include <limits>

TBufferedStream::TBufferedStream(QIODevice& ABaseStream) : TBufferedStream(ABaseStream, TDeferRefresh{}) {
    TBufferedStream::Refresh();
}

TBufferedStream::TBufferedStream(std::unique_ptr<QIODevice> ABaseStream)
    : TBufferedStream(std::move(ABaseStream), TDeferRefresh{}) {
    TBufferedStream::Refresh();
}

TBufferedStream::TBufferedStream(QIODevice& ABaseStream, TDeferRefresh) : FBaseStream(&ABaseStream) {}

// FOwnedBaseStream is declared first and so initialised first; get() relies on that.
TBufferedStream::TBufferedStream(std::unique_ptr<QIODevice> ABaseStream, TDeferRefresh)
    : FOwnedBaseStream(std::move(ABaseStream)), FBaseStream(FOwnedBaseStream.get()) {}

TBufferedStream::~TBufferedStream() = default;

int32_t TBufferedStream::GetSize() {
    return BaseSize();
}

int32_t TBufferedStream::BaseSize() const {
    const int64_t size = FBaseStream->size();
    // 2147483647 bytes still pass; one more would not fit the int32_t result.
    if (size > std::numeric_limits<int32_t>::max())
        throw EDataFileError(DeviceName(*FBaseStream), size,
                             QStringLiteral("file too large to be held in memory"));
    return static_cast<int32_t>(size);
}

void TBufferedStream::Refresh() {
    const QByteArray bytes = ReadWholeDevice(*FBaseStream);
    TEnhancedMemoryStream::SetSize(BaseSize());
    TEnhancedMemoryStream::Seek(0, soBeginning);
    TEnhancedMemoryStream::Write(bytes.constData(), static_cast<int32_t>(bytes.size()));
}

void TBufferedStream::Flush() {
    SeekDevice(*FBaseStream, 0);
    Seek(0, soBeginning);
    const int32_t count = GetSize();
    QByteArray bytes(count, '\0');
    const int32_t got = Read(bytes.data(), count);
    // Writes only the bytes that Read reported, so a short read never puts the zero filling into
    // the file.
    WriteToDevice(*FBaseStream, bytes.constData(), got);
}
