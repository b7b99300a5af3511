/*
 * Checks how numbers are laid out by masks, first as text and then on the screen. FormatMasked
 * turns a mask and a list of values into one text per value; the table compares those texts joined
 * together, and a second test checks where one ends and the next begins. That split matters
 * because PutMasked writes each text separately, which decides where a row breaks. Masks and
 * expected texts are CP437, one byte per character, and are converted to UTF-8 for comparing or
 * printing wherever they may hold Ω or ±.
 */
#include "console/numbers/masks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "console/screen.h"
#include "support/virtual_terminal.h"

namespace pairohm {
namespace {

// Non-finite values count as overflow: "%" comes first, then the name set to the right within the
// field's width. For "+##.##", six wide, infinity gives "%" and "  +INF".
constexpr Single kInfinity = std::numeric_limits<Single>::infinity();
constexpr Single kNaN = std::numeric_limits<Single>::quiet_NaN();

// Neither the mask, the values nor the text is owned here. The braced lists last because the table
// that holds them is initialised at namespace scope; a MaskCase that outlived its list would refer
// to dead storage.
struct MaskCase {
  std::string_view mask;
  std::initializer_list<Single> values;
  std::string_view text;  // the value texts joined
};

// Rounding works on the exact binary value, with halves going away from zero: 12.25 gives 12.3,
// but 2.675f is stored just below the half and gives 2.67. Digits past the 18th print as zeros. A
// minus without a "+" in the mask uses up an integer position, so -0.5 in "#.##" loses its leading
// zero and becomes "-.50", while -5 in "#" has no room left and becomes "%-5". When values
// outnumber fields the mask starts again, and output stops before the first field left without a
// value.
const MaskCase kMaskCases[] = {
    // Fields, rounding and the leading zero.
    {"###.# "_cp437, {4.7f}, "  4.7 "_cp437},
    {"###.# "_cp437, {820.0f}, "820.0 "_cp437},
    {"###.# "_cp437, {12.25f}, " 12.3 "_cp437},
    {" #.## "_cp437, {0.1f}, " 0.10 "_cp437},
    {" #.## "_cp437, {0.82f}, " 0.82 "_cp437},
    {" #.## "_cp437, {0.5f}, " 0.50 "_cp437},
    {" #.## "_cp437, {0.0909f}, " 0.09 "_cp437},
    {" #.## "_cp437, {0.05f}, " 0.05 "_cp437},
    {" #.## "_cp437, {0.125f}, " 0.13 "_cp437},
    {" #.## "_cp437, {2.675f}, " 2.67 "_cp437},  // its single is 2.67499995...
    {" #.## "_cp437, {0.995f}, " 1.00 "_cp437},  // 0.99500000476...
    {" #.## "_cp437, {1.005f}, " 1.00 "_cp437},  // 1.00499999523...
    {"##.##"_cp437, {9.999f}, "10.00"_cp437},
    {"          ########.## Ω"_cp437, {16400000.0f}, "          16400000.00 Ω"_cp437},
    {"          ########.## Ω"_cp437, {1234.567f}, "              1234.57 Ω"_cp437},
    {"          ########.## Ω"_cp437, {0.5f}, "                 0.50 Ω"_cp437},
    {"          ########.## Ω"_cp437, {1234567.89f}, "           1234567.88 Ω"_cp437},

    // The digit string: 18 significant digits of the exact binary value.
    {"####.#############"_cp437, {1234.567f}, "1234.5670166015625"_cp437},
    {"#.####################"_cp437, {0.1f}, "0.10000000149011611900"_cp437},
    {"#######.###"_cp437, {1234567.89f}, "1234567.875"_cp437},
    {"#########"_cp437, {123456789.0f}, "123456792"_cp437},
    {"#"_cp437, {std::numeric_limits<Single>::max()}, "%340282346638528860000000000000000000000"_cp437},
    {"#.##"_cp437, {std::numeric_limits<Single>::denorm_min()}, "0.00"_cp437},

    // Signs: of the unrounded value; -0.0 is not negative.
    {"           +##.##  +##.##  +##.##"_cp437, {-4.567f, 0.0f, 5.005f}, "            -4.57   +0.00   +5.01"_cp437},
    {"           +##.##  +##.##  +##.##"_cp437, {-0.004f, 0.004f, -10.25f}, "            -0.00   +0.00  -10.25"_cp437},
    {"+##.##"_cp437, {-0.0f}, " +0.00"_cp437},
    {"+#.##"_cp437, {-std::numeric_limits<Single>::denorm_min()}, "-0.00"_cp437},
    {"##.##"_cp437, {-1.0f}, "-1.00"_cp437},
    {"##.##"_cp437, {-0.0f}, " 0.00"_cp437},
    {" #.## "_cp437, {-0.5f}, " -.50 "_cp437},
    // A minus with no integer position to spare widens the field.
    {"#"_cp437, {-5.0f}, "%-5"_cp437},
    {".##"_cp437, {-0.5f}, "%-.50"_cp437},
    {"##"_cp437, {-10.0f}, "%-10"_cp437},

    // Overflow: "%" in front, the field widened to the right.
    {"###.# "_cp437, {999.95f}, "%1000.0 "_cp437},
    {"+##.##"_cp437, {99.995f}, "%+100.00"_cp437},
    {"           +##.##  +##.##  +##.##"_cp437, {123.4f}, "           %+123.40  "_cp437},
    {" #.## "_cp437, {82.0f}, " %82.00 "_cp437},

    // Text after a field runs up to the next field; extra values start over.
    {" #.## "_cp437, {0.1f, 0.82f}, " 0.10  0.82 "_cp437},
    {"(± #.##%)      (± #.##%)     "_cp437,
     {1.0f, 2.0f, 3.0f},
     "(± 1.00%)      (± 2.00%)     (± 3.00%)      (± "_cp437},
    {"Required Ω = ########.## Ω ; ##.## % "_cp437, {1000.0f}, "Required Ω =     1000.00 Ω ; "_cp437},
    {"#.# .## +.##"_cp437, {1.25f, 0.5f, -0.25f}, "1.3 .50 -.25"_cp437},
    {"*$+. ##"_cp437, {5.0f}, "*$+.  5"_cp437},

    // Values the program never passes.
    {"+##.##"_cp437, {kInfinity}, "%  +INF"_cp437},
    {"#.##"_cp437, {-kInfinity}, "%-INF"_cp437},
    {"##.##"_cp437, {kNaN}, "%  NAN"_cp437},
    {"no field "_cp437, {5.0f, 0.0f}, "no field %5no field %0"_cp437},

    // The result page.
    {"Required Ω = ########.## Ω ; ##.## % "_cp437, {1000.0f, 0.1f}, "Required Ω =     1000.00 Ω ;  0.10 % "_cp437},
    {"Required Ω = ########.## Ω ; ##.## % "_cp437, {16400000.0f, 5.0f}, "Required Ω = 16400000.00 Ω ;  5.00 % "_cp437},
    {"Required Ω = ########.## Ω ; ##.## % "_cp437, {1234.0f, 1.0f}, "Required Ω =     1234.00 Ω ;  1.00 % "_cp437},
    {"  (From  ########.## Ω  to  ########.## Ω)"_cp437,
     {15580000.0f, 17220000.0f},
     "  (From  15580000.00 Ω  to  17220000.00 Ω)"_cp437},
    {"  (From  ########.## Ω  to  ########.## Ω)"_cp437,
     {1221.6600341796875f, 1246.3399658203125f},
     "  (From      1221.66 Ω  to      1246.34 Ω)"_cp437},
    {"  (From  ########.## Ω  to  ########.## Ω)"_cp437,
     {0.474999994f, 0.524999976f},
     "  (From         0.47 Ω  to         0.52 Ω)"_cp437},
    {"(± #.##%)      (± #.##%)     "_cp437, {0.25f, 5.0f}, "(± 0.25%)      (± 5.00%)     "_cp437},
    {"(± #.##%)      (± #.##%)     "_cp437, {1.0f, 1.0f}, "(± 1.00%)      (± 1.00%)     "_cp437},
    {"           +##.##  +##.##  +##.##"_cp437,
     {-1.4079040f, -0.4120219f, 0.5838601f},
     "            -1.41   -0.41   +0.58"_cp437},
};

// Identifies a failing case, since the table entries have no names. Nine significant digits are
// enough to tell any two singles apart, so close inputs such as 0.995f and 1.005f can be
// recognised exactly.
std::string Describe(std::string_view mask, std::initializer_list<Single> values) {
  std::string text = "mask \"" + Cp437ToUtf8(mask) + "\" values";
  for (const Single value : values) {
    char printed[48];
    std::snprintf(printed, sizeof printed, " %.9g", static_cast<double>(value));
    text += printed;
  }
  return text;
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string joined;
  for (const std::string& text : texts) joined += text;
  return joined;
}

TEST(FormatMasked, JoinedTextOfEveryCase) {
  for (const MaskCase& c : kMaskCases) {
    const std::vector<std::string> texts = FormatMasked(c.mask, c.values);
    // Joining hides how the text was divided, so the number of texts is checked separately; it has
    // to match the values even when the mask has fewer fields.
    EXPECT_EQ(texts.size(), c.values.size()) << Describe(c.mask, c.values);
    EXPECT_EQ(Cp437ToUtf8(Joined(texts)), Cp437ToUtf8(c.text)) << Describe(c.mask, c.values);
  }
}

// The first text also carries whatever precedes the first field. Here it is 11 blanks, the 6 cells
// of the field and the 2 blanks before the next field, 19 in all; the last text ends with its
// field because the mask does.
TEST(FormatMasked, EachValueTextEndsAtTheNextField) {
  const std::vector<std::string> deviations =
      FormatMasked("           +##.##  +##.##  +##.##"_cp437, {-0.004f, 0.004f, -10.25f});
  EXPECT_EQ(deviations, (std::vector<std::string>{"            -0.00  ", " +0.00  ", "-10.25"}));

  const std::vector<std::string> required =
      FormatMasked("Required Ω = ########.## Ω ; ##.## % "_cp437, {1000.0f, 0.1f});
  // Stops the test here on a wrong count, because the lines below index both elements.
  ASSERT_EQ(required.size(), 2u);
  // The expected literals are plain UTF-8, where Ω takes more than one byte, so the CP437 result
  // is converted before comparing.
  EXPECT_EQ(Cp437ToUtf8(required[0]), "Required Ω =     1000.00 Ω ; ");
  EXPECT_EQ(Cp437ToUtf8(required[1]), " 0.10 % ");
}

// Each value text is its own PutText: one that does not fit the rest of the
// row moves to the next row by itself.
TEST(PutMasked, WritesEachValueTextOnItsOwn) {
  VirtualTerminal vt;
  vt.Run([] {
    ClearScreen();
    // Columns 70 to 80 leave 11 cells. The first text, " 0.10 ", takes 6 and leaves 5, so the 6
    // cells of " 0.82 " go to row 2 as a whole, and " 1.00 " follows them there.
    MoveCursor(1, 70);
    PutMasked(" #.## "_cp437, {0.1f, 0.82f, 1.0f});
  });
  EXPECT_EQ(TrimmedRow(vt.Screen(), 1), std::string(69, ' ') + " 0.10");
  // The blank in front of 0.82 shows that a restarted mask gives its leading text to the new value
  // and not to the one before.
  EXPECT_EQ(TrimmedRow(vt.Screen(), 2), " 0.82  1.00");
}

}  // namespace
}  // namespace pairohm
