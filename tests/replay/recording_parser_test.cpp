// The text of a recording read as it comes: in pieces of any size it reads as it does whole; every
// line, field and count has a bound, past which it is refused in one line that names where; a text
// cut short after its header gives its entries up to the cut and says where it stops.
#include "replay/recording_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/recordings.h"

namespace {

// Eight lines: the first entry is line 9.
const std::string Header =
    "DUVO-REPLAY 1\nbuild duvo%201.0.0\ncommit abc\nhost headless\ntick 1\nvga 1\nseed 1\nbegin\n";
const std::string Entries = "memory 655360\nclock 100\nquiet 20\nfound\nkey 13\ntime 5\n";

struct Reading {
  std::vector<RecordedEntry> Entries;
  bool Begun = false;
  bool Ended = false;
  bool Cut = false;
  std::string Error;
  size_t WholeLines = 0;
  size_t MostBuffered = 0;  // the most text fed and not yet taken as lines, in bytes
};

// The text fed in pieces of piece bytes, each as soon as the parser asks for more.
Reading Parse(const std::string& text, size_t piece, uint64_t mostEntries = MaxRecordingEntries) {
  RecordingParser parser(mostEntries);
  Reading r;
  RecordedEntry entry;
  size_t fed = 0;
  for (;;) {
    const RecordingParser::Step step = parser.Next(entry);
    if (step == RecordingParser::Step::Over) break;
    if (step == RecordingParser::Step::Begin) r.Begun = true;
    if (step == RecordingParser::Step::Entry) r.Entries.push_back(entry);
    if (step != RecordingParser::Step::More) continue;
    const size_t n = std::min(piece, text.size() - fed);
    parser.Feed(std::string_view(text).substr(fed, n));
    fed += n;
    if (fed == text.size()) parser.Finish();
  }
  r.Ended = parser.Ended();
  r.Cut = parser.Cut();
  r.Error = parser.Error();
  r.WholeLines = parser.WholeLines();
  return r;
}

TEST(RecordingParser, ReadsInPiecesOfAnySizeAsItReadsWhole) {
  const std::string text = "DUVO-REPLAY 1\nbuild duvo\narg /h\narg two%20words\nbegin\n" + Entries +
                           "read dhigh.duv read 644 0 0 0 YWI=\nend poll 3\n";
  std::string error;
  const std::optional<Recording> whole = ParseRecording(text, error);
  ASSERT_TRUE(whole) << error;
  for (size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{64}, text.size()}) {
    const Reading r = Parse(text, piece);
    EXPECT_TRUE(r.Begun && r.Ended) << piece << ": " << r.Error;
    ASSERT_EQ(r.Entries.size(), whole->Entries.size()) << piece;
    for (size_t i = 0; i < r.Entries.size(); ++i)
      EXPECT_TRUE(SameEntry(r.Entries[i], whole->Entries[i]))
          << "piece " << piece << ", entry " << i;
  }
}

struct CutCase {
  std::string Name;
  std::string Text;
  bool Cut;           // the entries up to the cut are given; otherwise the text is refused
  size_t Entries;     // given before it stops
  size_t WholeLines;  // read
  std::string Error;
};

void PrintTo(const CutCase& c, std::ostream* os) {
  *os << c.Name;
}

class RecordingCutTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(RecordingCutTest, GivesTheEntriesUpToTheCutAndSaysWhere) {
  const CutCase& c = GetParam();
  for (size_t piece : {size_t{1}, size_t{5}, size_t{4096}}) {
    const Reading r = Parse(c.Text, piece);
    EXPECT_FALSE(r.Ended) << piece;
    EXPECT_EQ(r.Cut, c.Cut) << piece;
    EXPECT_EQ(r.Entries.size(), c.Entries) << piece;
    EXPECT_EQ(r.WholeLines, c.WholeLines) << piece;
    EXPECT_EQ(r.Error, c.Error) << piece;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, RecordingCutTest,
    ::testing::Values(CutCase{"InALine", Header + Entries + "ke", true, 6, 14,
                              "line 15: the last line has no end (the file is cut short)"},
                      CutCase{"AfterALine", Header + Entries, true, 6, 14,
                              "line 14: the recording breaks off before its end"},
                      CutCase{"RightAfterTheHeader", Header, true, 0, 8,
                              "line 8: the recording breaks off before its end"},
                      CutCase{"InTheHeader", "DUVO-REPLAY 1\nbuild duvo\nti", false, 0, 2,
                              "line 3: the last line has no end (the file is cut short)"},
                      CutCase{"AfterTheEnd", Header + "end - 0\nqu", false, 1, 9,
                              "line 10: the last line has no end (the file is cut short)"}),
    CaseName<CutCase>);

struct BoundCase {
  std::string Name;
  std::string Text;
  std::string Error;  // the whole of it
};

void PrintTo(const BoundCase& c, std::ostream* os) {
  *os << c.Name;
}

class RecordingBoundTest : public ::testing::TestWithParam<BoundCase> {};

std::string Arguments(size_t count, size_t bytes) {
  std::string lines;
  for (size_t i = 0; i < count; ++i) lines += "arg " + std::string(bytes, 'a') + "\n";
  return lines;
}

// The line after the header, of n bytes (without its line feed) that fill a field.
std::string LongLine(const std::string& start, size_t n, char fill) {
  return start + std::string(n - start.size(), fill);
}

TEST_P(RecordingBoundTest, IsRefusedInOneLineNamingWhere) {
  const BoundCase& c = GetParam();
  for (size_t piece : {size_t{65536}, size_t{1} << 22}) {
    const Reading r = Parse(c.Text, piece);
    EXPECT_FALSE(r.Ended || r.Cut) << piece;
    EXPECT_EQ(r.Error, c.Error) << piece;
  }
}

const size_t LongestBase64 = (MaxHighScoreFileBytes + 2) / 3 * 4;

INSTANTIATE_TEST_SUITE_P(
    Bounds, RecordingBoundTest,
    ::testing::Values(
        // Refused before the line has come whole, whatever follows it.
        BoundCase{"ALineOfSpaces", Header + std::string(MaxRecordingLineBytes + 1, ' '),
                  "line 9: longer than 1 MiB"},
        BoundCase{"AWholeLineTooLong",
                  Header + LongLine("resolve ", MaxRecordingLineBytes + 1, 'p') + "\nend - 0\n",
                  "line 9: longer than 1 MiB"},
        BoundCase{"TheFirstLine", std::string(MaxRecordingLineBytes + 1, 'D'),
                  "line 1: longer than 1 MiB"},
        BoundCase{"AText",
                  Header + LongLine("resolve ", 8 + MaxRecordingTextBytes + 1, 'p') + "\nend - 0\n",
                  "line 9: a text of more than 128 KiB"},
        BoundCase{"AnEscapedText",
                  Header + "resolve " +
                      [] {
                        std::string escaped;
                        for (size_t i = 0; i <= MaxRecordingTextBytes; ++i) escaped += "%41";
                        return escaped;
                      }() +
                      "\nend - 0\n",
                  "line 9: a text of more than 128 KiB"},
        BoundCase{
            "ABase64Field",
            Header + "read p read - 0 0 1 " + std::string(LongestBase64 + 4, 'A') + "\nend - 0\n",
            "line 9: more bytes than a read gives"},
        BoundCase{"ManyArguments",
                  "DUVO-REPLAY 1\n" + Arguments(MaxRecordingArguments + 1, 1) + "begin\nend - 0\n",
                  "line 4098: more than 4096 arguments"},
        BoundCase{"LongArguments",
                  "DUVO-REPLAY 1\n" + Arguments(8, MaxRecordingTextBytes) + "arg a\nbegin\n",
                  "line 10: arguments of more than 1 MiB together"}),
    CaseName<BoundCase>);

TEST(RecordingParser, TheLargestReadAndTheLongestTextsAreWithinTheBounds) {
  Recording r;
  r.Header.Arguments.assign(MaxRecordingArguments - 1, "a");
  r.Header.Arguments.push_back(std::string(MaxRecordingTextBytes, '\xff'));
  RecordedEntry read{RecordedEntry::Kind::Read};
  read.Text = std::string(MaxRecordingTextBytes, ' ');
  read.Read.State = HighScoreFileState::Read;
  read.Read.Bytes = std::string(MaxHighScoreFileBytes, '\x01');
  RecordedEntry end{RecordedEntry::Kind::End};
  r.Entries = {read, end};
  const std::string text = RecordingText(r);
  EXPECT_GT(text.size(), 2 * MaxRecordingTextBytes);
  const Reading back = Parse(text, 65536);
  EXPECT_TRUE(back.Ended) << back.Error;
  ASSERT_EQ(back.Entries.size(), 2u);
  EXPECT_TRUE(SameEntry(back.Entries[0], read));
}

TEST(RecordingParser, TheEntriesAreBounded) {
  const std::string text = Header + Entries + "end - 0\n";
  EXPECT_TRUE(Parse(text, 16, 7).Ended) << "seven entries within a bound of seven";
  const Reading over = Parse(text, 16, 6);
  EXPECT_FALSE(over.Ended || over.Cut);
  EXPECT_EQ(over.Error, "line 15: more than 6 entries");
  EXPECT_EQ(over.Entries.size(), 6u);
}

// A field quoted in a message is cut, so that a message stays a line to read.
TEST(RecordingParser, AMessageQuotesALongFieldInPart) {
  const Reading r = Parse(Header + "key " + std::string(5000, '9') + "\nend - 0\n", 64);
  EXPECT_EQ(r.Error, "line 9: '" + std::string(40, '9') + "...' is not a whole number");
}

}  // namespace
