#include "render/cpu_quad_hit_tester.h"

namespace {

double Cross(const QPoint& AFrom, const QPoint& ATo, double AX, double AY) {
    return (ATo.x() - AFrom.x()) * (AY - AFrom.y()) - (ATo.y() - AFrom.y()) * (AX - AFrom.x());
}

// Inside or on the edge of the triangle, whichever way round its corners run; a triangle without
// area holds nothing.
bool InTriangle(const QPoint& A, const QPoint& B, const QPoint& C, double AX, double AY) {
    const double area = Cross(A, B, C.x(), C.y());
    if (area == 0)
        return false;
    const double d1 = Cross(A, B, AX, AY);
    const double d2 = Cross(B, C, AX, AY);
    const double d3 = Cross(C, A, AX, AY);
    if (area > 0)
        return d1 >= 0 && d2 >= 0 && d3 >= 0;
    return d1 <= 0 && d2 <= 0 && d3 <= 0;
}

} // namespace

bool TCpuQuadHitTester::QuadContains(const TScreenQuad& AQuad, int AX, int AY) {
    const double x = AX + 0.5;
    const double y = AY + 0.5;
    const QPoint& top = AQuad[0];
    const QPoint& right = AQuad[1];
    const QPoint& bottom = AQuad[2];
    const QPoint& left = AQuad[3];
    return InTriangle(top, left, bottom, x, y) || InTriangle(top, bottom, right, x, y);
}
