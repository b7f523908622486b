// The files shipped beside the add-in: practice lists, click sounds and the guide.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/textfile.h"

namespace {

std::string dataPath(std::string_view name) {
  return std::string(QUILLOW_DATA_DIR) + "/" + std::string(name);
}

// Test names follow the file: "data/ListFile.<test>/list11".
std::string stemOf(std::string file) { return file.substr(0, file.find('.')); }

std::string readData(std::string_view name) {
  std::string content;
  EXPECT_TRUE(quillow::textfile::readAll(dataPath(name), content)) << name << " cannot be read";
  return content;
}

// ---------------------------------------------------------------------------------------------
// Practice lists

struct ListCase {
  const char* file;
  int minLines;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.file; }

class ListFile : public ::testing::TestWithParam<ListCase> {};

// Every line ends in CR LF: a lone LF would glue two lines together for the reader, a lone CR
// would split one; the practice line shows at most 60 printable ASCII characters, and the
// reader trims blanks that would otherwise be silently missing from what the user must type.
TEST_P(ListFile, HoldsEnoughShortPrintableLinesEndingInCrLf) {
  const ListCase c = GetParam();
  const std::string text = readData(c.file);
  ASSERT_FALSE(text.empty()) << c.file;

  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << c.file << ": lone CR at byte " << i;
    } else if (text[i] == '\n') {
      ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << c.file << ": lone LF at byte " << i;
    }
  }
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << c.file << ": last line has no CR LF";

  int nonEmpty = 0;
  const std::vector<std::string> lines = quillow::textfile::splitLines(text);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    SCOPED_TRACE(std::string(c.file) + " line " + std::to_string(n + 1) + ": \"" + line + "\"");
    if (line.empty()) continue;
    ++nonEmpty;
    EXPECT_LE(line.size(), 60u);
    EXPECT_NE(line.front(), ' ');
    EXPECT_NE(line.back(), ' ');
    for (unsigned char ch : line) {
      EXPECT_TRUE(ch >= 32 && ch <= 126) << "byte " << int(ch);
    }
  }
  EXPECT_GE(nonEmpty, c.minLines) << c.file;
}

INSTANTIATE_TEST_SUITE_P(
    data, ListFile,
    ::testing::Values(ListCase{"list11.txt", 40}, ListCase{"list12.txt", 40}, ListCase{"list13.txt", 40},
                      ListCase{"list14.txt", 40}, ListCase{"list15.txt", 40}, ListCase{"list16.txt", 40},
                      ListCase{"list17.txt", 40}, ListCase{"list18.txt", 40}, ListCase{"list19.txt", 40},
                      ListCase{"list20.txt", 40}, ListCase{"list21.txt", 40},
                      // The starter custom keys are practised as text too.
                      ListCase{"list23.txt", 1}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return stemOf(info.param.file); });

std::string fileName(const ::testing::TestParamInfo<const char*>& info) { return stemOf(info.param); }

class CustomFile : public ::testing::TestWithParam<const char*> {};

// The add-in saves into the custom text and custom keys files but never creates them.
TEST_P(CustomFile, ShipsWithTheAddIn) { EXPECT_TRUE(quillow::textfile::exists(dataPath(GetParam()))); }

INSTANTIATE_TEST_SUITE_P(data, CustomFile, ::testing::Values("list22.txt", "list23.txt"), fileName);

// ---------------------------------------------------------------------------------------------
// Click sounds

struct WavInfo {
  bool riff = false;
  bool sizeMatches = false;
  bool haveFmt = false;
  bool haveData = false;
  std::uint16_t format = 0;
  std::uint16_t channels = 0;
  std::uint32_t sampleRate = 0;
  std::uint16_t bitsPerSample = 0;
  std::uint32_t dataBytes = 0;
};

std::uint32_t le(const std::string& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

// Walks the RIFF chunks; chunks are padded to an even size.
WavInfo parseWav(const std::string& b) {
  WavInfo w;
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return w;
  w.riff = true;
  w.sizeMatches = le(b, 4, 4) + 8 == b.size();
  std::size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::string id = b.substr(at, 4);
    const std::uint32_t size = le(b, at + 4, 4);
    const std::size_t body = at + 8;
    if (body + size > b.size()) break;
    if (id == "fmt " && size >= 16) {
      w.haveFmt = true;
      w.format = static_cast<std::uint16_t>(le(b, body, 2));
      w.channels = static_cast<std::uint16_t>(le(b, body + 2, 2));
      w.sampleRate = le(b, body + 4, 4);
      w.bitsPerSample = static_cast<std::uint16_t>(le(b, body + 14, 2));
    } else if (id == "data") {
      w.haveData = true;
      w.dataBytes = size;
    }
    at = body + size + (size & 1u);
  }
  return w;
}

