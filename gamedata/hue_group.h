#pragma once

#include "gamedata/hue.h"

// Eight hues of the hue file with the group's header (kept, not interpreted).
// File form, 708 bytes: Header u32, then the eight hues.
class THueGroup : public TMulBlock {
public:
    static constexpr int32_t kSize = 708;
    static constexpr int kHueCount = 8;

    // Without data: header 0 and eight hues made without data.
    THueGroup();
    explicit THueGroup(TByteReader& AData);

    // The stored hue of place AIndex (0 to 7); raises std::out_of_range for any other.
    THue& GetHueEntry(int AIndex) const;
    // Destroys the stored hue and keeps AHue in its place.
    void SetHueEntry(int AIndex, std::unique_ptr<THue> AHue);

    std::unique_ptr<TMulBlock> Clone() const override;
    int32_t GetSize() override { return kSize; }
    void Write(QIODevice& AData) const override;

    uint32_t Header = 0;

private:
    std::array<std::unique_ptr<THue>, kHueCount> FHueEntries;
};
