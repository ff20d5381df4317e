// Draws the program's own pictures: the corner and edge scroll arrows of the map view's overlay
// (32 x 32, pointing to the top-left corner and to the top edge; the overlay turns them for the
// other corners and edges), the virtual-layer tile (the 44 x 44 diamond of a terrain cell) and the
// light-source marker (24 x 24). The outputs are committed; this tool is run by hand only when a
// picture changes.
//
// Usage: render_icons OUTPUT_FOLDER

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kArrowSide = 32;
constexpr int kTileSide = 44;
constexpr int kMarkerSide = 24;

// An arrow pointing up, centred in the arrow picture.
QPolygonF UpArrow() {
    return QPolygonF(
        {{16.0, 2.0}, {29.5, 15.5}, {21.0, 15.5}, {21.0, 29.5}, {11.0, 29.5}, {11.0, 15.5}, {2.5, 15.5}});
}

QImage DrawArrow(const QTransform& ATransform) {
    QImage image(kArrowSide, kArrowSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(ATransform);
    painter.setPen(QPen(QColor(20, 20, 20, 230), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(250, 250, 240, 210));
    painter.drawPolygon(UpArrow());
    painter.end();
    return image;
}

QImage DrawCornerArrow() {
    // The up arrow turned 45 degrees counter-clockwise, enlarged to use the diagonal.
    QTransform transform;
    transform.translate(16, 16);
    transform.rotate(-45);
    transform.scale(1.1, 1.1);
    transform.translate(-16, -16);
    return DrawArrow(transform);
}

// The terrain cell's diamond, row by row: rows 0-21 widen by two pixels a row from the two centre
// columns, rows 22-43 narrow again.
bool InDiamond(int x, int y) {
    if (x < 0 || y < 0 || x >= kTileSide || y >= kTileSide)
        return false;
    const int half = kTileSide / 2;
    const int first = y < half ? half - 1 - y : y - half;
    const int length = y < half ? 2 * (y + 1) : 2 * (kTileSide - y);
    return x >= first && x < first + length;
}

QImage DrawVirtualTile() {
    QImage image(kTileSide, kTileSide, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < kTileSide; ++y)
        for (int x = 0; x < kTileSide; ++x) {
            if (!InDiamond(x, y))
                continue;
            const bool edge =
                !InDiamond(x - 1, y) || !InDiamond(x + 1, y) || !InDiamond(x, y - 1) || !InDiamond(x, y + 1);
            // Translucent inside so that the map stays visible under the layer, a firm outline.
            image.setPixel(x, y, edge ? qRgba(150, 210, 255, 230) : qRgba(60, 150, 255, 90));
        }
    return image;
}

QImage DrawLightSource() {
    QImage image(kMarkerSide, kMarkerSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(12.0, 12.0);
    QPainterPath rays;
    for (int i = 0; i < 8; ++i) {
        const double angle = i * M_PI / 4.0;
        rays.moveTo(centre + QPointF(std::cos(angle), std::sin(angle)) * 7.2);
        rays.lineTo(centre + QPointF(std::cos(angle), std::sin(angle)) * 9.8);
    }
    // Outlined rays and disc: a dark stroke under a light one keeps the sun readable on any ground.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(90, 50, 0, 230), 3.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(rays);
    painter.setPen(QPen(QColor(255, 200, 30), 1.8, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(rays);
    painter.setPen(QPen(QColor(90, 50, 0, 230), 1.2));
    painter.setBrush(QColor(255, 230, 80));
    painter.drawEllipse(centre, 5.5, 5.5);
    painter.end();
    return image;
}

bool Save(const QImage& AImage, const QDir& AFolder, const char* AName) {
    const QString path = AFolder.filePath(QString::fromLatin1(AName));
    if (AImage.convertToFormat(QImage::Format_ARGB32).save(path, "PNG"))
        return true;
    std::fprintf(stderr, "render_icons: cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_icons OUTPUT_FOLDER\n");
        return 1;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const bool saved = Save(DrawCornerArrow(), folder, "corner_arrow.png") &&
                       Save(DrawArrow(QTransform()), folder, "edge_arrow.png") &&
                       Save(DrawVirtualTile(), folder, "virtual_tile.png") &&
                       Save(DrawLightSource(), folder, "light_source.png");
    return saved ? 0 : 1;
}
