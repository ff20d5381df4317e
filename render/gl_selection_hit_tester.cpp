#include "render/gl_selection_hit_tester.h"

#include <GL/glu.h>
#include <qopengl.h>

bool TGLSelectionHitTester::QuadContains(const TScreenQuad& AQuad, int AX, int AY) {
    // One hit record is 4 words: name count, two depths and the one name.
    GLuint selection[4] = {};
    glSelectBuffer(4, selection);
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);

    // Each matrix is pushed and popped in its own mode: popping in another mode than the push
    // would leave one matrix on the stack per test until the stack overflowed, silently.
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(AX, AX + 1, AY + 1, AY);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    glBegin(GL_QUADS);
    glVertex2i(AQuad[0].x(), AQuad[0].y());
    glVertex2i(AQuad[3].x(), AQuad[3].y());
    glVertex2i(AQuad[2].x(), AQuad[2].y());
    glVertex2i(AQuad[1].x(), AQuad[1].y());
    glEnd();

    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(static_cast<GLenum>(mode));
    glFlush();
    return glRenderMode(GL_RENDER) > 0;
}
