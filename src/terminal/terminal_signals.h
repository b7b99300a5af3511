// The signals the terminal handles, and the self-pipe they reach the key
// reader through. Each handler only counts what job control needs and
// writes the signal's number into the pipe; the key reader does the rest.
#pragma once

#include <signal.h>  // NOLINT(modernize-deprecated-headers): sigaction is POSIX, not in <csignal>

#include <array>

namespace pairohm {

inline constexpr std::array kHandledSignals = {SIGINT, SIGWINCH, SIGTSTP, SIGCONT, SIGTERM, SIGHUP, SIGQUIT};

// Bytes of the self-pipe that are not signal numbers: the destructor's
// request that the reader stop, and the first flush's that it start reading
// keys.
inline constexpr unsigned char kStopReader = 0;
inline constexpr unsigned char kStartReading = 255;

using SignalActions = std::array<struct sigaction, kHandledSignals.size()>;

// Every handled signal noted into `pipeWrite` from now on; the actions they
// had go to `previous`.
void InstallSignalHandlers(int pipeWrite, SignalActions& previous);
// The actions of before, and no more notes into the pipe.
void RestoreSignalHandlers(const SignalActions& previous);

// The SIGCONTs received so far.
unsigned ContinuesReceived();
// Whether a SIGCONT has come since the last SIGTSTP: that stop has been
// continued already (a shell's fg can come before the program got to stop).
bool ContinuedSinceLastStop();

}  // namespace pairohm
