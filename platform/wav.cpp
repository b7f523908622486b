/*
 * Decodes RIFF WAVE bytes into interleaved 16-bit samples, and reads sound files for that
 * decoding. decode walks the chunks after the 12-byte header, keeps the last supported fmt chunk
 * and converts the first data chunk after it, sample by sample, through sampleAt. readFile checks
 * the path and size, reads the file whole and passes the bytes to decode.
 */
#include "platform/wav.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace quillow::wav {
namespace {

// The WAVE format tags: integer PCM, IEEE float, and the extensible header that names one of the
// other two in its sub-format.
constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// Far above any feedback sound; it only keeps a mislabelled header from asking for absurd memory.
constexpr std::uint32_t kMaxRate = 384000;

// The bytes go through unsigned char, so a byte above 0x7F is not sign-extended when it is shifted
// into place.
std::uint32_t le32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return std::uint32_t(u[0]) | std::uint32_t(u[1]) << 8 | std::uint32_t(u[2]) << 16 | std::uint32_t(u[3]) << 24;
}
std::uint16_t le16(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return std::uint16_t(u[0] | u[1] << 8);
}

struct Format {
  std::uint16_t tag = 0;
  int channels = 0;
  std::uint32_t rate = 0;
  int bits = 0;
  std::size_t blockAlign = 0;
};

// One sample, scaled to 16 bits.
std::int16_t sampleAt(const char* p, const Format& f) {
  // Float samples are clamped to -1..1 and scaled by 32767, and NaN or infinity gives silence.
  // Example: 0.5 gives lround(16383.5) = 16384.
  if (f.tag == kFormatFloat) {
    float v;
    const std::uint32_t raw = le32(p);
    std::memcpy(&v, &raw, sizeof v);
    if (!std::isfinite(v)) return 0;
    return std::int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
  }
  switch (f.bits) {
    // 8-bit samples are unsigned around 128, so 0x80 gives 0, 0x00 gives -32768 and 0xFF gives
    // 32512. Wider samples keep only their two most significant bytes, which little-endian order
    // puts last.
    case 8: return std::int16_t((int(static_cast<unsigned char>(*p)) - 128) << 8);
    case 16: return std::int16_t(le16(p));
    case 24: return std::int16_t(le16(p + 1));
    default: return std::int16_t(le16(p + 2));  // 32
  }
}

bool supported(const Format& f) {
  // blockAlign must equal channels times bytes per sample, so it is never zero and decode can
  // divide by it.
  if (f.channels < 1 || f.channels > 2 || f.rate == 0 || f.rate > kMaxRate) return false;
  const bool intPcm = f.tag == kFormatPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
  const bool floatPcm = f.tag == kFormatFloat && f.bits == 32;
  return (intPcm || floatPcm) && f.blockAlign == std::size_t(f.channels) * std::size_t(f.bits / 8);
}

}  // namespace

std::optional<Pcm> decode(std::string_view bytes) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") return std::nullopt;
  std::optional<Format> format;
  std::size_t pos = 12;
  // Each chunk header is a 4-byte id and a declared length. A body that runs past the end is
  // clamped to the bytes that are left.
  while (bytes.size() - pos >= 8) {
    const std::string_view id = bytes.substr(pos, 4);
    const std::size_t declared = le32(bytes.data() + pos + 4);
    pos += 8;
    const std::size_t size = std::min(declared, bytes.size() - pos);
    const char* body = bytes.data() + pos;
    if (id == "fmt " && size >= 16) {
      Format f;
      f.tag = le16(body);
      f.channels = le16(body + 2);
      f.rate = le32(body + 4);
      f.blockAlign = le16(body + 12);
      f.bits = le16(body + 14);
      // The extensible header names the real encoding in the first two bytes of its sub-format.
      if (f.tag == kFormatExtensible && size >= 26) f.tag = le16(body + 24);
      if (!supported(f)) return std::nullopt;
      format = f;
    } else if (id == "data") {
      // Example: stereo 16-bit has a blockAlign of 4, so a 10-byte body gives 2 frames and 4
      // samples, and the last 2 bytes are dropped.
      if (!format) return std::nullopt;
      const std::size_t frames = size / format->blockAlign;
      if (frames == 0) return std::nullopt;
      Pcm pcm;
      pcm.rate = int(format->rate);
      pcm.channels = format->channels;
      pcm.samples.reserve(frames * std::size_t(format->channels));
      const std::size_t width = std::size_t(format->bits / 8);
      for (std::size_t i = 0; i < frames * std::size_t(format->channels); ++i) {
        pcm.samples.push_back(sampleAt(body + i * width, *format));
      }
      return pcm;
    }
    if (declared > bytes.size() - pos) break;
    pos += declared + (declared & 1);  // chunks are padded to an even length
  }
  return std::nullopt;
}

std::optional<Pcm> readFile(const std::string& path, std::size_t maxBytes) {
  if (path.empty()) return std::nullopt;
  // O_NONBLOCK lets a FIFO open without waiting for a writer. fstat then turns away anything but a
  // regular file, and the size limit is checked before any memory is reserved.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && std::uint64_t(st.st_size) <= maxBytes;
  if (ok) {
    bytes.resize(std::size_t(st.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // a file that shrank while read is decoded as far as it goes
      got += std::size_t(n);
    }
    bytes.resize(got);
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  return decode(bytes);
}

}  // namespace quillow::wav
