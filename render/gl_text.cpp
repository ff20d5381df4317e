/*
 * Measures a label once at construction and centres it from those stored sizes when drawn.
 */
#include "render/gl_text.h"

#include "render/gl_font.h"

TGLText::TGLText(TGLFont& AFont, const QByteArray& AText)
    : Font(&AFont), Text(AText), Width(AFont.GetTextWidth(AText)), Height(AFont.GetTextHeight("A")) {}

QPoint TGLText::Origin(const TScreenRect& ARect) const {
    // Integer division truncates toward zero, as the halves must.
    return {ARect.Left + (ARect.Right - ARect.Left - Width) / 2,
            ARect.Top + (ARect.Bottom - ARect.Top - Height) / 2};
}

void TGLText::Render(const TScreenRect& ARect) const {
    const QPoint origin = Origin(ARect);
    Font->DrawText(origin.x(), origin.y(), Text);
}
