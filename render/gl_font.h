#pragma once

#include <QByteArray>
#include <QImage>
#include <array>
#include <cstdint>
#include <functional>
#include <qopengl.h>
#include <vector>

class TTextureFactory;

// One glyph of the bitmap font: the pen moves by LeftOffset, the glyph is drawn Width x Height
// with the texture rectangle (X1, Y1)-(X2, Y2), then the pen moves by Advance.
struct TFontInfo {
    static constexpr int32_t kSize = 25;

    uint8_t Character = 0;
    int16_t LeftOffset = 0;
    uint16_t Advance = 0;
    uint16_t Width = 0;
    uint16_t Height = 0;
    float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

// The map view's bitmap font: one glyph picture and a table of where each glyph lies in it and how
// far the pen moves. Texts are bytes, one glyph each. The texture is made at the first draw and
// given back to the texture factory with the font, which must outlive it.
class TGLFont {
public:
    explicit TGLFont(TTextureFactory& AFactory);
    ~TGLFont();
    TGLFont(const TGLFont&) = delete;
    TGLFont& operator=(const TGLFont&) = delete;

    void LoadImage(const QImage& AImage);
    // The space advance (u16), then as many whole 25-byte records as follow, little-endian; a
    // shorter remainder is ignored. False, and the table left empty, when the space advance is
    // missing.
    bool LoadFontInfo(const QByteArray& ABytes);

    // The first record of ACharacter; -1 without one.
    int32_t GetCharIndex(uint8_t ACharacter) const { return FCharIndex[ACharacter]; }
    // Spaces count SpaceWidth, glyphs LeftOffset + Advance, characters without a record nothing.
    int32_t GetTextWidth(const QByteArray& AText) const;
    // The tallest glyph that is not a space; 0 when there is none.
    int32_t GetTextHeight(const QByteArray& AText) const;

    // Where each glyph of AText goes with the text's top-left corner at (AX, AY): APlace gets the
    // glyph and the pen position it is drawn at.
    void LayoutText(int32_t AX, int32_t AY, const QByteArray& AText,
                    const std::function<void(const TFontInfo& AGlyph, int32_t AX, int32_t AY)>& APlace) const;
    // One textured quad per glyph, in the colour, blending and alpha test the caller set. Needs
    // the map view's context current.
    void DrawText(int32_t AX, int32_t AY, const QByteArray& AText);
    // (Re)makes the texture, with mipmaps, modulated, linear filters.
    void UpdateTexture();

    QImage FontImage;
    GLuint FontTexture = 0;
    uint16_t SpaceWidth = 0;
    std::vector<TFontInfo> FontInfo;

private:
    TTextureFactory& FFactory;
    std::array<int32_t, 256> FCharIndex;
};
