/*
 * Walks the draw list once and sends each entry to GL as a textured quad, with its label and grid
 * lines on top, then calls the hooks for the light overlay and the arrows. Entries that
 * EntryDrawBounds places wholly outside the view are skipped, though their materials are still
 * asked for a texture. TRememberedState stands between the loop and GL for texture binds and
 * ambient light; it must be told whenever something else may have changed them. Other switches,
 * such as lighting, logic op and texturing, are turned back by the step that set them, so each
 * entry starts from the state of SetupGLState.
 */
#include "render/map_render_pass.h"

#include "render/material.h"
#include "render/screen_buffer.h"
#include "render/screen_entry.h"
#include "world/normals.h"
#include "world/world_item.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <qopengl.h>

namespace {

// Unless GL_COLOR_MATERIAL is on, lit vertices ignore glColor, so lit terrain gets its full or
// dimmed look from these pairs and not from the intensity in RenderMap.
constexpr std::array<GLfloat, 4> kLightAmbientFull{2, 2, 2, 1};
constexpr std::array<GLfloat, 4> kModelAmbientFull{1, 1, 1, 1};
constexpr std::array<GLfloat, 4> kLightAmbientDark{0.5f, 0.5f, 0.5f, 1};
constexpr std::array<GLfloat, 4> kModelAmbientDark{0.25f, 0.25f, 0.25f, 1};

constexpr GLfloat kTranslucentAlpha = 0.8f;
constexpr float kWideGridLine = 0.85f;
// Smoothed lines and the rasterisation of quad edges reach this far beyond the drawn coordinates.
constexpr int32_t kCullMargin = 2;

struct TTint {
    GLfloat R, G, B;
};

TTint WalkTint(int32_t AWalkRestriction) {
    switch (AWalkRestriction) {
    case 1:
        return {0.5f, 1, 0.5f};
    case 2:
        return {1, 0.5f, 0.5f};
    default:
        return {1, 1, 1};
    }
}

// The GL state the pass sets per entry, remembered so that repeats are not sent again. Whatever
// draws with GL behind the pass's back (labels, overlay, arrows) makes it forget.
class TRememberedState {
public:
    // With AEnabled false every request goes to GL and is counted, so the counters show what
    // remembering saves.
    explicit TRememberedState(bool AEnabled, TMapRenderStats& AStats) : FEnabled(AEnabled), FStats(AStats) {}

    void Forget() {
        FTextureKnown = false;
        FAmbient = TAmbient::Unknown;
    }

    void BindTexture(GLuint ATexture) {
        if (FEnabled && FTextureKnown && FTexture == ATexture)
            return;
        glBindTexture(GL_TEXTURE_2D, ATexture);
        FTexture = ATexture;
        FTextureKnown = true;
        ++FStats.TextureBinds;
    }

    // A material asked for a texture that is not bound may have just uploaded it, which leaves it
    // bound: the texture remembered is then no longer the one in GL.
    void TextureAskedNotBound(GLuint ATexture) {
        // With 7 remembered and 9 asked for, GL may now hold either, so the next bind is sent even
        // for 7. If 7 itself was asked for, it is bound in both cases.
        if (FTexture != ATexture)
            FTextureKnown = false;
    }

    void SetAmbient(bool AFull) {
        const TAmbient wanted = AFull ? TAmbient::Full : TAmbient::Dark;
        if (FEnabled && FAmbient == wanted)
            return;
        glLightfv(GL_LIGHT0, GL_AMBIENT, (AFull ? kLightAmbientFull : kLightAmbientDark).data());
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, (AFull ? kModelAmbientFull : kModelAmbientDark).data());
        FAmbient = wanted;
        ++FStats.AmbientChanges;
    }

private:
    enum class TAmbient : uint8_t { Unknown, Full, Dark };

    const bool FEnabled;
    TMapRenderStats& FStats;
    GLuint FTexture = 0;
    bool FTextureKnown = false;
    TAmbient FAmbient = TAmbient::Unknown;
};

void Vertex(const QPoint& APoint) {
    glVertex2i(APoint.x(), APoint.y());
}

// GL attaches the current normal to a vertex when glVertex is called, so this must come before the
// Vertex of the same corner.
void Normal(const TScreenEntry& AEntry, size_t ACorner) {
    if (AEntry.Normals) {
        const TNormal& normal = (*AEntry.Normals)[ACorner];
        glNormal3f(normal.X, normal.Y, normal.Z);
    } else {
        // Not prepared yet: facing the viewer, rather than whatever normal came before.
        glNormal3f(0, 0, 1);
    }
}

