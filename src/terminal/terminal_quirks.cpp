#include "terminal/terminal_quirks.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <optional>
#include <string_view>
#include <system_error>

#include "console/pc_keys.h"
#include "terminal/posix_terminal.h"

namespace pairohm {

namespace {

// How long the terminal is given to answer a request for its cursor
// position at the start; one that does not answer is taken as UTF-8.
constexpr int kPositionReportTimeoutMs = 500;

}  // namespace

namespace {

// A cursor position report, "ESC [ row ; column R", somewhere in `bytes`.
struct PositionReport {
  std::size_t at = 0;
  std::size_t length = 0;
  int column = 0;
};

std::optional<PositionReport> FindPositionReport(std::string_view bytes) {
  for (std::size_t at = bytes.find("\x1b["); at != std::string_view::npos; at = bytes.find("\x1b[", at + 1)) {
    std::size_t i = at + 2;
    const auto digits = [&] {
      const std::size_t start = i;
      while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9' && i - start < 5) ++i;
      return i > start;
    };
    if (!digits() || i == bytes.size() || bytes[i++] != ';') continue;
    const std::size_t columnAt = i;
    if (!digits() || i == bytes.size() || bytes[i] != 'R') continue;
    int column = 0;
    std::from_chars(bytes.data() + columnAt, bytes.data() + i, column);
    return PositionReport{at, i + 1 - at, column};
  }
  return std::nullopt;
}

}  // namespace

// Whether the terminal shows UTF-8, asked of the terminal itself, since the
// locale of the program need not be the terminal's: the cursor's column is
// requested before and after one glyph of two bytes, which a UTF-8 terminal
// shows in one cell and any other in two. The glyph is wiped again. Keys
// typed meanwhile go to `typedAhead`, in order. A terminal that does not
// answer in time, or whose cursor stands at the right edge and cannot move,
// is taken as UTF-8.
bool ShowsUtf8(int in, int out, std::string& typedAhead) {
  WriteAll(out, "\x1b[6n\xc3\xa9\x1b[6n");  // é
  std::array<int, 2> columns{};
  std::size_t reports = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPositionReportTimeoutMs);
  while (reports < columns.size()) {
    if (const auto report = FindPositionReport(typedAhead)) {
      columns[reports++] = report->column;
      typedAhead.erase(report->at, report->length);
      continue;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd readable{in, POLLIN, 0};
    const int ready = poll(&readable, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char bytes[256];
    const ssize_t n = read(in, bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    typedAhead.append(bytes, static_cast<std::size_t>(n));
  }
  if (reports < columns.size() || columns[0] <= 0) return true;
  const int moved = columns[1] - columns[0];
  const std::string back = "\x1b[" + std::to_string(columns[0]) + 'G';
  WriteAll(out, back + std::string(static_cast<std::size_t>(std::clamp(moved, 0, 4)), ' ') + back);
  return moved < 2;
}

bool IsRxvt(const char* term) { return term && std::string_view(term).starts_with("rxvt"); }

std::string UsersCursorColour(const char* colorfgbg) {
  std::string back = "\x1b]112\a";
  if (colorfgbg == nullptr) return back;
  const std::string_view fields(colorfgbg);
  const std::string_view foreground = fields.substr(0, fields.find(';'));
  int index = -1;
  const auto [end, error] = std::from_chars(foreground.data(), foreground.data() + foreground.size(), index);
  if (error == std::errc{} && end == foreground.data() + foreground.size() && index >= 0 && index <= 255) {
    back += "\x1b]12;" + std::string(foreground) + "\a";
  }
  return back;
}

// F10 with or without Shift, Ctrl or Alt, as the PC key table gives it.
bool IsF10(const KeyValue& key) {
  for (const int heldBits : {0, held::kShift, held::kCtrl, held::kAlt}) {
    if (key == PcKeyValue(PcKey::kF10, heldBits)) return true;
  }
  return false;
}

}  // namespace pairohm
