#pragma once

#include "platform/enhanced_memory_stream.h"

#include <QIODevice>
#include <memory>

// An in-memory copy of another stream (a file, as a rule). Its size is always the base stream's;
// Refresh reloads the copy and Flush writes it back.
class TBufferedStream : public TEnhancedMemoryStream {
public:
    // The copy of a stream that stays the caller's.
    explicit TBufferedStream(QIODevice& ABaseStream);
    // The copy of a stream that this object owns.
    explicit TBufferedStream(std::unique_ptr<QIODevice> ABaseStream);
    ~TBufferedStream() override;

    int32_t GetSize() override;
    virtual void Refresh();
    virtual void Flush();

    QIODevice& BaseStream() const { return *FBaseStream; }
    bool OwnsBaseStream() const { return FOwnedBaseStream != nullptr; }

protected:
    // For descendants: a base constructor cannot reach a descendant's Refresh, so they load their
    // copy in their own constructor.
    struct TDeferRefresh {};
    TBufferedStream(QIODevice& ABaseStream, TDeferRefresh);
    TBufferedStream(std::unique_ptr<QIODevice> ABaseStream, TDeferRefresh);

    // The base stream's size; raises EDataFileError when a 32-bit stream cannot hold it.
    int32_t BaseSize() const;

private:
    std::unique_ptr<QIODevice> FOwnedBaseStream;
    QIODevice* FBaseStream;
};
