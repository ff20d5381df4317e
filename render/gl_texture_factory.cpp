/*
 * Creates textures at once but only queues deletions, so DeleteTexture needs no current context;
 * DeletePendingTextures, which does, empties the queue.
 */
#include "render/gl_texture_factory.h"

#include "render/gl_texture.h"

GLuint TGLTextureFactory::CreateTexture(const QImage& AImage) {
    return UploadTexture(AImage);
}

void TGLTextureFactory::DeleteTexture(GLuint ATexture) {
    if (ATexture != 0)
        FPending.push_back(ATexture);
}

void TGLTextureFactory::DeletePendingTextures() {
    if (FPending.empty())
        return;
    glDeleteTextures(static_cast<GLsizei>(FPending.size()), FPending.data());
    FPending.clear();
}
