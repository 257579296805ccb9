#pragma once

namespace engine {

// Real frame time for the window's loop, from SDL's performance counter.
class FrameClock {
 public:
  FrameClock();
  // Seconds since the last Tick (or since construction), at most maxSeconds so that a stall
  // (a dragged window, a debugger) does not make the game leap ahead.
  double Tick(double maxSeconds);
  // Restarts the measure, e.g. after a pause.
  void Reset();
  // Sleeps out the rest of a frame of 1/fps seconds counted from the last Tick.
  void WaitForFrame(int fps) const;

 private:
  unsigned long long last_;
};

// Shuts SDL down once every renderer, input source and audio output is gone.
void QuitSdl();

}  // namespace engine