// The terrain texture laid onto the diamond turned by 45 degrees.
void DrawStretchedQuad(const TScreenEntry& AEntry) {
    // The corners run the opposite way round from DrawArtQuad, though each keeps the same texture
    // coordinate, such as (1, 0) for corner 1. Turning on GL_CULL_FACE could therefore drop one of
    // the two kinds.
    const TScreenQuad& quad = AEntry.DrawQuad;
    glBegin(GL_QUADS);
    Normal(AEntry, 0);
    glTexCoord2f(0, 0);
    Vertex(quad[0]);
    Normal(AEntry, 3);
    glTexCoord2f(0, 1);
    Vertex(quad[3]);
    Normal(AEntry, 2);
    glTexCoord2f(1, 1);
    Vertex(quad[2]);
    Normal(AEntry, 1);
    glTexCoord2f(1, 0);
    Vertex(quad[1]);
    glEnd();
}

// The coordinates span the whole texture, including any padding up to a power of two, so the
// picture keeps its own size only on a quad as large as the texture.
void DrawArtQuad(const TScreenEntry& AEntry) {
    const TScreenQuad& quad = AEntry.DrawQuad;
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    Vertex(quad[0]);
    glTexCoord2f(1, 0);
    Vertex(quad[1]);
    glTexCoord2f(1, 1);
    Vertex(quad[2]);
    glTexCoord2f(0, 1);
    Vertex(quad[3]);
    glEnd();
}

void DrawLine(const std::array<QPoint, 2>& ALine) {
    Vertex(ALine[0]);
    Vertex(ALine[1]);
}

// Texturing is off because the lines would otherwise be coloured by the bound texture. Colour and
// line width stay changed afterwards; RenderMap sets the colour anew for each entry.
void DrawGrid(const TScreenEntry& AEntry, bool AFlatGrid) {
    const TGridLines& grid = AEntry.Grid();
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LINE_SMOOTH);
    if (AFlatGrid) {
        glColor4f(0.8f, 0.8f, 0.8f, 0.9f);
        glLineWidth(0.1f);
        glBegin(GL_LINES);
        DrawLine(grid.Lines[0]);
        DrawLine(grid.Lines[1]);
        glEnd();
    } else {
        // glLineWidth is not allowed between glBegin and glEnd, so each line has a pair of its
        // own. A width of 0.8 gives half-transparent yellow, 0.85 opaque white.
        for (size_t i = 0; i < 2; ++i) {
            const float width = grid.LineWidths[i];
            if (width < kWideGridLine)
                glColor4f(1, 1, 0, 0.5f);
            else
                glColor4f(1, 1, 1, 1);
            glLineWidth(width);
            glBegin(GL_LINES);
            DrawLine(grid.Lines[i]);
            glEnd();
        }
        // GL rejects a width of 0 and keeps the previous one, so without this test an absent line
        // would still appear.
        if (grid.LineWidths[2] > 0) {
            // The red component above 1 is what the colour always was; GL clamps it.
            glColor4f(1.3281f, 0.251f, 1, 0.8f);
            glLineWidth(grid.LineWidths[2]);
            glBegin(GL_LINES);
            DrawLine(grid.Lines[2]);
            glEnd();
        }
    }
    glDisable(GL_LINE_SMOOTH);
    glEnable(GL_TEXTURE_2D);
}

bool OutsideView(const TScreenRect& ABounds, int32_t AWidth, int32_t AHeight) {
    // Right and Bottom are exclusive: in a view 800 wide, a Left of 799 still shows a column and
    // 800 does not.
    return ABounds.Right <= 0 || ABounds.Bottom <= 0 || ABounds.Left >= AWidth || ABounds.Top >= AHeight;
}

} // namespace

TScreenRect EntryDrawBounds(const TScreenEntry& AEntry, bool AWithGrid) {
    int32_t left = AEntry.ScreenRect.Left;
    int32_t top = AEntry.ScreenRect.Top;
    int32_t right = AEntry.ScreenRect.Right;
    int32_t bottom = AEntry.ScreenRect.Bottom;
    const auto include = [&](const QPoint& APoint) {
        left = std::min(left, APoint.x());
        top = std::min(top, APoint.y());
        right = std::max(right, APoint.x());
        bottom = std::max(bottom, APoint.y());
    };
    for (const QPoint& corner : AEntry.DrawQuad)
        include(corner);
    int32_t margin = kCullMargin;
    if (AWithGrid) {
        const TGridLines& grid = AEntry.Grid();
        float widest = 0;
        // A NaN width of the third line fails the comparison here just as in DrawGrid, so both
        // leave that line out.
        for (size_t i = 0; i < grid.Lines.size(); ++i) {
            // The third line is drawn only with a width; the first two always.
            if (i == 2 && !(grid.LineWidths[2] > 0))
                continue;
            include(grid.Lines[i][0]);
            include(grid.Lines[i][1]);
            widest = std::max(widest, grid.LineWidths[i]);
        }
        // A wide line reaches half its width beyond its axis; NaN and infinities bound nothing.
        if (std::isfinite(widest))
            margin += static_cast<int32_t>(std::ceil(std::min(widest, 1024.0f) / 2));
        else
            margin = 1 << 20;
    }
    // The extra 1 makes the high sides exclusive. A rightmost coordinate of 100 without a grid
    // gives 100 + 2 + 1 = 103; a widest line of 3 adds ceil(1.5) = 2 more.
    return {left - margin, top - margin, right + margin + 1, bottom + margin + 1};
}

