// The text of a recording: every fault names its line and says what is wrong, and whatever the
// recorder writes reads back as it was.
#include "replay/recording.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "pc/clock/clock.h"
#include "support/case_names.h"
#include "support/recordings.h"

namespace {

using Kind = RecordedEntry::Kind;

// Eight lines: the first entry is line 9.
const std::string Header =
    "DUVO-REPLAY 1\nbuild duvo%201.0.0\ncommit abc\nhost headless\ntick 1\nvga 1\nseed 1\nbegin\n";
const std::string End = "end - 0\n";

// One text that must be refused. Line and Says are checked apart: Line gives the exact start of
// the error, Says need only occur somewhere after it.
struct FaultCase {
  std::string Name;
  std::string Text;
  int Line;          // 0: the fault is the whole file's
  std::string Says;  // what the error says after "line N: "
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FaultCase. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.Name << " {" << Quoted(c.Text) << ", line " << c.Line << ", " << Quoted(c.Says) << "}";
}

// Empty because the text and the expected error come in as the parameter. The three suites below
// share this one fixture and so the one test body.
class RecordingFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(RecordingFaultTest, IsRefusedNamingTheLine) {
  const FaultCase& c = GetParam();
  std::string error;
  EXPECT_FALSE(ParseRecording(c.Text, error).has_value());
  const std::string line = c.Line == 0 ? "" : "line " + std::to_string(c.Line) + ": ";
  // substr takes what there is when the error is shorter than the prefix, so a short error fails
  // the comparison and does not throw.
  EXPECT_EQ(error.substr(0, line.size()), line) << error;
  // The search starts behind the prefix, so that digits in Says cannot be found in the line
  // number. An error shorter than the prefix gives npos and fails.
  EXPECT_NE(error.find(c.Says, line.size()), std::string::npos) << error;
}

FaultCase Entry(const std::string& name, const std::string& entry, const std::string& says) {
  return {name, Header + entry + "\n" + End, 9, says};
}

INSTANTIATE_TEST_SUITE_P(
    WholeFile, RecordingFaultTest,
    ::testing::Values(
        FaultCase{"Empty", "", 0, "the file is empty"},
        FaultCase{"BadMagic", "DUVO-REPLAZ 1\nbegin\n" + End, 0, "not a DUVO recording"},
        FaultCase{"NotText", std::string("\x1f\x8b\x08\0\0\n", 6), 0, "not a DUVO recording"},
        FaultCase{"OtherFormatVersion", "DUVO-REPLAY 2\nbegin\n" + End, 1,
                  "2 is not the one this program reads (1)"},
        FaultCase{"MagicWithoutVersion", "DUVO-REPLAY\nbegin\n" + End, 1,
                  "the format's version is missing"},
        FaultCase{"MagicRunOn", "DUVO-REPLAYS 1\nbegin\n" + End, 1,
                  "the format's version is missing"},
        FaultCase{"CarriageReturns", "DUVO-REPLAY 1\r\nbegin\r\nend - 0\r\n", 1,
                  "is not the one this program reads (1)"},
        FaultCase{"LastLineWithoutLineFeed", Header + "end - 0", 9,
                  "the last line has no end (the file is cut short)"},
        FaultCase{"MagicWithoutLineFeed", "DUVO-REPLAY 1", 1, "the last line has no end"},
        FaultCase{"NoEnd", Header + "quiet 3\nfound\n", 10,
                  "the recording breaks off before its end"},
        FaultCase{"HeaderAlone", "DUVO-REPLAY 1\nbuild duvo\n", 2,
                  "the recording breaks off before its end"},
        FaultCase{"LinesAfterTheEnd", Header + End + "quiet 1\n", 10, "lines after the end"},
        FaultCase{"AnEmptyLineAfterTheEnd", Header + End + "\n", 10, "lines after the end"},
        FaultCase{"TheFirstFaultCounts", Header + "key 300\njump\n" + End, 9, "300"}),
    CaseName<FaultCase>);

INSTANTIATE_TEST_SUITE_P(
    HeaderLines, RecordingFaultTest,
    ::testing::Values(FaultCase{"UnknownWord", "DUVO-REPLAY 1\ncolour 1\nbegin\n" + End, 2,
                                "'colour' is not a header line"},
                      FaultCase{"EntryBeforeBegin", "DUVO-REPLAY 1\nkey 13\nbegin\n" + End, 2,
                                "'key' is not a header line"},
                      FaultCase{"TickOutOfRange", "DUVO-REPLAY 1\ntick 1001\nbegin\n" + End, 2,
                                "1001 is out of range (0 to 1000)"},
                      FaultCase{"SeedBeyond32Bits", "DUVO-REPLAY 1\nseed 4294967296\nbegin\n" + End,
                                2, "4294967296 is out of range (0 to 4294967295)"},
                      FaultCase{"VgaNotAFlag", "DUVO-REPLAY 1\nvga yes\nbegin\n" + End, 2,
                                "'yes' is not a whole number"},
                      FaultCase{"ArgumentWithASpace", "DUVO-REPLAY 1\narg a b\nbegin\n" + End, 2,
                                "'arg' takes 1 field"},
                      FaultCase{"BeginWithAField", "DUVO-REPLAY 1\nbegin now\n" + End, 2,
                                "'begin' takes 0 fields"},
                      FaultCase{"CutEscape", "DUVO-REPLAY 1\nbuild duvo%2\nbegin\n" + End, 2,
                                "bad %-escape in 'duvo%2'"},
                      FaultCase{"LowerCaseEscape", "DUVO-REPLAY 1\nbuild duvo%2f\nbegin\n" + End, 2,
                                "bad %-escape in 'duvo%2f'"},
                      FaultCase{"NotHexEscape", "DUVO-REPLAY 1\nhost %GG\nbegin\n" + End, 2,
                                "bad %-escape in '%GG'"}),
    CaseName<FaultCase>);

// Every single space separates fields: "quiet  4" has two, the first of them empty, and fails on
// the count, while "key " has the right count and fails on its empty field. A number too large for
// 64 signed bits is no whole number at all; one that fits is checked against its range. In
// ReadBeyondItsLimit, (N / 3 + 1) groups of four characters decode to (N / 3 + 1) * 3 bytes, at
// least one more than N whatever the remainder. A save has six fields when it ends in 'ok';
// 'failed' brings four more: step, error, flag and path.
INSTANTIATE_TEST_SUITE_P(
    EntryLines, RecordingFaultTest,
    ::testing::Values(
        Entry("UnknownWord", "jump 3", "'jump' is not an entry"),
        Entry("WordInCapitals", "KEY 13", "'KEY' is not an entry"),
        Entry("KeyWithTwoFields", "key 1 2", "'key' takes 1 field"),
        Entry("FoundWithAField", "found 1", "'found' takes 0 fields"),
        Entry("TwoSpaces", "quiet  4", "'quiet' takes 1 field"),
        Entry("TrailingSpace", "key ", "an empty field"),
        Entry("ReadWithSixFields", "read p read - 0 0 0", "'read' takes 7 fields"),
        Entry("LockWithoutError", "lock p", "'lock' takes 2 fields"),
        Entry("SaveWithEightFields", "save p 1 0123456789abcdef - 0 failed writing",
              "'save' takes 6 or 10 fields"),
        Entry("EndWithoutStatus", "end -", "'end' takes 2 fields"),
        Entry("KeyBeyondAByte", "key 256", "256 is out of range (0 to 255)"),
        Entry("NegativeKey", "key -1", "-1 is out of range (0 to 255)"),
        Entry("NoQuietCalls", "quiet 0", "0 is out of range (1 to 9223372036854775807)"),
        Entry("QuietBeyond64Bits", "quiet 9223372036854775808",
              "'9223372036854775808' is not a whole number"),
        Entry("TimeBeyondTenDays", "time 86400001", "out of range"),
        Entry("ShiftsNotAFlag", "shifts 2", "2 is out of range (0 to 1)"),
        Entry("LockErrorTooLarge", "lock p 4096", "4096 is out of range (0 to 4095)"),
        Entry("StatusBeyondAByte", "end - 256", "256 is out of range (0 to 255)"),
        Entry("NumberWithALetter", "key 1x", "'1x' is not a whole number"),
        Entry("MinusAlone", "memory -", "'-' is not a whole number"),
        Entry("PlusSign", "key +1", "'+1' is not a whole number"),
        Entry("Base64OfOddLength", "read p read - 0 0 0 AAE", "base64 of a length not divisible"),
        Entry("Base64WithOtherCharacters", "read p read - 0 0 0 AA*A", "bad base64"),
        Entry("Base64PaddingInside", "read p read - 0 0 0 AA==AAAA", "bad base64"),
        Entry("Base64ThreePads", "read p read - 0 0 0 A===", "bad base64"),
        Entry("ReadBeyondItsLimit",
              "read p read - 0 0 1 " + std::string((MaxHighScoreFileBytes / 3 + 1) * 4, 'A'),
              "more bytes than a read gives"),
        Entry("UnknownState", "read p open - 0 0 0 -", "'open' is not a known value"),
        Entry("ModeNotOctal", "read p read 9 0 0 0 -", "'9' is not a file mode"),
        Entry("ModeBeyondPermissions", "read p read 10000 0 0 0 -", "'10000' is not a file mode"),
        Entry("PathWithCutEscape", "resolve dhigh%2", "bad %-escape in 'dhigh%2'"),
        Entry("DateOfNoDay", "date 2023-02-29", "'2023-02-29' is not a date YYYY-MM-DD"),
        Entry("DateWithoutDashes", "date 20230228", "is not a date"),
        Entry("ClockBeyondMidnight", "clock 8640000", "the clock leaves the day"),
        Entry("ClockBeforeMidnight", "clock -1", "the clock leaves the day"),
        Entry("HashTooShort", "save p 1 0123 - 0 ok",
              "'0123' is not a hash of 16 hexadecimal digits"),
        Entry("HashNotHex", "save p 1 0123456789abcdeg - 0 ok", "is not a hash"),
        Entry("SaveNeitherOkNorFailed", "save p 1 0123456789abcdef - 0 done",
              "a save ends in 'ok' or 'failed ...'"),
        Entry("SaveOkWithAFailure", "save p 1 0123456789abcdef - 0 ok writing 28 0 p",
              "a save ends in 'ok' or 'failed ...'"),
        Entry("UnknownStep", "save p 1 0123456789abcdef - 0 failed typing 28 0 p",
              "'typing' is not a known value"),
        Entry("ErrorBelowNotRegular", "save p 1 0123456789abcdef - 0 failed writing -2 0 p",
              "-2 is out of range (-1 to 4095)"),
        Entry("EndInAnUnknownCall", "end jump 0", "'jump' is not a call")),
    CaseName<FaultCase>);

TEST(RecordingFaults, AClockLeavesTheDayByTheSumOfItsDifferences) {
  std::string error;
  // Each difference is within the day by itself, but the sum 8639999 + 1 = 8640000 is one past the
  // last value allowed. The error names the line where the sum leaves the day.
  EXPECT_FALSE(ParseRecording(Header + "clock 8639999\nclock 1\n" + End, error));
  EXPECT_EQ(error, "line 10: the clock leaves the day");
  // The same at the lower end: 5 - 6 = -1.
  EXPECT_FALSE(ParseRecording(Header + "clock 5\nclock -6\n" + End, error));
  EXPECT_EQ(error, "line 10: the clock leaves the day");
  // Both ends of the day are valid: the sum goes to 8639999 and back to 0.
  EXPECT_TRUE(ParseRecording(Header + "clock 8639999\nclock -8639999\n" + End, error)) << error;
}

// ---- round trips ----

RecordedEntry Valued(Kind kind, int64_t value) {
  // For a clock the value is the time itself, not the difference that the text holds; for a date
  // it is a count of days.
  return RecordedEntry{kind, value};
}

RecordedEntry Texted(Kind kind, const std::string& text, int64_t value = 0) {
  RecordedEntry e{kind, value};
  e.Text = text;
  return e;
}

// Mode, error and the two flags keep their defaults, which are written as "- 0 0 0". Tests that
// need others set them on the result.
RecordedEntry Read(const std::string& path, HighScoreFileState state, const std::string& bytes) {
  RecordedEntry e = Texted(Kind::Read, path);
  e.Read.State = state;
  e.Read.Bytes = bytes;
  return e;
}

// A recording keeps the length and hash of the saved bytes, not the bytes, so both are derived
// here from the same string and cannot disagree.
RecordedEntry Save(const std::string& bytes, std::optional<SaveFailure> failure) {
  RecordedEntry e{Kind::Replace};
  e.Save = {"/home/a b/dhigh.duv", bytes.size(), SavedBytesHash(bytes), 0600, true, failure};
  return e;
}

// The exit status travels in Value. Without a call the run ended between two calls.
RecordedEntry Ending(std::optional<Call> call, int status) {
  RecordedEntry e{Kind::End, status};
  e.EndCall = call;
  return e;
}

std::string AllBytes() {
  std::string bytes;
  // The counter is an int because a char could never reach 256 and the loop would not end. The
  // bytes include zero, space and line feed, which the text can carry only as base64.
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// A recording made of edge values, shared by the round trips and the test of the written lines.
// That test looks for exact lines, so a change to a value here has to be made there as well.
Recording EveryKind() {
  Recording r;
  // The arguments are chosen for the escaping: a space, a percent sign, a tab and bytes beyond
  // ASCII. A lone dash stands for an empty text, so "" is written as "-" and the dash of "-x" as
  // "%2D".
  r.Header = {"duvo 1.0.0",
              "0123abc",
              "sdl",
              0,
              false,
              std::nullopt,
              {"/h", "two words", "100%", "", "-x", "\t\xc3\xa4"}};
  // Exactly as many bytes as a read may give, so the limit itself is shown to be accepted.
  RecordedEntry cut =
      Read("dhigh.duv", HighScoreFileState::Read, std::string(MaxHighScoreFileBytes, 'x'));
  cut.Read.Cut = true;
  cut.Read.Mode = 0644;
  RecordedEntry unreadable = Read("dhigh.duv", HighScoreFileState::Unreadable, "");
  unreadable.Read.Error = 13;
  // Mode 0 is a known mode without permissions and is written as 0; a mode left unset is written
  // as a dash. The two must not be mixed up when read back.
  unreadable.Read.Mode = 0;
  RecordedEntry directory = Read("dhigh.duv", HighScoreFileState::NotRegular, "");
  directory.Read.Directory = true;
  // The order matters: each clock is written as the difference from the one before, so 8639999
  // followed by 0 gives "clock -8639999". The end has to stay last, because lines after it are
  // refused.
  r.Entries = {
      Valued(Kind::Memory, 655360),
      Valued(Kind::Date, DaysFromCivil(2024, 2, 29)),
      Valued(Kind::Clock, 8639999),
      Valued(Kind::Quiet, 70),
      Valued(Kind::Clock, 0),  // midnight: a step back by a whole day
      Valued(Kind::Time, -12),
      Valued(Kind::Quiet, INT64_MAX),
      Valued(Kind::KeyFound, 0),
      Valued(Kind::Key, 0),
      Valued(Kind::Key, 255),
      Valued(Kind::Shifts, 1),
      Valued(Kind::Insert, 1),
      Valued(Kind::Date, DaysFromCivil(1, 1, 1)),
      Texted(Kind::Resolve, "/home/a b/100%/dhigh.duv"),
      Texted(Kind::Resolve, "-"),
      Texted(Kind::Resolve, ""),
      Read("dhigh.duv", HighScoreFileState::Missing, ""),
      Read("dhigh.duv", HighScoreFileState::Read, "a"),   // base64 with two pads
      Read("dhigh.duv", HighScoreFileState::Read, "ab"),  // and with one
      Read("dhigh.duv", HighScoreFileState::Read, AllBytes()),
      cut,
      unreadable,
      directory,
      Texted(Kind::Lock, "dhigh.duv", 0),
      Texted(Kind::Lock, "dhigh.duv", 11),
      Save("", std::nullopt),
      Save(AllBytes(), SaveFailure{SaveStep::Renaming, "/home/a b/dhigh.duv", 28, true}),
      Save("x", SaveFailure{SaveStep::Replacing, "", NotRegularError, false}),
      Ending(Call::Replace, 1),
  };
  return r;
}

void ExpectSameRecording(const Recording& read, const Recording& written) {
  EXPECT_TRUE(SameHeader(read.Header, written.Header));
  // A different count leaves this helper at once, so the loop never indexes past the entries read.
  // The assertion needs the function to return void.
  ASSERT_EQ(read.Entries.size(), written.Entries.size());
  for (size_t i = 0; i < written.Entries.size(); ++i)
    EXPECT_TRUE(SameEntry(read.Entries[i], written.Entries[i]))
        << "entry " << i << ": " << Quoted(EntryText(written.Entries[i], 0)) << " reads back as "
        << Quoted(EntryText(read.Entries[i], 0));
}

TEST(RecordingRoundTrip, EveryKindOfEntryReadsBackAsWritten) {
  const Recording written = EveryKind();
  std::string error;
  const std::optional<Recording> read = ParseRecording(RecordingText(written), error);
  // Stops here when parsing failed, since the optional is dereferenced below.
  ASSERT_TRUE(read) << error;
  ExpectSameRecording(*read, written);
}

TEST(RecordingRoundTrip, TheRunEndsInAnyCallOrBetweenThem) {
  std::vector<std::optional<Call>> ends = {std::nullopt};
  // Counts from 0 up to Call::Replace, so it reaches the calls only as long as they are numbered
  // without gaps and Replace is the last of them.
  for (int c = 0; c <= static_cast<int>(Call::Replace); ++c) ends.push_back(static_cast<Call>(c));
  for (const std::optional<Call>& call : ends) {
    Recording written;
    written.Header = EveryKind().Header;
    // The condition asks whether there is a call, not what its value is, so the call numbered 0
    // also gets status 3.
    written.Entries = {Valued(Kind::Quiet, 3), Ending(call, call ? 3 : 0)};
    std::string error;
    const std::optional<Recording> read = ParseRecording(RecordingText(written), error);
    ASSERT_TRUE(read) << error;
    ExpectSameRecording(*read, written);
  }
}

TEST(RecordingRoundTrip, AHeaderWithAFixedSeedAndNoArguments) {
  Recording written;
  // The counterpart of the header in EveryKind: a tick of 1, vga on, no commit, no arguments and
  // the largest seed that 32 bits hold.
  written.Header = {"duvo 1.0.0", "", "headless", 1, true, 4294967295u, {}};
  written.Entries = {Ending(std::nullopt, 0)};
  std::string error;
  const std::optional<Recording> read = ParseRecording(RecordingText(written), error);
  ASSERT_TRUE(read) << error;
  ExpectSameRecording(*read, written);
}

// The lines themselves, as a recording made by an older build of the same format holds them.
TEST(RecordingLines, FieldsAreEscapedAndClocksAreDifferences) {
  const Recording r = EveryKind();
  const std::string text = RecordingText(r);
  // Every line is sought on its own, so their order is not checked. The text sought need not start
  // a line: "failed renaming ..." is the tail of a save line, whose front holds the length and
  // hash. The line feed at the end makes sure that nothing follows the last field.
  for (const char* line : {"arg two%20words\n",
                           "arg 100%25\n",
                           "arg -\n",
                           "arg %2Dx\n",
                           "arg %09%C3%A4\n",
                           "seed -\n",
                           "clock 8639999\n",
                           "clock -8639999\n",
                           "date 2024-02-29\n",
                           "date 0001-01-01\n",
                           "resolve %2D\n",
                           "resolve /home/a%20b/100%25/dhigh.duv\n",
                           "read dhigh.duv read - 0 0 0 YQ==\n",
                           "read dhigh.duv read - 0 0 0 YWI=\n",
                           "read dhigh.duv unreadable 0 13 0 0 -\n",
                           "read dhigh.duv notregular - 0 1 0 -\n",
                           "lock dhigh.duv 11\n",
                           "save /home/a%20b/dhigh.duv 0 cbf29ce484222325 600 1 ok\n",
                           "failed renaming 28 1 /home/a%20b/dhigh.duv\n",
                           "failed replacing -1 0 -\n",
                           "end save 1\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text.substr(0, 600);
}

// Checks the reader without the writer, so a mistake that both share, and that a round trip would
// hide, shows up here.
TEST(RecordingLines, ARecordingWrittenByHandReads) {
  std::string error;
  const std::optional<Recording> r = ParseRecording(
      "DUVO-REPLAY 1\nbuild duvo%201.0.0\ncommit -\nhost sdl\ntick 0\nvga 0\nseed -\n"
      "arg a%20b%25\nbegin\nclock 100\nquiet 2\nclock 50\ntime -3\n"
      "read p read 644 0 0 1 AAEC/w==\nend poll 3\n",
      error);
  ASSERT_TRUE(r) << error;
  EXPECT_EQ(r->Header.Build, "duvo 1.0.0");
  // A dash is an empty text here and an absent value for the seed below, which is not the same as
  // a seed of 0.
  EXPECT_EQ(r->Header.Commit, "");
  EXPECT_EQ(r->Header.TickMs, 0);
  EXPECT_FALSE(r->Header.Vga);
  EXPECT_FALSE(r->Header.Seed);
  EXPECT_EQ(r->Header.Arguments, std::vector<std::string>{"a b%"});
  ASSERT_EQ(r->Entries.size(), 6u);
  EXPECT_EQ(r->Entries[0].Value, 100);
  EXPECT_EQ(r->Entries[1].Value, 2);
  EXPECT_EQ(r->Entries[2].Value, 150) << "a clock is the one before and the difference";
  EXPECT_EQ(r->Entries[3].Value, -3);
  const HighScoreFileRead& read = r->Entries[4].Read;
  // The length is given because the first byte is zero and would end the string. "AAEC" holds 00
  // 01 02 and "/w==" the single byte ff.
  EXPECT_EQ(read.Bytes, std::string("\x00\x01\x02\xff", 4));
  // The digits in the text are octal, so 644 is 0644 and not the decimal number.
  EXPECT_EQ(read.Mode, mode_t{0644});
  EXPECT_TRUE(read.Cut);
  EXPECT_EQ(r->Entries[5].EndCall, Call::KeyPoll);
  EXPECT_EQ(r->Entries[5].Value, 3);
}

}  // namespace
