// What the terminal room's threads share, behind one lock: the terminal's
// modes and whether it is the program's or the shell's, the one writer at a
// time that reaches it (the program's frames, the tone player's bell, the key
// reader when it suspends, resumes or ends the process), the last screen the
// end leaves on it, the size last measured, and the keys typed while the
// start asked the terminal a question. Every method takes the lock, except
// LastWayBack, which cannot wait for it; which thread calls which is said at
// each group.
#pragma once

#include <termios.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/cell_screen.h"

namespace pairohm {

// Whether the rows where the shell goes on after the end show only blanks,
// in whatever colours: the rows from the screen's cursor down, the cursor's
// own row only when it stands in column 1 (else the shell starts below it).
bool ShellRowsBlank(const CellScreen& screen);

class SharedTerminal {
 public:
  using Size = std::pair<int, int>;  // rows, columns; 0 and 0 when unknown

  // `in` is the keyboard, `out` the screen; `backColourErase` whether the
  // terminal fills erased cells with the current background. Nothing is
  // touched yet.
  SharedTerminal(int in, int out, bool backColourErase);
  SharedTerminal(const SharedTerminal&) = delete;
  SharedTerminal& operator=(const SharedTerminal&) = delete;

  // --- Set-up and teardown, by the thread that owns the Terminal.
  // Before the key reader starts: the modes found are saved (std::system_error
  // if they cannot be read) and the size is measured, for the reader.
  Size Open();
  // Takes the terminal: the modes of the run, and the start's question
  // whether it shows UTF-8, which it returns. Throws std::system_error when
  // the terminal refuses the modes.
  bool TakeOver();
  // The way back for the shell; once the key reader has stopped.
  void GiveBack();
  // The last way back, from any thread, perhaps one that holds the lock or
  // was stopped in the middle of a frame: it waits for the lock a little,
  // then goes ahead anyway. Allocates nothing. Taken once.
  void LastWayBack() noexcept;

  // --- The program's thread.
  // Makes a flush's frame, with the lock held: the program's renderer,
  // which no other thread touches.
  class FrameMaker {
   public:
    // Everything is to be drawn again, on a terminal of this size.
    virtual void Repaint(Size size) = 0;
    // The bytes that show `screen`.
    virtual std::string_view Frame(const CellScreen& screen) = 0;

   protected:
    ~FrameMaker() = default;
  };
  // Keeps `screen` as the last screen, and writes the frame `maker` makes
  // for it, unless the terminal is the shell's; too small a terminal gets
  // the notice in the screen's place.
  void Present(const CellScreen& screen, FrameMaker& maker);
  // The last screen drawn again if a resize or a resume asked for it.
  void RepaintIfAsked(FrameMaker& maker);

  // --- The tone player's thread.
  void Bell();

  // --- The key reader's thread. A Size returned is the size just measured,
  // for the reader's key filter.
  // Suspended: the terminal is the shell's until a resume.
  bool GivenBack();
  // What was typed while the start asked the terminal: the first keys.
  std::string TakeTypedAhead();
  // A new size: everything is drawn again at the next flush.
  Size Resized();
  // Ctrl+Z: gives the terminal back and stops the process, unless the stop
  // has been continued already; returns once continued.
  void SuspendAndStop();
  // SIGCONT: after a stop that did not come through Ctrl+Z (kill -STOP), the
  // modes are set again in the foreground.
  std::optional<Size> Continued();
  // Takes a given-back terminal again once the program is in the foreground.
  std::optional<Size> Resume();
  // SIGTERM, SIGHUP, SIGQUIT: gives the terminal back and ends the process
  // by the signal. The lock is never released, so no flush can follow.
  [[noreturn]] void EndBySignal(int signo);

 private:
  // All with the lock held.
  Size Measure();
  bool EnterModes();
  void LeaveModes();
  void GiveModesBack();
  void Draw(FrameMaker& maker);

  // Set at construction; only read after.
  const int in_;
  const int out_;
  const bool backColourErase_;
  const bool rxvt_;                      // the cursor's colour is set while the program runs
  const std::string usersCursorColour_;  // made before it is needed: the last way back allocates nothing

  std::mutex mutex_;
  // Under the lock.
  termios saved_{};  // the modes found at the start, put back exactly
  bool modesEntered_ = false;
  // Suspended: the terminal is the shell's until the program is continued
  // in the foreground; nothing is written meanwhile.
  bool givenBack_ = false;
  // The screen of the last flush, with its cursor; none before the first.
  CellScreen presented_;
  bool anyPresented_ = false;
  bool repaintAsked_ = true;  // by a resize or a resume: everything is drawn again
  bool noticeShown_ = false;  // the terminal shows the too-small notice, not the screen
  Size noticeSize_{};         // the size it was shown for
  // The terminal's size, measured once when it may have changed (the start,
  // a resize, a resume) by the thread that learnt of it, for the next flush.
  Size size_{};
  std::string typedAhead_;
  unsigned continuesSeen_ = 0;  // SIGCONTs already answered by a resume

  std::atomic<bool> lastWayBackTaken_{false};
};

}  // namespace pairohm
