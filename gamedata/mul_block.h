#pragma once

#include "gamedata/mul_block_changed.h"
#include "gamedata/mul_block_destroy_list.h"

#include <QIODevice>
#include <cstdint>
#include <memory>
#include <type_traits>

// The base of every record read from a game data file and of every world item and block: an id,
// the change and release callbacks of the provider that handed it out, the handlers told of its
// destruction, and the operations that copy it, size it and write it in its file form.
class TMulBlock {
public:
    // Gives the record a destroy-handler list (world items and blocks), empty until a handler comes.
    // Inline, as the derived constructors are: a block packet makes tens of thousands of records.
    TMulBlock() = default;
    // Fires the destroy handlers with this record. They run from the base destructor, where the
    // record is only a TMulBlock any more: handlers may compare the pointer, nothing else.
    virtual ~TMulBlock();
    TMulBlock(const TMulBlock&) = delete;
    TMulBlock& operator=(const TMulBlock&) = delete;

    // Calls ABlock's OnChanged when both are there.
    static void NotifyChanged(TMulBlock* ABlock);
    // Hands ABlock to its OnRelease, which takes it over, or destroys it; ABlock is empty after.
    template <class T> static void Release(std::unique_ptr<T>& ABlock) {
        static_assert(std::is_base_of_v<TMulBlock, T>);
        ReleaseBlock(ABlock.release());
    }

    // A new record of the same class with the same file data; neither ID nor callbacks.
    virtual std::unique_ptr<TMulBlock> Clone() const = 0;
    // The record's length in its file form.
    virtual int32_t GetSize() = 0;
    // Writes the file form at the device's position.
    virtual void Write(QIODevice& AData) const = 0;

    int32_t ID = 0;
    TMulBlockChanged OnChanged;
    TMulBlockChanged OnRelease;
    // Present only for records made through the public constructor.
    TMulBlockDestroyList OnDestroy{true};

protected:
    // The data file records, which never get a destroy-handler list.
    struct TWithoutDestroyList {};
    explicit TMulBlock(TWithoutDestroyList) : OnDestroy(false) {}

private:
    static void ReleaseBlock(TMulBlock* ABlock);
};
