#include "render/entry_material_memo.h"

#include "render/simple_material.h"
#include "render_fakes.h"
#include "world/static_item.h"

#include <QImage>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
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

// A source whose answers change with a switch, as the texture manager's with its animations.
class SwitchedSource final : public TEntryMaterialSource {
public:
    explicit SwitchedSource(TEntryMaterialSource& AInner) : FInner(AInner) {}
    TMaterial* GetArtMaterial(int32_t AArtId) override { return FInner.GetArtMaterial(AArtId + Shift()); }
    TMaterial* GetTexMaterial(int32_t ATile) override { return FInner.GetTexMaterial(ATile + Shift()); }
    TMaterial* GetStaticMaterial(const TStaticItem& AStatic) override {
        const auto shifted = staticOf(AStatic.GetTileID() + Shift(), AStatic.Hue());
        return FInner.GetStaticMaterial(*shifted);
    }
    uint64_t Revision() const override { return Switched ? 1 : 0; }
    bool Switched = false;

private:
    int32_t Shift() const { return Switched ? 1000 : 0; }
    TEntryMaterialSource& FInner;
};

TEST(EntryMaterialMemo, KeepsTheLastPassAnswersAndForgetsThemWhenTheSourceChanges) {
    FakeTextureFactory factory;
    CountingSource counting(factory);
    SwitchedSource source(counting);
    TEntryMaterialMemo memo(source);
    // Pass by pass: the asks, and how many times each answer was asked of the source in all.
    struct Step {
        bool Switched;
        std::vector<std::tuple<char, int32_t, uint16_t>> Asked;
    };
    const std::vector<Step> steps = {
        {false, {{'A', 3, 0}, {'T', 4, 0}, {'S', 5, 0}, {'S', 5, 9}, {'A', 0x10001, 0}}},
        // Kept answers serve again; new ones are asked; 'T' 4 and the hued static are let go.
        {false, {{'A', 3, 0}, {'S', 5, 0}, {'A', 0x10001, 0}, {'S', 6, 2}}},
        // Let go, so asked again.
        {false, {{'T', 4, 0}, {'S', 5, 9}}},
        // Another revision: everything is asked again, of the new answers.
        {true, {{'T', 4, 0}, {'S', 5, 9}, {'A', 3, 0}}},
    };
    std::map<std::tuple<char, int32_t, uint16_t>, int> expected;
    std::map<TMaterial*, int> handed;
    std::set<std::tuple<char, int32_t, uint16_t>> kept;
    for (const Step& step : steps) {
        source.Switched = step.Switched;
        memo.BeginPass();
        std::set<std::tuple<char, int32_t, uint16_t>> asked;
        for (const auto& [kind, id, hue] : step.Asked) {
            const int32_t shifted = id + (step.Switched ? 1000 : 0);
            if (!kept.count({kind, shifted, hue}))
                ++expected[{kind, shifted, hue}];
            asked.insert({kind, shifted, hue});
            const auto item = staticOf(id, hue);
            TMaterial* material = kind == 'A'   ? memo.GetArtMaterial(id)
                                  : kind == 'T' ? memo.GetTexMaterial(id)
                                                : memo.GetStaticMaterial(*item);
            ASSERT_EQ(material, (counting.Answers[{kind, shifted, hue}])) << kind << " " << id;
            ++handed[material];
        }
        memo.EndPass();
        kept = asked;
        EXPECT_EQ(counting.Asks, expected);
        // Each material: the source's reference, the callers' and, while kept, the memo's.
        for (TMaterial* material : counting.Made) {
            bool held = false;
            for (const auto& key : kept)
                held = held || counting.Answers[key] == material;
            EXPECT_EQ(material->RefCount(), 1 + handed[material] + (held ? 1 : 0));
        }
    }
    for (const auto& [material, count] : handed)
        for (int i = 0; i < count; ++i)
            material->DelRef();
}

} // namespace
