#include "net/compressed_packet.h"

#include "net/packet_handlers.h"
#include "net/packet_size_limit.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <zlib.h>

TCompressedPacket::TCompressedPacket(std::unique_ptr<TPacket> APacket) : TPacket(0x01, 0) {
    TEnhancedMemoryStream& inner = APacket->Stream();
    const uLong sourceSize = static_cast<uLong>(inner.GetSize());
    QByteArray compressed(static_cast<qsizetype>(compressBound(sourceSize)), Qt::Uninitialized);
    uLongf compressedSize = static_cast<uLongf>(compressed.size());
    const int result = compress2(reinterpret_cast<Bytef*>(compressed.data()), &compressedSize, inner.Memory(),
                                 sourceSize, Z_BEST_COMPRESSION);
    if (result != Z_OK)
        throw ECompressionError(QString::asprintf("Compression failed: zlib error %d", result).toStdString());
    FStream->WriteCardinal(static_cast<uint32_t>(sourceSize));
    FStream->Write(compressed.constData(), static_cast<int32_t>(compressedSize));
}

namespace {

constexpr int kInflateChunk = 64 * 1024;
constexpr uint8_t kCompressedPacketId = 0x01;

class Inflater {
public:
    Inflater() {
        if (inflateInit(&FStream) != Z_OK)
            throw ECompressionError("Cannot start the decompressor");
    }
    ~Inflater() { inflateEnd(&FStream); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Inflates Input into Output until Wanted bytes are there or the zlib stream yields no more.
    // The output grows chunk by chunk, so an announced size costs nothing until data backs it.
    void Run(const QByteArray& Input, uint32_t Wanted, TEnhancedMemoryStream& Output) {
        FStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Input.constData()));
        FStream.avail_in = static_cast<uInt>(Input.size());
        uint8_t chunk[kInflateChunk];
        uint32_t produced = 0;
        while (produced < Wanted) {
            const uInt room = static_cast<uInt>(std::min<uint32_t>(Wanted - produced, sizeof chunk));
            FStream.next_out = chunk;
            FStream.avail_out = room;
            const int result = inflate(&FStream, Z_NO_FLUSH);
            const uInt got = room - FStream.avail_out;
            if (got > 0) {
                Output.Write(chunk, static_cast<int32_t>(got));
                produced += got;
            }
            if (result == Z_STREAM_END)
                break;
            if (result == Z_BUF_ERROR && got == 0)
                break; // the input ran out before the announced size
            if (result != Z_OK && result != Z_BUF_ERROR)
                throw ECompressionError(std::string("Invalid compressed packet: ") +
                                        (FStream.msg ? FStream.msg : "zlib error"));
        }
    }

private:
    z_stream FStream{};
};

} // namespace

void OnCompressedPacket(TEnhancedMemoryStream& ABuffer) {
    const uint32_t innerSize = ABuffer.ReadCardinal();
    if (innerSize == 0)
        return;
    if (innerSize > MaxPacketSize())
        throw ECompressionError(QString("Compressed packet announces %1 bytes, more than the %2 accepted")
                                    .arg(innerSize)
                                    .arg(MaxPacketSize())
                                    .toStdString());

    const int32_t remaining = std::max<int32_t>(ABuffer.GetSize() - ABuffer.GetPosition(), 0);
    QByteArray input(remaining, Qt::Uninitialized);
    input.resize(ABuffer.Read(input.data(), remaining));

    TEnhancedMemoryStream inflated;
    Inflater().Run(input, innerSize, inflated);
    const int32_t inflatedSize = inflated.GetSize();
    if (inflatedSize < 1)
        return;

    inflated.SetPosition(0);
    const uint8_t id = inflated.ReadByte();
    // The client never nests compressed packets; an inner $01 would only recurse.
    if (id == kCompressedPacketId)
        return;
    const TPacketHandler* handler = PacketHandlers[id].get();
    if (!handler)
        return;
    if (handler->PacketLength() == 0) {
        if (inflatedSize < 5)
            return;
        inflated.Seek(4, TFifoStream::soCurrent);
    }
    const int32_t start = inflated.GetPosition();
    inflated.Lock(start, inflatedSize - start);
    handler->Process(inflated);
    inflated.Unlock();
}
