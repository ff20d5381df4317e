/*
 * Turns a view centre and window size into a range of cell offsets, and sets the OpenGL state and
 * 2D projection, leaving the modelview matrix selected and at identity.
 */
#include "ui/map_view_frame.h"

#include <GL/glu.h>
#include <cmath>
#include <qopengl.h>

TVisibleRange TVisibleRange::Of(const TMapViewGeometry& AGeometry, int32_t ACellWidth, int32_t ACellHeight) {
    TVisibleRange range;
    const double w = AGeometry.Width;
    const double h = AGeometry.Height;
    // The radius is the window's diagonal divided by 44, rounded down: 800 by 600 has a diagonal
    // of 1000 and gives 22.
    range.RangeRadius = int32_t(std::trunc(std::sqrt(w * w + h * h) / 44));
    const int32_t r = range.RangeRadius;
    const int32_t x = AGeometry.CenterX;
    const int32_t y = AGeometry.CenterY;
    range.LowOffsetX = x - r < 0 ? -x : -r;
    range.LowOffsetY = y - r < 0 ? -y : -r;
    // High offsets are inclusive and stop at the last cell: with r = 22, x = 90 and 100 cells, 112
    // is outside, so the offset is 9.
    range.HighOffsetX = x + r < ACellWidth ? r : ACellWidth - x - 1;
    range.HighOffsetY = y + r < ACellHeight ? r : ACellHeight - y - 1;
    range.RangeX = range.HighOffsetX - range.LowOffsetX;
    range.RangeY = range.HighOffsetY - range.LowOffsetY;
    return range;
}

void SetupGLState() {
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.1f);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DITHER);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_NORMALIZE);
    glEnable(GL_LIGHT0);
    // GL_POSITION is taken through the current modelview matrix: at identity the light keeps its
    // direction whatever the previous frame left behind.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLfloat position[4] = {-1.0f, -1.0f, 0.5f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
}

void SetupViewport(int32_t AWidth, int32_t AHeight, double ADevicePixelRatio) {
    glViewport(0, 0, GLsizei(std::lround(AWidth * ADevicePixelRatio)),
               GLsizei(std::lround(AHeight * ADevicePixelRatio)));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Top is 0 and bottom is AHeight, so y grows downwards in logical pixels, while the viewport
    // is in device pixels.
    gluOrtho2D(0, AWidth, AHeight, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
