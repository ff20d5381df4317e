#pragma once

#include <QImage>
#include <QRgb>

// Drawing onto a Format_ARGB32 picture with saturating addition, channel by channel (alpha too),
// for the light overlay composed in main memory. The picture stays its owner's.
class TAdditiveCanvas {
public:
    // APicture must be Format_ARGB32 and outlive the canvas.
    explicit TAdditiveCanvas(QImage& APicture);

    QImage& Picture() const { return FPicture; }
    // Every pixel := AColor.
    void Fill(QRgb AColor);
    // Adds ASource (any format) with its top-left corner at (AX, AY); what lies outside the
    // picture is left out.
    void DrawAdd(const QImage& ASource, int AX, int AY);

private:
    QImage& FPicture;
};
