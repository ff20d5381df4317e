// Renders the map view's bitmap font: one glyph picture (white, coverage in alpha) whose sides are
// powers of two, since its texture is built with mipmaps, and the metrics table: an unsigned 16-bit
// space advance, then one 25-byte record per character, little-endian:
//   Character u8, LeftOffset i16, Advance u16, Width u16, Height u16, X1 Y1 X2 Y2 float32.
// Every glyph rectangle starts at the same top line, so glyphs drawn with their tops at one y share
// one baseline. The outputs are committed; this tool is run by hand only when the font changes.
//
// Usage: render_font [--font FILE] [--pixel-size N] OUTPUT.png OUTPUT.metrics

#include <QByteArray>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSaveFile>
#include <QStringList>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kFirstCharacter = 32;
constexpr int kLastCharacter = 126;
// Space around each glyph in the picture, so that coarser mipmap levels do not mix neighbours.
constexpr int kGap = 4;

struct Glyph {
    uint8_t character = 0;
    int leftOffset = 0;
    int advance = 0;
    QRect ink;    // in the scratch picture; empty for a glyph without pixels
    QImage alpha; // the glyph's cell from the common top line down to its lowest pixel
    int x = 0, y = 0;
};

int Fail(const QString& AMessage) {
    std::fprintf(stderr, "render_font: %s\n", qPrintable(AMessage));
    return 1;
}

