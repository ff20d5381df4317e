/*
 * Reads a bitmap font's glyph table, measures and lays out byte texts with it, and draws them as
 * textured quads. LoadFontInfo fills FontInfo and the index from byte to record, which the
 * measuring and layout methods share. DrawText gets its positions from LayoutText and makes the
 * texture from FontImage when there is none, so the picture and table must be loaded first.
 */
#include "render/gl_font.h"

#include "platform/logger.h"
#include "render/gl_texture.h"
#include "render/texture_factory.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kSpace = 32;

// Reads byte by byte as far as alignment goes: with 25-byte records, fields fall on odd addresses
// too.
template <class T> T readLE(const char* AData) {
    return qFromLittleEndian<T>(reinterpret_cast<const uchar*>(AData));
}

float readFloat(const char* AData) {
    // The byte order is settled on the integer, then memcpy carries the bits over without breaking
    // the aliasing rules.
    const uint32_t bits = readLE<uint32_t>(AData);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

TGLFont::TGLFont(TTextureFactory& AFactory) : FFactory(AFactory) {
    FCharIndex.fill(-1);
}

TGLFont::~TGLFont() {
    if (FontTexture != 0)
        FFactory.DeleteTexture(FontTexture);
}

void TGLFont::LoadImage(const QImage& AImage) {
    // An existing texture keeps the former picture until UpdateTexture runs.
    FontImage = AImage;
}

bool TGLFont::LoadFontInfo(const QByteArray& ABytes) {
    // Table and index are reset together, since an index left from a former table could point past
    // the new one. On failure SpaceWidth keeps its former value.
    FontInfo.clear();
    FCharIndex.fill(-1);
    if (ABytes.size() < 2)
        return false;
    const char* data = ABytes.constData();
    SpaceWidth = readLE<uint16_t>(data);
    // Division drops an incomplete last record: 62 bytes leave 60 after the space advance, which
    // makes 2 records and 10 ignored bytes.
    const qsizetype count = (ABytes.size() - 2) / TFontInfo::kSize;
    FontInfo.resize(size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        const char* record = data + 2 + i * TFontInfo::kSize;
        TFontInfo& glyph = FontInfo[size_t(i)];
        glyph.Character = uint8_t(record[0]);
        glyph.LeftOffset = readLE<int16_t>(record + 1);
        glyph.Advance = readLE<uint16_t>(record + 3);
        glyph.Width = readLE<uint16_t>(record + 5);
        glyph.Height = readLE<uint16_t>(record + 7);
        glyph.X1 = readFloat(record + 9);
        glyph.Y1 = readFloat(record + 13);
        glyph.X2 = readFloat(record + 17);
        glyph.Y2 = readFloat(record + 21);
        // The first record of a character is the one used.
        if (FCharIndex[glyph.Character] < 0)
            FCharIndex[glyph.Character] = int32_t(i);
    }
    return true;
}

int32_t TGLFont::GetTextWidth(const QByteArray& AText) const {
    int32_t width = 0;
    for (const char character : AText) {
        const uint8_t code = uint8_t(character);
        if (code == kSpace) {
            width += SpaceWidth;
        } else if (const int32_t index = GetCharIndex(code); index >= 0) {
            const TFontInfo& glyph = FontInfo[size_t(index)];
            // LeftOffset is signed and may reduce the width. With offset 1, advance 7 and a space
            // of 4, "A A" measures 8 + 4 + 8 = 20.
            width += glyph.LeftOffset + glyph.Advance;
        }
    }
    return width;
}

int32_t TGLFont::GetTextHeight(const QByteArray& AText) const {
    int32_t height = 0;
    for (const char character : AText) {
        const uint8_t code = uint8_t(character);
        if (code == kSpace)
            continue;
        if (const int32_t index = GetCharIndex(code); index >= 0)
            height = std::max<int32_t>(height, FontInfo[size_t(index)].Height);
    }
    return height;
}

void TGLFont::LayoutText(
    int32_t AX, int32_t AY, const QByteArray& AText,
    const std::function<void(const TFontInfo& AGlyph, int32_t AX, int32_t AY)>& APlace) const {
    int32_t pen = AX;
    for (const char character : AText) {
        const uint8_t code = uint8_t(character);
        if (code == kSpace) {
            pen += SpaceWidth;
            continue;
        }
        const int32_t index = GetCharIndex(code);
        if (index < 0)
            continue;
        const TFontInfo& glyph = FontInfo[size_t(index)];
        // The offset moves the pen for good, so the pen ends at AX + GetTextWidth(AText). From 10,
        // with offset 1 and advance 7, the glyph is placed at 11 and the next starts at 18.
        pen += glyph.LeftOffset;
        APlace(glyph, pen, AY);
        pen += glyph.Advance;
    }
}

void TGLFont::DrawText(int32_t AX, int32_t AY, const QByteArray& AText) {
    // Making and binding the texture must happen before glBegin, because neither is allowed
    // between glBegin and glEnd.
    if (FontTexture == 0)
        UpdateTexture();
    glBindTexture(GL_TEXTURE_2D, FontTexture);
    // One batch of quads draws the same as one primitive per glyph.
    glBegin(GL_QUADS);
    LayoutText(AX, AY, AText, [](const TFontInfo& AGlyph, int32_t AX, int32_t AY) {
        glTexCoord2f(AGlyph.X1, AGlyph.Y1);
        glVertex2i(AX, AY);
        glTexCoord2f(AGlyph.X2, AGlyph.Y1);
        glVertex2i(AX + AGlyph.Width, AY);
        glTexCoord2f(AGlyph.X2, AGlyph.Y2);
        glVertex2i(AX + AGlyph.Width, AY + AGlyph.Height);
        glTexCoord2f(AGlyph.X1, AGlyph.Y2);
        glVertex2i(AX, AY + AGlyph.Height);
    });
    glEnd();
}

void TGLFont::UpdateTexture() {
    Logger().Send(LogClasses({2}), QStringLiteral("UpdateTexture"));
    if (FontTexture != 0)
        FFactory.DeleteTexture(FontTexture);
    // The minification filter below reads the mipmaps; without them the glyphs draw as boxes.
    FontTexture = UploadTexture(FontImage, TTextureMipmaps::Build);
    // UploadTexture sets nearest filters, which the calls below replace. GL_MODULATE multiplies
    // the texels by the current colour; it is state of the texture unit, not of this texture.
    glBindTexture(GL_TEXTURE_2D, FontTexture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
}
