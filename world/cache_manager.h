#pragma once

#include "platform/logger.h"
#include "world/cacheable.h"

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

// The object cache: a chain of Size nodes in most-recently-used order, each empty (key -1) or
// holding an owned object under a 32-bit key. Store always takes the last node, even when emptied
// nodes lie further up, and evicts what it holds (telling OnRemoveObject first); an object that
// answers CanBeRemoved false is kept instead and the chain doubles. Emptied nodes keep their place.
// A hash index finds a key's node without walking the chain; the chain order is what it would be
// without the index.
template <class T> class TCacheManager {
public:
    static constexpr int32_t kEmptyKey = -1;
    using TRemoveObjectEvent = std::function<void(T*)>;

    // One place of the chain, read through Iterate.
    class TNode {
    public:
        int32_t Key() const { return FKey; }
        T* Object() const { return FObject; }

    private:
        friend class TCacheManager;
        int32_t FKey = kEmptyKey;
        T* FObject = nullptr;
        TNode* FPrev = nullptr;
        TNode* FNext = nullptr;
        // Whether the index names this node for its key: only the first node of a key in chain
        // order is named (a second one exists only when Store is called for a key that is there).
        bool FIndexed = false;
    };

    // AObjectClassName names the cached class in the growth message ("TBlock" gives
    // "TCacheManager$TBlock"). ASize must be at least 2.
    TCacheManager(int32_t ASize, const char* AObjectClassName)
        : FTypeName(QByteArray("TCacheManager$") + AObjectClassName) {
        if (ASize < 2)
            throw std::invalid_argument("TCacheManager needs at least 2 nodes");
        AppendNodes(ASize);
        FSize = ASize;
    }

    // Discards every held object in chain order, telling OnRemoveObject (clear it first to keep
    // the notifications back).
    ~TCacheManager() {
        for (TNode* node = FFirst; node; node = node->FNext) {
            T* object = std::exchange(node->FObject, nullptr);
            DiscardObject(object, true);
        }
    }

    TCacheManager(const TCacheManager&) = delete;
    TCacheManager& operator=(const TCacheManager&) = delete;

    int32_t Size() const { return FSize; }

    // True and the object when AKey is held; its node becomes the first. A miss leaves AObject
    // as it was. The empty key never hits.
    bool Lookup(int32_t AKey, T*& AObject) {
        if (AKey == kEmptyKey)
            return false;
        const auto found = FIndex.find(AKey);
        if (found == FIndex.end())
            return false;
        TNode* node = found->second;
        MoveToFront(node);
        AObject = node->FObject;
        return true;
    }

    // Stores AObject, which the cache takes over, under AKey in the last node, which becomes the
    // first. Meant for a key that is not held (after a missed Lookup or a RemoveKey).
    void Store(int32_t AKey, T* AObject) {
        TNode* node = FLast;
        MoveToFront(node);
        T* old = std::exchange(node->FObject, nullptr);
        const int32_t oldKey = node->FKey;
        const bool oldIndexed = node->FIndexed;

        ICacheable* cacheable = old ? AsCacheable(old) : nullptr;
        if (cacheable && !cacheable->CanBeRemoved()) {
            Logger().SendFmt(LogClasses({2}), "Cache growing (%s)", FTypeName.constData());
            // The kept object goes to the first of the new nodes, the rest stay empty at the end.
            TNode* kept = AppendNodes(FSize);
            kept->FKey = oldKey;
            kept->FObject = old;
            kept->FIndexed = oldIndexed;
            if (oldIndexed)
                FIndex[oldKey] = kept;
            FSize *= 2;
            old = nullptr;
        } else {
            Unindex(oldKey, oldIndexed);
        }

        // The new entry is in place before the old object goes, so that OnRemoveObject sees a
        // consistent cache and a failing notification loses neither object.
        node->FKey = AKey;
        node->FObject = AObject;
        node->FIndexed = false;
        Index(node);
        if (old)
            DiscardObject(old, true);
    }
    void Store(int32_t AKey, std::unique_ptr<T> AObject) { Store(AKey, AObject.release()); }

    // Empties every node of AKey in place; their objects are discarded without OnRemoveObject.
    void RemoveKey(int32_t AKey) {
        if (AKey == kEmptyKey)
            return;
        if (FShadowed == 0) {
            const auto found = FIndex.find(AKey);
            if (found != FIndex.end())
                EmptyNode(found->second);
            return;
        }
        for (TNode* node = FFirst; node;) {
            TNode* next = node->FNext;
            if (node->FKey == AKey)
                EmptyNode(node);
            node = next;
        }
    }

    // The first node when ANode is null, else the one after it; false past the last. Empty nodes
    // are included: their Object is null.
    bool Iterate(const TNode*& ANode) const {
        ANode = ANode ? ANode->FNext : FFirst;
        return ANode != nullptr;
    }

    // Tells OnRemoveObject when ANotify is set, then lets the object go (RemoveFromCache or
    // freed, even when the notification fails); AObject is null afterwards.
    void DiscardObject(T*& AObject, bool ANotify) {
        T* object = std::exchange(AObject, nullptr);
        if (!object)
            return;
        struct TRelease {
            T* Object;
            ~TRelease() {
                if (ICacheable* cacheable = AsCacheable(Object))
                    cacheable->RemoveFromCache();
                else
                    delete Object;
            }
        } release{object};
        if (ANotify && OnRemoveObject)
            OnRemoveObject(object);
    }

    // Makes the chain at least AMinSize nodes long by appending empty nodes at its end, the layout
    // a growth leaves; nothing is evicted or notified.
    void Grow(int32_t AMinSize) {
        if (AMinSize <= FSize)
            return;
        AppendNodes(AMinSize - FSize);
        FSize = AMinSize;
    }

    TRemoveObjectEvent OnRemoveObject;

private:
    static ICacheable* AsCacheable(T* AObject) {
        if constexpr (std::is_base_of_v<ICacheable, T>)
            return AObject;
        else if constexpr (std::is_polymorphic_v<T>)
            return dynamic_cast<ICacheable*>(AObject);
        else
            return nullptr;
    }

    // Links ACount new empty nodes at the end of the chain and returns the first of them.
    TNode* AppendNodes(int32_t ACount) {
        FChunks.push_back(std::make_unique<TNode[]>(size_t(ACount)));
        TNode* chunk = FChunks.back().get();
        for (int32_t i = 0; i < ACount; ++i) {
            TNode* node = chunk + i;
            node->FPrev = FLast;
            if (FLast)
                FLast->FNext = node;
            else
                FFirst = node;
            FLast = node;
        }
        FIndex.reserve(size_t(FSize) + size_t(ACount));
        return chunk;
    }

    void MoveToFront(TNode* ANode) {
        if (ANode == FFirst)
            return;
        ANode->FPrev->FNext = ANode->FNext;
        if (ANode->FNext)
            ANode->FNext->FPrev = ANode->FPrev;
        else
            FLast = ANode->FPrev;
        ANode->FPrev = nullptr;
        ANode->FNext = FFirst;
        FFirst->FPrev = ANode;
        FFirst = ANode;
    }

    // Names ANode, now the first node, for its key; a node of the same key further down is
    // shadowed.
    void Index(TNode* ANode) {
        if (ANode->FKey == kEmptyKey)
            return;
        const auto [entry, inserted] = FIndex.try_emplace(ANode->FKey, ANode);
        if (!inserted) {
            entry->second->FIndexed = false;
            entry->second = ANode;
            ++FShadowed;
        }
        ANode->FIndexed = true;
    }

    void Unindex(int32_t AKey, bool AIndexed) {
        if (AKey == kEmptyKey)
            return;
        if (AIndexed) {
            FIndex.erase(AKey);
            // A shadowed node of the key lies further down; it becomes the one the index names.
            if (FShadowed > 0)
                for (TNode* node = FFirst; node; node = node->FNext)
                    if (node->FKey == AKey && !node->FIndexed) {
                        --FShadowed;
                        node->FIndexed = true;
                        FIndex.emplace(AKey, node);
                        break;
                    }
        } else {
            --FShadowed;
        }
    }

    void EmptyNode(TNode* ANode) {
        const int32_t key = std::exchange(ANode->FKey, kEmptyKey);
        const bool indexed = std::exchange(ANode->FIndexed, false);
        T* object = std::exchange(ANode->FObject, nullptr);
        Unindex(key, indexed);
        DiscardObject(object, false);
    }

    std::vector<std::unique_ptr<TNode[]>> FChunks;
    TNode* FFirst = nullptr;
    TNode* FLast = nullptr;
    int32_t FSize = 0;
    // Nodes that hold a key which the index names for an earlier node.
    int32_t FShadowed = 0;
    std::unordered_map<int32_t, TNode*> FIndex;
    QByteArray FTypeName;
};
