/*
 * Loads the console's gzipped code page 437 table and answers which characters a code shows.
 * Lookups go through SystemCp437, whose first call unpacks the file with a shell command and
 * parses it line by line. A line that is not understood, or a code left without characters,
 * throws, so the lookups can index the table by a byte and take its first entry.
 */
#include "support/system_cp437.h"

#include <cstdlib>
#include <stdexcept>

#include "support/command_output.h"
#include "support/utf8.h"

namespace pairohm::testing_support {

namespace {

// Lines "0x9b<TAB>U+00a2 U+..."; '#' begins a comment. The file also allows
// ranges ("0x20-0x7e idem"), which the code page 437 table does not use: a
// line the reader does not know is an error rather than a gap.
Cp437Characters Parse(const std::string& text) {
  Cp437Characters table;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    // Without a '#', find gives npos and min turns it into the line's length, so erase removes
    // nothing instead of throwing.
    line.erase(std::min(line.find('#'), line.size()));
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    char* rest = nullptr;
    const unsigned long code = std::strtoul(line.c_str(), &rest, 16);
    // A blank must follow the number: in 0x20-0x7e strtoul stops at the '-', so a range is refused
    // here.
    if (line.rfind("0x", 0) != 0 || code > 255 || (*rest != ' ' && *rest != '\t'))
      throw std::runtime_error(std::string(kSystemCp437Path) + ": unreadable line: " + line);
    for (;;) {
      while (*rest == ' ' || *rest == '\t' || *rest == '\r') ++rest;
      if (*rest == '\0') break;
      if (rest[0] != 'U' || rest[1] != '+')
        throw std::runtime_error(std::string(kSystemCp437Path) + ": unreadable line: " + line);
      char* next = nullptr;
      table[code].push_back(static_cast<char32_t>(std::strtoul(rest + 2, &next, 16)));
      rest = next;
    }
  }
  for (int code = 0; code < 256; ++code) {
    if (table[code].empty())
      throw std::runtime_error(std::string(kSystemCp437Path) + " lists nothing for code " + std::to_string(code));
  }
  return table;
}

Cp437Characters Load() {
  const std::string command = std::string("gzip -dc < ") + kSystemCp437Path + " 2>/dev/null";
  const std::string text = CommandOutput(command);
  // What gzip complains of goes to /dev/null, so a missing file shows up here as empty text.
  if (text.empty())
    throw std::runtime_error(std::string("cannot read ") + kSystemCp437Path + " (Debian's console-data package)");
  return Parse(text);
}

}  // namespace

const Cp437Characters& SystemCp437() {
  // If Load throws, the static stays uninitialized and the next call tries again.
  static const Cp437Characters table = Load();
  return table;
}

bool SystemShows(std::uint8_t code, char32_t codePoint) {
  if (code == 0) return codePoint == U' ';
  for (const char32_t listed : SystemCp437()[code]) {
    if (listed == codePoint) return true;
  }
  return false;
}

std::string SystemCp437ToUtf8(std::string_view bytes) {
  std::string out;
  for (const char byte : bytes) {
    const auto code = static_cast<std::uint8_t>(byte);
    EncodeUtf8(out, code == 0 ? U' ' : SystemCp437()[code].front());
  }
  return out;
}

std::string SystemTrimmedRow(const CellScreen& screen, int row) {
  std::string text = screen.RowText(row);
  // In a row of spaces find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return SystemCp437ToUtf8(text);
}

}  // namespace pairohm::testing_support
