#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>

// The repaint pacing of the map view, run between messages the way an idle handler would be: a
// 1 ms timer asks again at every pass and the GUI thread never sleeps. A stale view is repainted
// at once; a valid one only when a repaint is wanted (FRepaintNeeded) or animations run, and then
// not before more than 50 ms have passed since the last repaint (FLastDraw, on the local wall
// clock, compared without sign so that a clock step gives one early repaint, never a stall).
class TIdleRepaintLoop : public QObject {
public:
    struct THooks {
        // All three steps of the draw list are done.
        std::function<bool()> ViewValid;
        // Animated tiles are shown (mnuShowAnimations).
        std::function<bool()> Animations;
        // The view is on screen; a hidden view is not painted.
        std::function<bool()> ViewShown;
        // Paints the view at once.
        std::function<void()> Repaint;
    };

    static constexpr int64_t kRepaintPacingMs = 50;

    TIdleRepaintLoop(THooks AHooks, QObject* AParent);

    // The wall clock in milliseconds (LocalWallClockMs by default); the last repaint counts as now.
    void SetClock(std::function<int64_t()> AClock);
    void Start() { FTimer.start(); }
    void Stop() { FTimer.stop(); }
    bool Active() const { return FTimer.isActive(); }

    // One pass of the idle processing.
    void Idle();

    void RequestRepaint() { FRepaintNeeded = true; }
    bool RepaintNeeded() const { return FRepaintNeeded; }
    int64_t LastDraw() const { return FLastDraw; }

private:
    THooks FHooks;
    std::function<int64_t()> FClock;
    QTimer FTimer;
    int64_t FLastDraw = 0;
    bool FRepaintNeeded = false;
    // The last repaint left the view stale (its paint failed or did not run): the next one waits
    // for the pacing, so that a failing paint does not repeat a thousand times a second.
    bool FStaleAfterRepaint = false;
};
