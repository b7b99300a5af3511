// The screens of a key script as the program shows them natively, for the
// browser tests to compare the page with, cell for cell.
//
// Reads the script from standard input: one step a line, the keys of a step
// separated by blanks. A key is a name of the tests' key table (Space,
// Enter, BSpace, Escape, F10, S-F10, Left, ...), Break for the break key,
// "bytes:" and the hex digits of what a terminal sends for the keys (ESC [ D
// is bytes:1b5b44), or any other word, typed as a terminal types it (UTF-8).
// Bytes and words are read by the terminal's own key decoder, a lone ESC
// once its timeout has passed. After every step the program is run
// afresh on the virtual terminal with every key so far, and the screen it
// presented is written as one JSON object a line:
//
//   {"cells":[["glyph",attribute],...],"cursor":{"row":r,"column":c,"visible":v},
//    "ended":e,"tones":[frequency,...]}
//
// With --time N it instead runs the whole script N times and writes the mean
// time of one run in milliseconds: the native side of the page's benchmark.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "console/cell_screen.h"
#include "console/cp437.h"
#include "flow/driver.h"
#include "search/program_data.h"
#include "support/keys.h"
#include "support/virtual_terminal.h"
#include "terminal/key_decoder.h"

namespace {

using pairohm::CellScreen;
using pairohm::VirtualTerminal;

struct Press {
  bool isBreak = false;
  pairohm::KeyValue key;
};

// The keys a terminal's bytes are, as the terminal's decoder reads them.
void AddDecoded(std::string_view bytes, std::vector<Press>& presses) {
  pairohm::KeyDecoder decoder;
  std::vector<pairohm::KeyValue> keys;
  const auto now = pairohm::KeyDecoder::Clock::time_point{} + std::chrono::hours(1);
  decoder.Feed(bytes, now, keys);
  decoder.Expire(now + std::chrono::hours(1), keys);
  for (auto& key : keys) presses.push_back({false, std::move(key)});
}

std::string FromHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return bytes;
}

std::vector<Press> StepPresses(const std::string& line) {
  std::vector<Press> presses;
  std::istringstream words(line);
  std::string word;
  while (words >> word) {
    if (word == "Break") {
      presses.push_back({true, {}});
    } else if (const auto named = pairohm::KeyNamed(word)) {
      presses.push_back({false, *named});
    } else if (word.rfind("bytes:", 0) == 0) {
      AddDecoded(FromHex(std::string_view(word).substr(6)), presses);
    } else {
      AddDecoded(word, presses);
    }
  }
  return presses;
}

// Runs the program from its start with these presses.
VirtualTerminal::Outcome RunWith(VirtualTerminal& vt, const std::vector<Press>& presses) {
  for (const Press& press : presses) {
    if (press.isBreak) {
      vt.PressBreak();
    } else {
      vt.Press(press.key);
    }
  }
  pairohm::ResetProgramData();
  return vt.Run([] { pairohm::RunProgram(); });
}

// A text as a JSON string: the glyphs are UTF-8, only " and \ need escapes.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

void WriteStep(const VirtualTerminal& vt, bool ended) {
  const CellScreen& screen = vt.Presented();
  std::string out = "{\"cells\":[";
  for (int row = 1; row <= CellScreen::kRows; ++row) {
    for (int column = 1; column <= CellScreen::kColumns; ++column) {
      const pairohm::Cell& cell = screen.At(row, column);
      if (row > 1 || column > 1) out += ',';
      out += "[" + Quoted(pairohm::Cp437ToUtf8(std::string(1, static_cast<char>(cell.ch)))) + "," +
             std::to_string(cell.attr) + "]";
    }
  }
  out += "],\"cursor\":{\"row\":" + std::to_string(screen.Row()) + ",\"column\":" + std::to_string(screen.Column()) +
         ",\"visible\":" + (vt.CursorVisibleAtEnd() ? "true" : "false") + "},\"ended\":" + (ended ? "true" : "false") +
         ",\"tones\":[";
  for (std::size_t i = 0; i < vt.Tones().size(); ++i) out += (i ? "," : "") + std::to_string(vt.Tones()[i]);
  out += "]}\n";
  std::fputs(out.c_str(), stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
  int timedRuns = 0;
  if (argc == 3 && std::string(argv[1]) == "--time") timedRuns = std::atoi(argv[2]);
  if (argc != 1 && timedRuns <= 0) {
    std::fputs("usage: pairohm_screen_steps [--time RUNS] < script\n", stderr);
    return 2;
  }
  std::vector<Press> presses;
  std::vector<std::size_t> stepEnds;
  for (std::string line; std::getline(std::cin, line);) {
    for (Press& press : StepPresses(line)) presses.push_back(std::move(press));
    stepEnds.push_back(presses.size());
  }
  if (timedRuns > 0) {
    const auto start = std::chrono::steady_clock::now();
    for (int run = 0; run < timedRuns; ++run) {
      VirtualTerminal vt;
      RunWith(vt, presses);
    }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    std::printf("%.6f\n", spent.count() / timedRuns);
    return 0;
  }
  for (std::size_t end : stepEnds) {
    VirtualTerminal vt;
    const bool ended = RunWith(vt, {presses.begin(), presses.begin() + static_cast<std::ptrdiff_t>(end)}) ==
                       VirtualTerminal::Outcome::kEnded;
    WriteStep(vt, ended);
  }
  return 0;
}
