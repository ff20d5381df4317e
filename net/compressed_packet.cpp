#include "net/compressed_packet.h"

#include "net/packet_handlers.h"
#include "net/packet_size_limit.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <libdeflate.h>
#include <memory>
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

    // Inflates Input straight into AOutput, which has room for AWanted bytes, until they are all
    // there or the zlib stream yields no more; returns the number of bytes produced.
    uint32_t Run(const QByteArray& Input, uint8_t* AOutput, uint32_t AWanted) {
        FStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Input.constData()));
        FStream.avail_in = static_cast<uInt>(Input.size());
        FStream.next_out = AOutput;
        FStream.avail_out = static_cast<uInt>(AWanted);
        while (FStream.avail_out > 0) {
            const uInt room = FStream.avail_out;
            const int result = inflate(&FStream, Z_NO_FLUSH);
            if (result == Z_STREAM_END)
                break;
            if (result == Z_BUF_ERROR && FStream.avail_out == room)
                break; // the input ran out before the announced size
            if (result != Z_OK && result != Z_BUF_ERROR)
                throw ECompressionError(std::string("Invalid compressed packet: ") +
                                        (FStream.msg ? FStream.msg : "zlib error"));
        }
        return AWanted - static_cast<uint32_t>(FStream.avail_out);
    }

private:
    z_stream FStream{};
};

struct TDecompressorFree {
    void operator()(libdeflate_decompressor* ADecompressor) const {
        libdeflate_free_decompressor(ADecompressor);
    }
};

// A whole zlib stream inflates into a buffer of known size several times faster with libdeflate
// than with zlib's streaming inflate, which matters for block packets of a few hundred kilobytes.
// libdeflate only answers success or failure, though: whenever it does not succeed (bad data, a
// stream cut short, more data than announced), zlib inflates again, so that every such stream is
// handled exactly as zlib's streaming inflate handles it. Returns the number of bytes produced.
uint32_t inflateInto(const QByteArray& AInput, uint8_t* AOutput, uint32_t AWanted) {
    // The decompressor keeps no state between calls; one for the GUI thread, which receives all
    // packets, saves setting up its tables each time.
    static const std::unique_ptr<libdeflate_decompressor, TDecompressorFree> decompressor(
        libdeflate_alloc_decompressor());
    if (decompressor) {
        size_t produced = 0;
        if (libdeflate_zlib_decompress(decompressor.get(), AInput.constData(), size_t(AInput.size()), AOutput,
                                       AWanted, &produced) == LIBDEFLATE_SUCCESS)
            return static_cast<uint32_t>(produced);
    }
    return Inflater().Run(AInput, AOutput, AWanted);
}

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

    // One buffer of the announced size, which the limit above bounds, filled in place.
    TEnhancedMemoryStream inflated;
    inflated.SetSize(static_cast<int32_t>(innerSize));
    const auto inflatedSize = static_cast<int32_t>(inflateInto(input, inflated.WritableMemory(), innerSize));
    inflated.SetSize(inflatedSize);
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
