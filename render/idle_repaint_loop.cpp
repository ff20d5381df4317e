/*
 * Asks the hooks at each timer pass whether the view is shown and valid, and repaints it when that
 * is due. The time and outcome of each repaint decide how soon the next may follow.
 */
#include "render/idle_repaint_loop.h"

#include "platform/wall_clock.h"

#include <cstdlib>
#include <utility>

TIdleRepaintLoop::TIdleRepaintLoop(THooks AHooks, QObject* AParent)
    : QObject(AParent), FHooks(std::move(AHooks)), FClock(&LocalWallClockMs), FTimer(this) {
    FTimer.setInterval(1);
    FTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&FTimer, &QTimer::timeout, this, [this] { Idle(); });
    FLastDraw = FClock();
}

void TIdleRepaintLoop::SetClock(std::function<int64_t()> AClock) {
    FClock = std::move(AClock);
    FLastDraw = FClock();
}

void TIdleRepaintLoop::Idle() {
    // ViewShown and Animations may be empty; ViewValid and Repaint are called unchecked.
    if (FHooks.ViewShown && !FHooks.ViewShown())
        return;
    const bool valid = FHooks.ViewValid();
    // A repaint that was presented late has made the view valid after all.
    if (valid)
        FStaleAfterRepaint = false;
    const int64_t now = FClock();
    const bool paced = std::llabs(now - FLastDraw) > kRepaintPacingMs;
    if (valid || FStaleAfterRepaint) {
        const bool wanted = !valid || FRepaintNeeded || (FHooks.Animations && FHooks.Animations());
        if (!wanted || !paced)
            return;
    }
    FHooks.Repaint();
    // Read again after painting, so that a slow paint does not use up the pause that follows it.
    FLastDraw = FClock();
    FRepaintNeeded = false;
    FStaleAfterRepaint = !FHooks.ViewValid();
}
