#include "gamedata/buffered_reader.h"

#include "gamedata/device_io.h"

#include <algorithm>
#include <cstring>

TBufferedReader::TBufferedReader(QIODevice& ABaseStream) : TBufferedStream(ABaseStream, TDeferRefresh{}) {
    TBufferedReader::Refresh();
}

TBufferedReader::TBufferedReader(std::unique_ptr<QIODevice> ABaseStream)
    : TBufferedStream(std::move(ABaseStream), TDeferRefresh{}) {
    TBufferedReader::Refresh();
}

TBufferedReader::~TBufferedReader() = default;

void TBufferedReader::Refresh() {
    const QByteArray bytes = ReadWholeDevice(BaseStream());
    FReadBuffer->SetSize(BaseSize());
    FReadBuffer->Seek(0, soBeginning);
    FReadBuffer->Write(bytes.constData(), static_cast<int32_t>(bytes.size()));
    FReadBuffer->Seek(0, soBeginning);
    SeekDevice(BaseStream(), 0);
}

int32_t TBufferedReader::Read(void* ABuffer, int32_t ACount) {
    return FReadBuffer->Read(ABuffer, ACount);
}

int32_t TBufferedReader::Write(const void* ABuffer, int32_t ACount) {
    // A read moves only the copy, so the file first goes to where the copy stands.
    SeekDevice(BaseStream(), FReadBuffer->GetPosition());
    WriteToDevice(BaseStream(), static_cast<const char*>(ABuffer), ACount);
    return FReadBuffer->Write(ABuffer, ACount);
}

int32_t TBufferedReader::Seek(int32_t AOffset, int AOrigin) {
    QIODevice& base = BaseStream();
    int64_t target = -1;
    switch (AOrigin) {
    case soBeginning:
        target = AOffset;
        break;
    case soCurrent:
        target = base.pos() + AOffset;
        break;
    case soEnd:
        target = base.size() + AOffset;
        break;
    default:
        break;
    }
    // A position outside the file stays the copy's alone (seeking a buffer past its end would grow
    // it); the copy reads nothing there, and every write moves the file again first.
    if (target >= 0 && target <= base.size() && target != base.pos())
        base.seek(target);
    return FReadBuffer->Seek(AOffset, AOrigin);
}

int32_t TBufferedReader::ReadAt(int64_t APosition, void* ABuffer, int32_t ACount) const {
    const int64_t size = FReadBuffer->GetSize();
    if (APosition < 0 || APosition >= size || ACount <= 0)
        return 0;
    const auto count = static_cast<int32_t>(std::min<int64_t>(ACount, size - APosition));
    std::memcpy(ABuffer, FReadBuffer->Memory() + APosition, static_cast<size_t>(count));
    return count;
}
