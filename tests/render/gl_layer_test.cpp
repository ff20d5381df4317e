/*
 * Checks texture upload, deferred texture deletion and the selection-based hit test against a real
 * OpenGL context instead of fakes. The fixture binds a fresh 64 x 64 framebuffer for a test and
 * releases it afterwards, so drawing can be read back and GL state starts out known. Uploads are
 * verified by querying the bound texture and by drawing with it. The hit tester is compared pixel
 * by pixel with its CPU counterpart, and then run repeatedly to show that it restores the matrix
 * state it borrows.
 */
#include "render/cpu_quad_hit_tester.h"
#include "render/gl_selection_hit_tester.h"
#include "render/gl_texture.h"
#include "render/gl_texture_factory.h"

#include "support/gl_test_context.h"

#include <GL/glu.h>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The shared context made current with a 64 x 64 framebuffer bound; the tests skip where no GL
// can be had (no display, or only a core profile without the fixed-function calls used here).
class GLLayerTest : public ::testing::Test {
protected:
    // BindTestFramebuffer answers with the reason why no context can be had, or an empty string on
    // success; the reason becomes the skip message.
    void SetUp() override {
        const QString missing = BindTestFramebuffer(Target, 64, 64);
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        glViewport(0, 0, 64, 64);
        // glGetError returns one recorded error at a time, so it is called until none is left.
        // Otherwise an error from an earlier test would fail the error checks at the end of this
        // one.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override { ReleaseTestFramebuffer(Target); }

    // Reads from the texture bound at the moment of the call, so the test has to bind the one it
    // means first.
    static GLint TexParameter(GLenum AName) {
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, AName, &value);
        return value;
    }
    static GLint Integer(GLenum AName) {
        GLint value = 0;
        glGetIntegerv(AName, &value);
        return value;
    }

    // The driver allocates for itself at first uses of all kinds (shader variants of a draw, the
    // selection mode), kept per context.
    const DriverAllocations Driver;
    std::unique_ptr<QOpenGLFramebufferObject> Target;
};

// Eight different pixels, so that swapped channels, rows or columns show up. The alphas 0, 1 and
// 128 matter too: a pixel such as (10, 20, 30, 0) would lose its colour if the upload multiplied
// by alpha.
QImage Sample() {
    QImage image(4, 2, QImage::Format_ARGB32);
    const QRgb pixels[] = {qRgba(255, 0, 0, 255),   qRgba(0, 255, 0, 255), qRgba(0, 0, 255, 255),
                           qRgba(10, 20, 30, 0),    qRgba(1, 2, 3, 128),   qRgba(200, 100, 50, 255),
                           qRgba(255, 255, 255, 1), qRgba(0, 0, 0, 255)};
    // Fills row by row: i = 5 goes to column 1 of row 1.
    for (int i = 0; i < 8; ++i)
        image.setPixel(i % 4, i / 4, pixels[i]);
    return image;
}

TEST_F(GLLayerTest, UploadMakesANearestClampedRgba8TextureOfTheBgraBytes) {
    const QImage image = Sample();
    const GLuint texture = UploadTexture(image);
    ASSERT_NE(texture, 0u);
    glBindTexture(GL_TEXTURE_2D, texture);
    EXPECT_EQ(TexParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(TexParameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_S), GL_CLAMP);
    EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_T), GL_CLAMP);
    GLint internalFormat = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
    EXPECT_EQ(internalFormat, GL_RGBA8);
    QImage back(4, 2, QImage::Format_ARGB32);
    // Reading back as BGRA bytes gives the memory layout of Format_ARGB32 on a little-endian
    // machine, so the two images can be compared directly. A row is 16 bytes, which needs no
    // padding at GL's default alignment of 4.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, back.bits());
    EXPECT_EQ(back, image);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    DeleteGLTexture(texture);
}

