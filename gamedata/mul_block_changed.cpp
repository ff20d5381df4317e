/*
 * Compares callbacks: empty ones match only each other, the rest by shared target or SameAs.
 */
#include "gamedata/mul_block_changed.h"

bool operator==(const TMulBlockChanged& A, const TMulBlockChanged& B) {
    if (!A.FTarget || !B.FTarget)
        return !A.FTarget && !B.FTarget;
    return A.FTarget == B.FTarget || A.FTarget->SameAs(*B.FTarget);
}
