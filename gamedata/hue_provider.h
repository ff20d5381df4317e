#pragma once

#include "gamedata/hue_group.h"
#include "gamedata/mul_provider.h"

#include <vector>

// The hue file, read whole at creation: as many groups of eight hues as it holds whole. Hue
// number n (from 1) is index n - 1; indexes beyond the file wrap around.
class THueProvider : public TMulProvider {
public:
    THueProvider(QIODevice& AData, bool AReadOnly);
    THueProvider(const QString& AData, bool AReadOnly);
    ~THueProvider() override;

    // The number of hues, 8 per group.
    int32_t GetCount() const { return static_cast<int32_t>(FHueGroups.size()) * THueGroup::kHueCount; }
    // The stored hue of AIndex, never to be destroyed; its ID becomes AIndex, which the material
    // caches key on. Null for a negative index and when the file holds no whole group, which
    // callers treat as no hue.
    const THue* GetHue(int32_t AIndex);

    int64_t CalculateOffset(int32_t AID) override;

    const std::vector<std::unique_ptr<THueGroup>>& HueGroups() const { return FHueGroups; }

protected:
    // A copy of the hue of AID with ID AID; null where GetHue gives none.
    std::unique_ptr<TMulBlock> GetData(int32_t AID, int64_t AOffset) override;
    // Stores a copy of ABlock at AID (a group without data is appended when AID's group is
    // missing, and the copy goes to its place 0), then writes ABlock unless read-only.
    void SetData(int32_t AID, int64_t AOffset, TMulBlock& ABlock) override;

private:
    void LoadEntries();
    THue* FindHue(int32_t AIndex) const;

    std::vector<std::unique_ptr<THueGroup>> FHueGroups;
};
