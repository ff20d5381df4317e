#pragma once

#include <concepts>
#include <cstdint>

class TMapCell;
class TStaticItem;
class TWorldBlock;
class TWorldItem;

// What the landscape needs of the draw list it fills: emptying it (which restarts its serial
// numbers), handing out the next serial number, and appending an item at the end; optionally
// watching whole blocks. The draw list lives in a higher layer; TDrawListAdapter wraps any class
// with the three operations, and the watching ones when it has them.
class TDrawListSink {
public:
    virtual ~TDrawListSink() = default;
    virtual void Clear() = 0;
    virtual int32_t GetSerial() = 0;
    virtual void Add(TWorldItem* AItem) = 0;
    // The list shows items of ABlock, each appended with AddWatched: the block's destruction takes
    // their entries with it, so the items need no destroy handler of their own.
    virtual void WatchBlock(TWorldBlock*) {}
    virtual void AddWatched(TWorldItem* AItem) { Add(AItem); }
    // A cell or static the fill will add in a moment: the list may ask the memory for what it
    // will read then. Nothing else may depend on it.
    virtual void Coming(const TMapCell&) {}
    virtual void Coming(const TStaticItem&) {}
};

template <class TBuffer>
concept DrawListLike = requires(TBuffer& ABuffer, TWorldItem* AItem) {
    ABuffer.Clear();
    { ABuffer.GetSerial() } -> std::convertible_to<int32_t>;
    ABuffer.Add(AItem);
};

// Fills a draw list of another layer (the renderer's screen buffer) through the sink interface.
template <DrawListLike TBuffer> class TDrawListAdapter final : public TDrawListSink {
public:
    explicit TDrawListAdapter(TBuffer& ABuffer) : FBuffer(ABuffer) {}
    void Clear() override { FBuffer.Clear(); }
    int32_t GetSerial() override { return int32_t(FBuffer.GetSerial()); }
    void Add(TWorldItem* AItem) override { FBuffer.Add(AItem); }
    void WatchBlock(TWorldBlock* ABlock) override {
        if constexpr (requires { FBuffer.WatchBlock(ABlock); })
            FBuffer.WatchBlock(ABlock);
    }
    void AddWatched(TWorldItem* AItem) override {
        if constexpr (requires { FBuffer.AddWatched(AItem); })
            FBuffer.AddWatched(AItem);
        else
            FBuffer.Add(AItem);
    }

private:
    TBuffer& FBuffer;
};
