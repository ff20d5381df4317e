#pragma once

#include "gamedata/anim_data_provider.h"
#include "gamedata/art_provider.h"
#include "gamedata/hue_provider.h"
#include "gamedata/texmap_provider.h"
#include "gamedata/tiledata_flags.h"
#include "gamedata/tiledata_provider.h"
#include "render/texture_sources.h"
#include "support/game_data_writer.h"

#include <QBuffer>
#include <memory>

// Small game data for the material tests, read through the real providers from memory:
// - art: terrain 0 and 1, statics 0 to 15, each static s a (2 + s) x (3 + s) picture, white grey
//   (31, 31, 31) but for a red column 0;
// - tile data (two static groups): static 1 PartialHue; statics 5 to 9 and 40 Animation;
//   terrain 1 and 2 share texture 1, terrain 3 has none, terrain 4 has texture 2;
// - animation data (two groups, 16 records): 5 frames 0, 1, 2 (frame 2 x 100 ms, start 5 x 100 ms);
//   6 without frames; 7 FrameCount 200 over zeros; 8 frames 0, 100 (past the art index) and -9
//   (below static 0); 9 frames 0, 1, 2 with frame interval 0 and start 1;
// - textures: 0 absent, 1 and 2 64 x 64 of one colour each;
// - hues: AHueGroups numbered groups (SyntheticGameData::HuesFile::Numbered).
class TextureTestData {
    // First, so that they outlive the providers reading them.
    QBuffer FArtData, FArtIndex, FTiledata, FAnimdata, FTexData, FTexIndex, FHues;

public:
    static constexpr int kStaticArtCount = 16;
    static constexpr uint16_t kGrey = 0x7FFF;
    static constexpr uint16_t kRed = 0x7C00;

    explicit TextureTestData(int AHueGroups = 3) {
        using namespace SyntheticGameData;
        IndexedFiles art;
        art.Add(LandArtBytes([](int, int) { return int32_t(kRed); }));
        art.Add(LandArtBytes([](int, int) { return int32_t(kGrey); }));
        while (int(art.Entries().size()) < kFirstStaticArtId)
            art.AddAbsent();
        for (int s = 0; s < kStaticArtCount; ++s)
            art.Add(StaticArtFromPicture(0, StaticWidth(s), StaticHeight(s),
                                         [](int AX, int) { return int32_t(AX == 0 ? kRed : kGrey); }));

        TiledataFile tiledata(2);
        SetStaticFlags(tiledata, 1, TTileDataFlag::PartialHue);
        for (int s : {5, 6, 7, 8, 9, 40})
            SetStaticFlags(tiledata, s, TTileDataFlag::Animation);
        tiledata.SetLand(1, LandTileRecord{0, 1, "one"});
        tiledata.SetLand(2, LandTileRecord{0, 1, "two"});
        tiledata.SetLand(4, LandTileRecord{0, 2, "four"});

        AnimdataFile animdata(2);
        SetFrames(animdata.Record(5), {0, 1, 2}, 2, 5);
        animdata.Record(6).FrameCount = 0;
        animdata.Record(7).FrameCount = 200;
        SetFrames(animdata.Record(8), {0, 100, -9}, 1, 1);
        SetFrames(animdata.Record(9), {0, 1, 2}, 0, 1);

        IndexedFiles textures;
        textures.AddAbsent();
        textures.Add(TextureBytes(64, [](int, int) { return uint16_t(0x001F); }));
        textures.Add(TextureBytes(64, [](int, int) { return uint16_t(0x03E0); }));

        Open(FArtData, art.Data());
        Open(FArtIndex, art.Index());
        Open(FTiledata, tiledata.Bytes());
        Open(FAnimdata, animdata.Bytes());
        Open(FTexData, textures.Data());
        Open(FTexIndex, textures.Index());
        Open(FHues, HuesFile::Numbered(AHueGroups).Bytes());
        Art = std::make_unique<TArtProvider>(FArtData, FArtIndex, true);
        Tiledata = std::make_unique<TTiledataProvider>(FTiledata, true);
        Animdata = std::make_unique<TAnimDataProvider>(FAnimdata, true);
        Texmaps = std::make_unique<TTexmapProvider>(FTexData, FTexIndex, true);
        Hue = std::make_unique<THueProvider>(FHues, true);
    }

    TTextureSources Sources() const { return {*Art, *Tiledata, *Animdata, *Texmaps, *Hue}; }

    static int StaticWidth(int AStatic) { return 2 + AStatic; }
    static int StaticHeight(int AStatic) { return 3 + AStatic; }

    std::unique_ptr<TArtProvider> Art;
    std::unique_ptr<TTiledataProvider> Tiledata;
    std::unique_ptr<TAnimDataProvider> Animdata;
    std::unique_ptr<TTexmapProvider> Texmaps;
    std::unique_ptr<THueProvider> Hue;

private:
    static void SetStaticFlags(SyntheticGameData::TiledataFile& ATiledata, int AStatic, TTileDataFlag AFlag) {
        SyntheticGameData::StaticTileRecord record;
        record.Flags = TileDataFlagMask(AFlag);
        ATiledata.SetStatic(AStatic, record);
    }
    static void SetFrames(SyntheticGameData::AnimRecord& ARecord, std::initializer_list<int8_t> AFrames,
                          uint8_t AFrameInterval, uint8_t AStartInterval) {
        size_t i = 0;
        for (int8_t frame : AFrames)
            ARecord.FrameData[i++] = frame;
        ARecord.FrameCount = static_cast<uint8_t>(AFrames.size());
        ARecord.FrameInterval = AFrameInterval;
        ARecord.StartInterval = AStartInterval;
    }
    static void Open(QBuffer& ABuffer, const QByteArray& ABytes) {
        ABuffer.setData(ABytes);
        ABuffer.open(QIODevice::ReadOnly);
    }
};