class ClickSound : public ::testing::TestWithParam<const char*> {};

// Played on every keystroke, so it must be plain 16-bit PCM and end well before the next one.
TEST_P(ClickSound, IsShortSixteenBitPcm) {
  const WavInfo w = parseWav(readData(GetParam()));
  ASSERT_TRUE(w.riff) << "not a RIFF/WAVE file";
  EXPECT_TRUE(w.sizeMatches) << "RIFF size does not match the file";
  ASSERT_TRUE(w.haveFmt) << "no fmt chunk";
  ASSERT_TRUE(w.haveData) << "no data chunk";
  EXPECT_EQ(w.format, 1) << "not PCM";
  EXPECT_EQ(w.bitsPerSample, 16);
  ASSERT_GT(w.channels, 0);
  ASSERT_GT(w.sampleRate, 0u);
  const double seconds = double(w.dataBytes) / (w.channels * 2.0 * w.sampleRate);
  EXPECT_GT(seconds, 0.0) << "silent: no samples";
  EXPECT_LT(seconds, 0.080);
}

INSTANTIATE_TEST_SUITE_P(data, ClickSound, ::testing::Values("keyclick.wav", "missedclick.wav"), fileName);

// ---------------------------------------------------------------------------------------------
// Guide

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Words of the visible body text: anything before <body> ignored, tags replaced by blanks, and
// only tokens with a letter or digit counted (a lone entity such as &ndash; is no word).
int bodyWords(const std::string& html) {
  const std::size_t body = lower(html).find("<body");
  std::string text;
  bool inTag = false;
  for (std::size_t i = body == std::string::npos ? 0 : body; i < html.size(); ++i) {
    const char c = html[i];
    if (c == '<') inTag = true;
    text += inTag ? ' ' : c;
    if (c == '>') inTag = false;
  }
  int words = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    const std::size_t from = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    const std::string token = text.substr(from, i - from);
    if (!token.empty() && token.front() == '&' && token.back() == ';') continue;
    for (char c : token) {
      if (std::isalnum(static_cast<unsigned char>(c))) {
        ++words;
        break;
      }
    }
  }
  return words;
}

class Guide : public ::testing::TestWithParam<const char*> {};

TEST_P(Guide, IsAnHtmlDocumentWithTableAndEnoughText) {
  const std::string html = readData(GetParam());
  const std::size_t first = html.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  ASSERT_NE(first, std::string::npos) << "empty guide";
  const std::string head = lower(html.substr(first, 14));
  EXPECT_TRUE(head.rfind("<!doctype html", 0) == 0 || head.rfind("<html", 0) == 0) << head;
  EXPECT_NE(lower(html).find("<table"), std::string::npos);
  EXPECT_NE(lower(html).find("</html>"), std::string::npos) << "document is cut short";
  EXPECT_GE(bodyWords(html), 1500);
}

// The guide's finger tables must name every hint the drills show, as a cell of its own.
TEST_P(Guide, FingerTablesNameEveryHintOfThePracticeKeyboard) {
  const std::string html = readData(GetParam());
  const char* hints[] = {
      "Left hand &raquo; pinky finger",
      "Left hand &raquo; ring finger",
      "Left hand &raquo; middle finger",
      "Left hand &raquo; index finger",
      "Right hand &raquo; index finger",
      "Right hand &raquo; middle finger",
      "Right hand &raquo; ring finger",
      "Right hand &raquo; pinky finger",
      "Right hand &raquo; thumb",
      "Right hand &raquo; middle finger &amp; Left hand &raquo; pinky finger",
      "Right hand &raquo; ring finger &amp; Left hand &raquo; pinky finger",
      "Right hand &raquo; pinky finger &amp; Left hand &raquo; pinky finger",
      "Left hand &raquo; pinky finger &amp; Right hand &raquo; pinky finger",
      "Left hand &raquo; ring finger &amp; Right hand &raquo; pinky finger",
      "Left hand &raquo; middle finger &amp; Right hand &raquo; pinky finger",
      "Left hand &raquo; index finger &amp; Right hand &raquo; pinky finger",
      "Right hand &raquo; index finger &amp; Left hand &raquo; pinky finger",
  };
  for (const char* hint : hints) {
    EXPECT_NE(html.find(std::string("<td>") + hint + "</td>"), std::string::npos) << hint;
  }
}

INSTANTIATE_TEST_SUITE_P(data, Guide, ::testing::Values("qlguide.doc"), fileName);

}  // namespace
