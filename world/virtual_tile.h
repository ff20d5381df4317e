#pragma once

#include "world/world_item.h"

// A marker tile of the virtual layer, a flat layer at a chosen altitude. It belongs to no block
// and has no record form: the record operations raise std::logic_error.
class TVirtualTile : public TWorldItem {
public:
    explicit TVirtualTile(TWorldBlock* AOwner = nullptr) : TWorldItem(TWorldItemKind::Virtual, AOwner) {}
    ~TVirtualTile() override;

    std::unique_ptr<TMulBlock> Clone() const override;
    int32_t GetSize() override;
    void Write(QIODevice& AData) const override;
};
