#pragma once

#include <QVarLengthArray>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

// A list of items that either owns them (deleting an item from the list or freeing the list frees
// the item) or only names them. An item leaves the list before it is freed, so destroy handlers
// never see it listed.
template <class T> class TItemList {
    // Most lists are the statics of one cell and hold a few items. Those items are kept inside the
    // list itself, so a block packet does not allocate for each of the 64 cell lists of each block.
    // Longer lists move to the heap.
    static constexpr qsizetype kInlineItems = 4;
    using TStorage = QVarLengthArray<T*, kInlineItems>;

public:
    using const_iterator = typename TStorage::const_iterator;

    explicit TItemList(bool AOwnsObjects = true) : FOwnsObjects(AOwnsObjects) {}
    ~TItemList() { Clear(); }
    TItemList(const TItemList&) = delete;
    TItemList& operator=(const TItemList&) = delete;

    bool OwnsObjects() const { return FOwnsObjects; }
    int32_t Count() const { return int32_t(FItems.size()); }
    bool Empty() const { return FItems.empty(); }
    T* operator[](int32_t AIndex) const { return FItems[size_t(AIndex)]; }
    T* Items(int32_t AIndex) const { return FItems[size_t(AIndex)]; }
    const_iterator begin() const { return FItems.begin(); }
    const_iterator end() const { return FItems.end(); }

    // Returns the new item's index; an owning list takes the item over.
    int32_t Add(T* AItem) {
        FItems.push_back(AItem);
        return Count() - 1;
    }
    // For an owning list only: a list that names its items cannot take one over.
    int32_t Add(std::unique_ptr<T> AItem) {
        if (!FOwnsObjects)
            throw std::logic_error("an item list that owns nothing cannot take an item over");
        FItems.push_back(AItem.get());
        AItem.release();
        return Count() - 1;
    }
    void Reserve(int32_t ACount) { FItems.reserve(std::max(ACount, 0)); }

    int32_t IndexOf(const T* AItem) const {
        const auto found = std::find(FItems.begin(), FItems.end(), AItem);
        return found == FItems.end() ? -1 : int32_t(found - FItems.begin());
    }
    // Frees the item when the list owns it.
    void Delete(int32_t AIndex) {
        T* item = FItems[size_t(AIndex)];
        FItems.erase(FItems.begin() + AIndex);
        if (FOwnsObjects)
            delete item;
    }
    // The first occurrence, as Delete; returns its index, or -1 when AItem is not listed.
    int32_t Remove(const T* AItem) {
        const int32_t index = IndexOf(AItem);
        if (index >= 0)
            Delete(index);
        return index;
    }
    // Takes the first occurrence out of an owning list without freeing it.
    std::unique_ptr<T> Extract(const T* AItem) {
        if (!FOwnsObjects)
            throw std::logic_error("an item list that owns nothing cannot hand an item over");
        const int32_t index = IndexOf(AItem);
        if (index < 0)
            return nullptr;
        T* item = FItems[size_t(index)];
        FItems.erase(FItems.begin() + index);
        return std::unique_ptr<T>(item);
    }
    void Clear() {
        TStorage items(std::move(FItems));
        FItems.clear();
        if (FOwnsObjects)
            for (T* item : items)
                delete item;
    }

    // ACompare returns the sign of the order of its two items, as the compare functions do.
    template <class TCompare> void Sort(TCompare ACompare) {
        std::sort(FItems.begin(), FItems.end(), [&](T* A, T* B) { return ACompare(A, B) < 0; });
    }

private:
    TStorage FItems;
    bool FOwnsObjects;
};
