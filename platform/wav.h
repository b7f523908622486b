#pragma once
// Sound files for the feedback clicks: RIFF WAVE files decoded once into 16-bit PCM, so that playing
// a click only copies samples that are ready.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillow::wav {

// Interleaved signed 16-bit samples.
struct Pcm {
  int rate = 0;      // frames per second
  int channels = 0;  // 1 or 2
  std::vector<std::int16_t> samples;

  std::size_t frames() const { return channels > 0 ? samples.size() / std::size_t(channels) : 0; }
};

// Decodes a WAVE file held in memory: integer PCM of 8, 16, 24 or 32 bits and 32-bit float, plain
// or in the extensible header, mono or stereo. A data chunk cut short by the end of the file keeps
// its whole frames. Anything else (no RIFF header, another encoding, no samples) gives nothing.
std::optional<Pcm> decode(std::string_view bytes);

// Reads and decodes a sound file. Only a regular file of at most `maxBytes` is read; the file is
// opened without waiting, so that a named pipe or a device of that name never blocks the caller.
std::optional<Pcm> readFile(const std::string& path, std::size_t maxBytes = std::size_t{16} << 20);

}  // namespace quillow::wav