QRect InkBounds(const QImage& AImage) {
    QRect bounds;
    for (int y = 0; y < AImage.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(AImage.constScanLine(y));
        for (int x = 0; x < AImage.width(); ++x)
            if (qAlpha(line[x]) != 0)
                bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
}

int NextPowerOfTwo(int AValue) {
    return int(std::bit_ceil(unsigned(std::max(AValue, 1))));
}
int AlignUp(int AValue, int AStep) {
    return (AValue + AStep - 1) / AStep * AStep;
}

void AppendLE(QByteArray& ATarget, auto AValue) {
    char bytes[sizeof AValue];
    qToLittleEndian(AValue, bytes);
    ATarget.append(bytes, sizeof AValue);
}

bool WriteFile(const QString& APath, const QByteArray& ABytes) {
    QSaveFile file(APath);
    return file.open(QIODevice::WriteOnly) && file.write(ABytes) == ABytes.size() && file.commit();
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    QString fontFile = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    int pixelSize = 12;
    QStringList outputs;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--font") && i + 1 < arguments.size())
            fontFile = arguments[++i];
        else if (arguments[i] == QLatin1String("--pixel-size") && i + 1 < arguments.size())
            pixelSize = arguments[++i].toInt();
        else
            outputs << arguments[i];
    }
    if (outputs.size() != 2 || pixelSize <= 0 || pixelSize > 256)
        return Fail(
            QStringLiteral("usage: render_font [--font FILE] [--pixel-size N] OUTPUT.png OUTPUT.metrics"));

    const int fontId = QFontDatabase::addApplicationFont(fontFile);
    if (fontId < 0)
        return Fail(QStringLiteral("cannot load the font %1").arg(fontFile));
    QFont font(QFontDatabase::applicationFontFamilies(fontId).value(0));
    font.setPixelSize(pixelSize);
    font.setHintingPreference(QFont::PreferFullHinting);
    // No fallback to other installed fonts: every glyph must come from the named file.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoFontMerging));
    const QFontMetrics metrics(font);

    // Each glyph is drawn alone with its pen origin at a fixed point of a scratch picture.
    const int scratchSide = pixelSize * 4;
    const QPoint origin(pixelSize, pixelSize * 2);
    std::vector<Glyph> glyphs;
    std::vector<QImage> scratches;
    int commonTop = scratchSide;
    for (int c = kFirstCharacter; c <= kLastCharacter; ++c) {
        QImage scratch(scratchSide, scratchSide, QImage::Format_ARGB32_Premultiplied);
        scratch.fill(Qt::transparent);
        QPainter painter(&scratch);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(origin, QString(QChar(c)));
        painter.end();

        Glyph glyph;
        glyph.character = uint8_t(c);
        glyph.ink = InkBounds(scratch);
        glyph.advance = metrics.horizontalAdvance(QChar(c));
        if (!glyph.ink.isEmpty()) {
            if (glyph.ink.left() == 0 || glyph.ink.top() == 0 || glyph.ink.right() == scratchSide - 1 ||
                glyph.ink.bottom() == scratchSide - 1)
                return Fail(QStringLiteral("glyph %1 does not fit its scratch picture").arg(c));
            commonTop = std::min(commonTop, glyph.ink.top());
        }
        glyphs.push_back(glyph);
        scratches.push_back(scratch);
    }

    int widest = 0;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        Glyph& glyph = glyphs[i];
        if (glyph.ink.isEmpty())
            continue;
        const QRect cell(glyph.ink.left(), commonTop, glyph.ink.width(), glyph.ink.bottom() - commonTop + 1);
        glyph.alpha = scratches[i].copy(cell);
        glyph.leftOffset = glyph.ink.left() - origin.x();
        widest = std::max(widest, cell.width());
    }

    // Shelf packing in rows of equal height; cells start on multiples of the gap.
    int rowHeight = 0;
    for (const Glyph& glyph : glyphs)
        rowHeight = std::max(rowHeight, glyph.alpha.height());
    rowHeight = AlignUp(rowHeight + kGap, kGap);
    int atlasWidth = NextPowerOfTwo(std::max(widest + 2 * kGap, 128));
    int atlasHeight = 0;
    for (;;) {
        int x = kGap, y = kGap;
        for (Glyph& glyph : glyphs) {
            if (glyph.alpha.isNull())
                continue;
            if (x + glyph.alpha.width() + kGap > atlasWidth) {
                x = kGap;
                y += rowHeight;
            }
            glyph.x = x;
            glyph.y = y;
            x = AlignUp(x + glyph.alpha.width() + kGap, kGap);
        }
        atlasHeight = NextPowerOfTwo(y + rowHeight);
        if (atlasHeight <= atlasWidth)
            break;
        atlasWidth *= 2;
    }

    // White everywhere, coverage in alpha: filtering at glyph edges then never darkens the colour
    // the text is drawn with.
    QImage atlas(atlasWidth, atlasHeight, QImage::Format_ARGB32);
    atlas.fill(qRgba(255, 255, 255, 0));
    for (const Glyph& glyph : glyphs)
        for (int y = 0; y < glyph.alpha.height(); ++y) {
            const auto* source = reinterpret_cast<const QRgb*>(glyph.alpha.constScanLine(y));
            auto* target = reinterpret_cast<QRgb*>(atlas.scanLine(glyph.y + y)) + glyph.x;
            for (int x = 0; x < glyph.alpha.width(); ++x)
                target[x] = qRgba(255, 255, 255, qAlpha(source[x]));
        }

    QByteArray table;
    AppendLE(table, uint16_t(metrics.horizontalAdvance(QLatin1Char(' '))));
    for (const Glyph& glyph : glyphs) {
        const int width = glyph.alpha.width();
        const int height = glyph.alpha.height();
        table.append(char(glyph.character));
        AppendLE(table, int16_t(glyph.leftOffset));
        AppendLE(table, uint16_t(std::max(glyph.advance - glyph.leftOffset, 0)));
        AppendLE(table, uint16_t(width));
        AppendLE(table, uint16_t(height));
        AppendLE(table, std::bit_cast<uint32_t>(float(glyph.x) / float(atlasWidth)));
        AppendLE(table, std::bit_cast<uint32_t>(float(glyph.y) / float(atlasHeight)));
        AppendLE(table, std::bit_cast<uint32_t>(float(glyph.x + width) / float(atlasWidth)));
        AppendLE(table, std::bit_cast<uint32_t>(float(glyph.y + height) / float(atlasHeight)));
    }

    if (!atlas.save(outputs[0], "PNG"))
        return Fail(QStringLiteral("cannot write %1").arg(outputs[0]));
    if (!WriteFile(outputs[1], table))
        return Fail(QStringLiteral("cannot write %1").arg(outputs[1]));
    std::printf("%s, %d px: %d x %d picture, %zu glyphs\n", qPrintable(font.family()), pixelSize, atlasWidth,
                atlasHeight, glyphs.size());
    return 0;
}