TMapRenderStats RenderMap(const TMapRenderInput& AInput) {
    TMapRenderStats stats;
    if (!AInput.ScreenBuffer)
        return stats;

    TRememberedState state(AInput.SkipRepeatedState, stats);
    const bool cull = AInput.CullOutsideView && AInput.ViewWidth > 0 && AInput.ViewHeight > 0;

    PScreenEntry entry = nullptr;
    while (AInput.ScreenBuffer->Iterate(entry)) {
        if (entry->State == 1) {
            ++stats.Hidden;
            continue;
        }
        const TWorldItem* item = entry->Item;
        if (!item)
            continue;
        const bool terrain = item->Kind() == TWorldItemKind::MapCell;
        const bool withGrid = AInput.ShowGrid && terrain;
        // The stretched texture wins when an entry has both; the branch below tests TexMaterial
        // again to choose the matching quad.
        TMaterial* material = entry->TexMaterial ? entry->TexMaterial : entry->Material;

        if (cull && OutsideView(EntryDrawBounds(*entry, withGrid), AInput.ViewWidth, AInput.ViewHeight)) {
            // Asking advances shared animations, whose current frame the hit test reads.
            if (material)
                state.TextureAskedNotBound(material->GetTexture());
            ++stats.Culled;
            continue;
        }
        ++stats.Drawn;

        const bool full = AInput.SelectTool || item->CanBeEdited || item->Kind() == TWorldItemKind::Virtual;
        const GLfloat intensity = full ? 1.0f : 0.5f;
        state.SetAmbient(full);

        const TTint tint = WalkTint(entry->WalkRestriction);
        // A cell of restriction 1 that can't be edited gets (0.25, 0.5, 0.25). Sent for each
        // entry, since grids and labels may leave another colour behind.
        glColor4f(tint.R * intensity, tint.G * intensity, tint.B * intensity,
                  entry->Translucent ? kTranslucentAlpha : 1.0f);

        const bool inverted = entry->Highlighted && item->CanBeEdited;
        // The logic op inverts the incoming colour and replaces blending, so a highlighted
        // translucent entry comes out solid. The alpha test still cuts out its transparent pixels.
        if (inverted) {
            glEnable(GL_COLOR_LOGIC_OP);
            glLogicOp(GL_COPY_INVERTED);
        }

        // An entry without a material has nothing to lay on its quad.
        if (material) {
            // GetTexture may upload and bind on its own, so it has to finish before the bind is
            // decided.
            state.BindTexture(material->GetTexture());
            if (entry->TexMaterial) {
                // Lighting would override the walk tint, so only untinted terrain is lit. A
                // restriction other than 0, 1 or 2 is drawn white but unlit.
                const bool lit = !inverted && entry->WalkRestriction == 0;
                if (lit)
                    glEnable(GL_LIGHTING);
                DrawStretchedQuad(*entry);
                if (lit)
                    glDisable(GL_LIGHTING);
            } else {
                DrawArtQuad(*entry);
            }
        }

        // Switched off before the label and the grid, which would otherwise be inverted too.
        if (inverted)
            glDisable(GL_COLOR_LOGIC_OP);

        if (entry->Text && AInput.RenderLabel) {
            // Comes before the grid because the label takes the current colour, which DrawGrid
            // overwrites.
            AInput.RenderLabel(*entry->Text, entry->ScreenRect);
            state.Forget();
        }

        if (withGrid)
            DrawGrid(*entry, AInput.FlatGrid);
    }

    if (AInput.LightLevel > 0 && !AInput.FlatView && AInput.DrawLightOverlay) {
        AInput.DrawLightOverlay();
        state.Forget();
    }
    if (AInput.DrawArrows) {
        AInput.DrawArrows();
        state.Forget();
    }
    return stats;
}