// GL's default minification filter wants mipmaps, and a texture lacking them is incomplete and is
// not applied. The colours separate the outcomes: green is the texture, white a quad drawn without
// it, and red the background with no quad at all.
TEST_F(GLLayerTest, TextureWithoutMipmapsIsCompleteAndDraws) {
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(qRgba(0, 255, 0, 255));
    const GLuint texture = UploadTexture(image);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom and top are swapped, so y runs downwards as on the screen and one unit is one pixel.
    gluOrtho2D(0, 64, 64, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2i(0, 0);
    glTexCoord2f(1, 0);
    glVertex2i(64, 0);
    glTexCoord2f(1, 1);
    glVertex2i(64, 64);
    glTexCoord2f(0, 1);
    glVertex2i(0, 64);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    const QImage frame = Target->toImage();
    EXPECT_EQ(frame.pixel(32, 32), qRgba(0, 255, 0, 255));
    DeleteGLTexture(texture);
}

TEST_F(GLLayerTest, MipmappedUploadStillHasANearestMinificationFilter) {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(qRgba(1, 2, 3, 4));
    const GLuint texture = UploadTexture(image, TTextureMipmaps::Build);
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(TexParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    GLint width = 0;
    // The levels of an 8 x 8 image are 8, 4, 2 and 1 wide, so level 3 is the last; a width of 1
    // there shows that the chain was built to its end.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 3, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 1);
    DeleteGLTexture(texture);
}

TEST_F(GLLayerTest, ImageWithoutPixelsMakesNoTexture) {
    EXPECT_EQ(UploadTexture(QImage()), 0u);
}

TEST_F(GLLayerTest, FactoryDeletesQueuedTexturesOnlyWhenAskedTo) {
    TGLTextureFactory factory;
    const GLuint texture = factory.CreateTexture(Sample());
    ASSERT_TRUE(glIsTexture(texture));
    factory.DeleteTexture(texture);
    // Zero is not a texture name, so it must not enter the queue: the count below stays at 1.
    factory.DeleteTexture(0);
    EXPECT_EQ(factory.PendingDeletions(), 1u);
    // Queueing alone leaves the texture alive; the GL deletion happens in DeletePendingTextures,
    // which needs the context to be current.
    EXPECT_TRUE(glIsTexture(texture));
    factory.DeletePendingTextures();
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_EQ(factory.PendingDeletions(), 0u);
}

// Projects the point onto the line through A and B. The parameter t is 0 at A and 1 at B, and
// clamping it makes a point beyond an end measure to that end. A and B must differ, since their
// squared distance is the divisor.
double DistanceToSegment(double AX, double AY, const QPoint& A, const QPoint& B) {
    const double dx = B.x() - A.x();
    const double dy = B.y() - A.y();
    double t = ((AX - A.x()) * dx + (AY - A.y()) * dy) / (dx * dx + dy * dy);
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(AX - (A.x() + t * dx), AY - (A.y() + t * dy));
}

TEST_F(GLLayerTest, SelectionHitTestAgreesWithTheCpuTwinAwayFromTheEdges) {
    // A sloped diamond: top, right, bottom, left.
    const TScreenQuad quad = {QPoint(30, 6), QPoint(52, 24), QPoint(30, 58), QPoint(8, 30)};
    TGLSelectionHitTester gl;
    TCpuQuadHitTester cpu;
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool hit = gl.QuadContains(quad, x, y);
            double distance = 1e9;
            // Measures from the pixel's centre to the nearest of the four edges. The index wraps
            // with % 4, so the last edge runs from corner 3 back to corner 0.
            for (int i = 0; i < 4; ++i)
                distance = std::min(
                    distance, DistanceToSegment(x + 0.5, y + 0.5, quad[size_t(i)], quad[size_t(i + 1) % 4]));
            // Closer than 1.5 pixels to an edge the two testers may round differently, so those
            // pixels are not compared.
            if (distance < 1.5)
                continue;
            EXPECT_EQ(hit, cpu.QuadContains(quad, x, y)) << x << "," << y;
            // The counts guard against a comparison that passes because nearly nothing was
            // compared. The diamond covers 52 * 44 / 2 = 1144 of the 4096 pixels, so both limits
            // below leave room for the skipped border.
            ++(hit ? inside : outside);
        }
    EXPECT_GT(inside, 500);
    EXPECT_GT(outside, 1500);
    EXPECT_TRUE(gl.QuadContains(quad, 30, 30));
    // This point and the next are corners of the diamond's bounding box: a test of the box alone
    // would wrongly report hits.
    EXPECT_FALSE(gl.QuadContains(quad, 8, 6));
    EXPECT_FALSE(gl.QuadContains(quad, 52, 58));
}

class SelectionHitTestMatrices : public GLLayerTest, public ::testing::WithParamInterface<GLenum> {};

TEST_P(SelectionHitTestMatrices, LeavesMatricesStacksAndModeAsItFoundThem) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, 64, 64, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Makes the modelview matrix differ from the identity, so that a hit test which resets it
    // instead of restoring it is noticed.
    glTranslatef(3, 4, 0);
    // The matrix mode is set last, because the setup above changes it itself; this is the mode the
    // hit tester will find.
    glMatrixMode(GetParam());
    GLfloat projection[16], modelview[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    const GLint projectionDepth = Integer(GL_PROJECTION_STACK_DEPTH);
    const GLint modelviewDepth = Integer(GL_MODELVIEW_STACK_DEPTH);

    TGLSelectionHitTester gl;
    const TScreenQuad quad = {QPoint(30, 0), QPoint(52, 22), QPoint(30, 44), QPoint(8, 22)};
    // More tests than the projection stack is deep (at least 2): a push without its pop fails soon.
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(gl.QuadContains(quad, 30, 22)) << "test " << i;

    EXPECT_EQ(Integer(GL_PROJECTION_STACK_DEPTH), projectionDepth);
    EXPECT_EQ(Integer(GL_MODELVIEW_STACK_DEPTH), modelviewDepth);
    EXPECT_EQ(Integer(GL_MATRIX_MODE), GLint(GetParam()));
    GLfloat after[16];
    glGetFloatv(GL_PROJECTION_MATRIX, after);
    EXPECT_EQ(std::memcmp(after, projection, sizeof after), 0);
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    EXPECT_EQ(std::memcmp(after, modelview, sizeof after), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// With both modes as the start, a tester that ends by always selecting one of them fails in the
// other row.
INSTANTIATE_TEST_SUITE_P(StartingMode, SelectionHitTestMatrices,
                         ::testing::Values(GL_MODELVIEW, GL_PROJECTION));

} // namespace
