// A scripted run on the virtual terminal that keeps every screen presented,
// grouped by the key press that led to it: what a terminal renderer is fed
// during that run, frame by frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/cell_screen.h"
#include "console/keyboard.h"

namespace pairohm {

struct PresentedFrame {
  CellScreen screen;
  bool cursorVisible = false;
};

// One key press (none for the start) and the frames presented after it,
// until the program waited for the next one.
struct SessionStep {
  std::string what;
  KeyValue key;
  std::vector<PresentedFrame> frames;
};

struct SessionKey {
  std::string what;
  KeyValue key;
};

// Runs `routine` with the keys pressed one by one; the first step is the
// start, before any key. Steps after the last key the program read are
// left without frames.
std::vector<SessionStep> RecordSession(const std::function<void()>& routine, const std::vector<SessionKey>& keys);

// The session of the terminal measurements: title; about; 1000, 5, 1, 1
// typed key by key; the four parallel pages of 1000 Ω; the serial page; the
// about screen again; ESC.
std::vector<SessionKey> MeasuredSessionKeys();

}  // namespace pairohm
