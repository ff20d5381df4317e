#include "render/entry_material_memo.h"

#include "render/simple_material.h"
#include "render_fakes.h"
#include "world/static_item.h"

#include <QImage>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace {

// A material source that counts its asks and answers a fresh material for each, or null for the
// numbers it was told to refuse.
class CountingSource final : public TEntryMaterialSource {
public:
    explicit CountingSource(TTextureFactory& AFactory) : FFactory(AFactory) {}
    ~CountingSource() override {
        for (TMaterial* material : Made)
            material->DelRef();
    }
    TMaterial* GetArtMaterial(int32_t AArtId) override { return Answer('A', AArtId, 0); }
    TMaterial* GetTexMaterial(int32_t ATile) override { return Answer('T', ATile, 0); }
    TMaterial* GetStaticMaterial(const TStaticItem& AStatic) override {
        return Answer('S', AStatic.GetTileID(), AStatic.Hue());
    }

    std::map<std::tuple<char, int32_t, uint16_t>, int> Asks;
    std::map<std::tuple<char, int32_t, uint16_t>, TMaterial*> Answers;
    std::vector<int32_t> Refused;
    std::vector<TMaterial*> Made;

private:
    TMaterial* Answer(char AKind, int32_t AId, uint16_t AHue) {
        ++Asks[{AKind, AId, AHue}];
        for (int32_t refused : Refused)
            if (refused == AId)
                return Answers[{AKind, AId, AHue}] = nullptr;
        auto* material = new TSimpleMaterial(FFactory, QImage(4, 4, QImage::Format_ARGB32));
        Made.push_back(material);
        // One reference for the caller, one kept here.
        material->AddRef();
        return Answers[{AKind, AId, AHue}] = material;
    }
    TTextureFactory& FFactory;
};

std::unique_ptr<TStaticItem> staticOf(int32_t ATile, uint16_t AHue) {
    auto item = std::make_unique<TStaticItem>();
    item->SetTileID(ATile);
    item->SetHue(AHue);
    return item;
}

TEST(EntryMaterialMemo, AsksEachTileAndHueOnceAndHandsOneReferencePerCall) {
    FakeTextureFactory factory;
    CountingSource source(factory);
    source.Refused = {7, 0x20000};
    struct Row {
        char Kind;
        int32_t Id;
        uint16_t Hue;
    };
    // Small and large numbers, negative ones, hued and unhued statics, refused (null) answers.
    const std::vector<Row> rows = {{'A', 3, 0},       {'A', 0xFFFF, 0}, {'A', 0x10000, 0}, {'A', -1, 0},
                                   {'A', 7, 0},       {'T', 3, 0},      {'T', 0x20000, 0}, {'T', -5, 0},
                                   {'S', 3, 0},       {'S', 3, 12},     {'S', 3, 13},      {'S', 0x12345, 0},
                                   {'S', 0x12345, 2}, {'S', -2, 0},     {'S', 7, 0},       {'S', 7, 1}};
    std::vector<TMaterial*> handed;
    {
        TEntryMaterialMemo memo(source);
        for (int round = 0; round < 3; ++round)
            for (const Row& row : rows) {
                const auto item = staticOf(row.Id, row.Hue);
                TMaterial* material = row.Kind == 'A'   ? memo.GetArtMaterial(row.Id)
                                      : row.Kind == 'T' ? memo.GetTexMaterial(row.Id)
                                                        : memo.GetStaticMaterial(*item);
                EXPECT_EQ(material, (source.Answers[{row.Kind, row.Id, row.Hue}]))
                    << row.Kind << " " << row.Id << " hue " << row.Hue;
                if (material)
                    handed.push_back(material);
            }
        for (const Row& row : rows)
            EXPECT_EQ((source.Asks[{row.Kind, row.Id, row.Hue}]), 1)
                << row.Kind << " " << row.Id << " hue " << row.Hue;
        EXPECT_EQ(source.Asks.size(), rows.size());
        // Three handed references, the source's and the memo's.
        for (TMaterial* material : handed)
            EXPECT_EQ(material->RefCount(), 5);
    }
    // The memo gave its own back; the callers' remain.
    for (TMaterial* material : handed)
        EXPECT_EQ(material->RefCount(), 4);
    for (TMaterial* material : handed)
        material->DelRef();
}

} // namespace
