/*
 * Keeps a header and eight hues as one record of 4 + 8 * 88 = 708 bytes. Both constructors fill
 * every place and SetHueEntry refuses null, so GetHueEntry, Clone and Write can dereference a
 * place without testing it.
 */
#include "gamedata/hue_group.h"

#include "gamedata/byte_reader.h"
#include "gamedata/byte_writer.h"
#include "gamedata/device_io.h"

#include <stdexcept>

namespace {

void checkPlace(int index) {
    if (index < 0 || index >= THueGroup::kHueCount)
        throw std::out_of_range("THueGroup: hue place out of range");
}

} // namespace

THueGroup::THueGroup() : TMulBlock(TWithoutDestroyList{}) {
    for (auto& hue : FHueEntries)
        hue = std::make_unique<THue>();
}

THueGroup::THueGroup(TByteReader& AData) : TMulBlock(TWithoutDestroyList{}) {
    // The header comes first; each THue then moves the shared reader on to the next.
    Header = AData.ReadCardinal();
    for (auto& hue : FHueEntries)
        hue = std::make_unique<THue>(AData);
}

// The reference lasts only until SetHueEntry replaces the hue of that place.
THue& THueGroup::GetHueEntry(int AIndex) const {
    checkPlace(AIndex);
    return *FHueEntries[size_t(AIndex)];
}

void THueGroup::SetHueEntry(int AIndex, std::unique_ptr<THue> AHue) {
    checkPlace(AIndex);
    if (!AHue)
        throw std::invalid_argument("THueGroup.SetHueEntry: no hue");
    FHueEntries[size_t(AIndex)] = std::move(AHue);
}

std::unique_ptr<TMulBlock> THueGroup::Clone() const {
    // The new group already owns eight hues, so Assign only fills them and the two groups share
    // none.
    auto copy = std::make_unique<THueGroup>();
    copy->Header = Header;
    for (int i = 0; i < kHueCount; ++i)
        copy->FHueEntries[size_t(i)]->Assign(*FHueEntries[size_t(i)]);
    return copy;
}

void THueGroup::Write(QIODevice& AData) const {
    TByteWriter writer;
    writer.WriteCardinal(Header);
    for (const auto& hue : FHueEntries) {
        const QByteArray bytes = hue->ToBytes();
        writer.WriteRaw(bytes.constData(), bytes.size());
    }
    WriteToDevice(AData, writer.Bytes());
}
