#pragma once

#include "gamedata/buffered_stream.h"

// The whole index file of an indexed provider in memory. Reads are served from the copy (the
// read buffer) and never touch the file; writes go through to the file and into the copy.
class TBufferedReader : public TBufferedStream {
public:
    explicit TBufferedReader(QIODevice& ABaseStream);
    explicit TBufferedReader(std::unique_ptr<QIODevice> ABaseStream);
    ~TBufferedReader() override;

    int32_t Read(void* ABuffer, int32_t ACount) override;
    int32_t Write(const void* ABuffer, int32_t ACount) override;
    // Moves both the copy and the base stream; returns the copy's position.
    int32_t Seek(int32_t AOffset, int AOrigin) override;
    void Refresh() override;

    // Copies up to ACount bytes of the copy from APosition on, moving no position: the lookup of
    // an index entry. Returns the bytes copied (none outside the copy).
    int32_t ReadAt(int64_t APosition, void* ABuffer, int32_t ACount) const;

    TEnhancedMemoryStream& ReadBuffer() const { return *FReadBuffer; }

private:
    std::unique_ptr<TEnhancedMemoryStream> FReadBuffer = std::make_unique<TEnhancedMemoryStream>();
};
