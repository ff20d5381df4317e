/*
 * Serves hues from groups loaded once at creation, so lookups do not read the device again. GetHue
 * hands out the stored hue itself, GetData a clone that its receiver owns. SetData changes the
 * groups in memory first and then, unless read-only, writes the record to the device at the given
 * offset.
 */
#include "gamedata/hue_provider.h"

#include "gamedata/byte_reader.h"
#include "gamedata/device_io.h"

#include <stdexcept>

THueProvider::THueProvider(QIODevice& AData, bool AReadOnly) : TMulProvider(AData, AReadOnly) {
    LoadEntries();
}

THueProvider::THueProvider(const QString& AData, bool AReadOnly) : TMulProvider(AData, AReadOnly) {
    LoadEntries();
}

THueProvider::~THueProvider() = default;

void THueProvider::LoadEntries() {
    const QByteArray bytes = ReadWholeDevice(Data());
    // Whole division drops a trailing partial group: 1500 bytes give 2 groups, and the last 84
    // bytes are ignored.
    const int64_t groups = bytes.size() / THueGroup::kSize;
    TByteReader reader(bytes);
    FHueGroups.reserve(static_cast<size_t>(groups));
    for (int64_t i = 0; i < groups; ++i)
        FHueGroups.push_back(std::make_unique<THueGroup>(reader));
}

THue* THueProvider::FindHue(int32_t AIndex) const {
    if (AIndex < 0 || FHueGroups.empty())
        return nullptr;
    // The empty test above keeps this modulo from dividing by 0. With 2 groups, index 17 gives 17
    // / 8 = 2, wrapped to group 0, and place 1, so it finds the hue of index 1.
    const size_t group = size_t(AIndex / THueGroup::kHueCount) % FHueGroups.size();
    return &FHueGroups[group]->GetHueEntry(AIndex % THueGroup::kHueCount);
}

const THue* THueProvider::GetHue(int32_t AIndex) {
    THue* hue = FindHue(AIndex);
    if (hue)
        hue->ID = AIndex;
    return hue;
}

int64_t THueProvider::CalculateOffset(int32_t AID) {
    // The 4 skips the group's header: id 10 is place 2 of group 1, at 708 + 4 + 2 * 88 = 888.
    return int64_t(AID / THueGroup::kHueCount) * THueGroup::kSize + 4 +
           int64_t(AID % THueGroup::kHueCount) * THue::kSize;
}

std::unique_ptr<TMulBlock> THueProvider::GetData(int32_t AID, int64_t) {
    const THue* hue = FindHue(AID);
    if (!hue)
        return nullptr;
    std::unique_ptr<TMulBlock> copy = hue->Clone();
    copy->ID = AID;
    SetCallbacks(*copy);
    return copy;
}

void THueProvider::SetData(int32_t AID, int64_t AOffset, TMulBlock& ABlock) {
    if (AID < 0)
        return;
    const auto* hue = dynamic_cast<const THue*>(&ABlock);
    if (!hue)
        throw std::invalid_argument("THueProvider.SetData: a hue id needs a hue record");
    auto copy = std::make_unique<THue>();
    copy->Assign(*hue);
    const size_t group = size_t(AID / THueGroup::kHueCount);
    if (group < FHueGroups.size()) {
        FHueGroups[group]->SetHueEntry(AID % THueGroup::kHueCount, std::move(copy));
    } else {
        FHueGroups.push_back(std::make_unique<THueGroup>());
        FHueGroups.back()->SetHueEntry(0, std::move(copy));
    }
    if (!ReadOnly()) {
        SeekDevice(Data(), AOffset);
        ABlock.Write(Data());
    }
}
