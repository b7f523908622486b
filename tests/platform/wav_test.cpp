/*
 * Builds small RIFF/WAVE files in memory, byte by byte, and checks what wav::decode makes of them
 * and what wav::readFile accepts from disk. The helpers nest: put16 and put32 write little-endian
 * integers, chunk frames a body, fmt builds the format chunk, and riff wraps the chunks in the
 * outer header. A parameterised suite runs each case through decode. Each decodable case expects
 * 8000 Hz and a given list of 16-bit samples, and each refused case expects no value. Two further
 * tests read the shipped click sounds and probe readFile with a pipe, a folder, a missing path and
 * a size bound.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/wav.h"

using namespace quillow;

namespace {

// Low byte first, so 0x1234 becomes 0x34 then 0x12.
void put16(std::string& s, unsigned v) { s += char(v & 0xFF), s += char(v >> 8 & 0xFF); }
// Writes the low half first, which keeps all four bytes in little-endian order.
void put32(std::string& s, std::uint32_t v) { put16(s, v & 0xFFFF), put16(s, v >> 16); }

// The size field counts only the body. An odd body gets one pad byte after it, so "abc" takes 4 +
// 4 + 3 + 1 = 12 bytes.
std::string chunk(const char* id, const std::string& body) {
  std::string s(id, 4);
  put32(s, std::uint32_t(body.size()));
  s += body;
  if (body.size() % 2 != 0) s += '\0';
  return s;
}

// The byte rate is rate * channels * bits / 8 and the block size is channels * bits / 8; mono
// 16-bit at 8000 Hz gives 16000 and 2. In the extensible form the tag field holds 0xFFFE, and the
// real tag goes after a 22-byte extension size, the valid bits and a zero channel mask, followed
// by 14 zero bytes.
std::string fmt(unsigned tag, unsigned channels, std::uint32_t rate, unsigned bits, bool extensible = false) {
  std::string body;
  put16(body, extensible ? 0xFFFE : tag);
  put16(body, channels);
  put32(body, rate);
  put32(body, rate * channels * bits / 8);
  put16(body, channels * bits / 8);
  put16(body, bits);
  if (extensible) {
    put16(body, 22);
    put16(body, bits);
    put32(body, 0);
    put16(body, tag);
    body += std::string(14, '\0');
  }
  return chunk("fmt ", body);
}

// The RIFF size covers "WAVE" as well as the chunks, hence the + 4.
std::string riff(const std::string& chunks) {
  std::string s = "RIFF";
  put32(s, std::uint32_t(chunks.size() + 4));
  return s + "WAVE" + chunks;
}

std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += char(v);
  return s;
}

// A case with channels 0 expects decode to return no value, and its samples are ignored.
struct DecodeCase {
  const char* name;
  std::string file;
  int channels;  // 0: not decodable
  std::vector<std::int16_t> samples;
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, DecodesWhatItSupportsAndRefusesTheRest) {
  const DecodeCase& c = GetParam();
  const std::optional<wav::Pcm> pcm = wav::decode(c.file);
  if (c.channels == 0) {
    EXPECT_FALSE(pcm.has_value());
    return;
  }
  ASSERT_TRUE(pcm.has_value());
  EXPECT_EQ(pcm->rate, 8000);
  EXPECT_EQ(pcm->channels, c.channels);
  EXPECT_EQ(pcm->samples, c.samples);
}

// Three 16-bit little-endian samples, 1, 32767 and -32768, shared by several cases.
const std::string kData16 = chunk("data", bytes({0x01, 0x00, 0xFF, 0x7F, 0x00, 0x80}));

// The 8-bit case shows unsigned samples centred on 0x80 and scaled by 256: 0x80 gives 0 and 0xFF
// gives 127 << 8. The 24-bit case keeps the top two bytes, so 00 34 12 gives 0x1234. Dropping the
// last data byte leaves 5 bytes, which is two whole frames.
INSTANTIATE_TEST_SUITE_P(
    Wave, DecodeTest,
    ::testing::Values(
        DecodeCase{"Pcm16Mono", riff(fmt(1, 1, 8000, 16) + kData16), 1, {1, 32767, -32768}},
        DecodeCase{"Pcm8Stereo", riff(fmt(1, 2, 8000, 8) + chunk("data", bytes({0x80, 0xFF, 0x00, 0x81}))), 2,
                   {0, 127 << 8, -128 << 8, 1 << 8}},
        DecodeCase{"Pcm24", riff(fmt(1, 1, 8000, 24) + chunk("data", bytes({0x00, 0x34, 0x12}))), 1, {0x1234}},
        DecodeCase{"Float32", riff(fmt(3, 1, 8000, 32) + chunk("data", bytes({0, 0, 0x80, 0x3F, 0, 0, 0, 0xBF}))), 1,
                   {32767, -16384}},
        DecodeCase{"Extensible", riff(fmt(1, 1, 8000, 16, true) + kData16), 1, {1, 32767, -32768}},
        // Unknown chunks are skipped, an odd one with its pad byte.
        DecodeCase{"OddChunkBeforeData", riff(fmt(1, 1, 8000, 16) + chunk("LIST", "abc") + kData16), 1,
                   {1, 32767, -32768}},
        // A file cut off in the middle of its data keeps the whole frames that arrived.
        DecodeCase{"TruncatedData", riff(fmt(1, 1, 8000, 16) + kData16.substr(0, kData16.size() - 1)), 1,
                   {1, 32767}},
        DecodeCase{"NotRiff", "RIFX" + riff(fmt(1, 1, 8000, 16) + kData16).substr(4), 0, {}},
        DecodeCase{"DataBeforeFormat", riff(kData16 + fmt(1, 1, 8000, 16)), 0, {}},
        DecodeCase{"Adpcm", riff(fmt(2, 1, 8000, 4) + kData16), 0, {}},
        DecodeCase{"SixChannels", riff(fmt(1, 6, 8000, 16) + kData16), 0, {}},
        DecodeCase{"NoSamples", riff(fmt(1, 1, 8000, 16) + chunk("data", "")), 0, {}},
        DecodeCase{"Empty", "", 0, {}}),
    [](const auto& info) { return info.param.name; });

TEST(Wav, ShippedClicksDecode) {
  const std::optional<wav::Pcm> hit = wav::readFile(QUILLOW_DATA_DIR "/keyclick.wav");
  const std::optional<wav::Pcm> miss = wav::readFile(QUILLOW_DATA_DIR "/missedclick.wav");
  ASSERT_TRUE(hit && miss);
  EXPECT_EQ(hit->rate, 44100);
  EXPECT_EQ(hit->frames(), 1764u);  // 40 ms
  EXPECT_EQ(miss->frames(), 2425u);  // 55 ms
}

// The process id in the folder name keeps concurrent runs of the test apart.
TEST(Wav, ReadsOnlyRegularFilesOfBoundedSize) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("quillow-wav-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string pipe = (dir / "pipe.wav").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // A named pipe with no writer would block an ordinary open; here it is refused at once.
  EXPECT_FALSE(wav::readFile(pipe).has_value());
  // A folder and a path that does not exist are both refused.
  EXPECT_FALSE(wav::readFile(dir.string()).has_value());
  EXPECT_FALSE(wav::readFile((dir / "missing.wav").string()).has_value());
  const std::string small = (dir / "small.wav").string();
  std::ofstream(small, std::ios::binary) << riff(fmt(1, 1, 8000, 16) + kData16);
  EXPECT_TRUE(wav::readFile(small).has_value());
  // The second argument bounds the size. The file written above is 50 bytes (12 + 24 + 14), well
  // over 10, so it is refused.
  EXPECT_FALSE(wav::readFile(small, 10).has_value());
  std::filesystem::remove_all(dir);
}

}  // namespace
