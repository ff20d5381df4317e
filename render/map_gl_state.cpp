#include "render/map_gl_state.h"

#include <GL/glu.h>
#include <cmath>
#include <qopengl.h>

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
    gluOrtho2D(0, AWidth, AHeight, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
