// The user's content files and the key lookup: saving the longest custom text, reading a large
// practice list, and finding the key of every character code.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

#include "engine/keytable.h"
#include "tests/support/fake_host.h"
#include "platform/textfile.h"
#include "settings/custom_text.h"
#include "settings/options.h"

using namespace quillow;
namespace fs = std::filesystem;

namespace {

// Prose-like cp1252 text: words of 1 to 12 characters, single spaces, now and then a paragraph end
// (CR LF), a tab, a bar, an accented letter, and a few words too long for a row.
std::string mixedText(std::size_t size) {
  std::mt19937 gen(7);
  std::uniform_int_distribution<int> len(1, 12), letter('a', 'z'), pick(0, 99);
  std::string text;
  text.reserve(size + 80);
  while (text.size() < size) {
    const int p = pick(gen);
    const int n = p == 0 ? 75 : len(gen);
    for (int i = 0; i < n; ++i) text.push_back(static_cast<char>(letter(gen)));
    if (p < 3) text += "\r\n";
    else if (p < 5) text += '\t';
    else if (p < 6) text += " | ";
    else if (p < 8) text += "\xE9 ";
    else text += ' ';
  }
  text.resize(size);
  return text;
}

fs::path benchDir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("quillow-bench-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

void BM_CustomTextRows(benchmark::State& state) {
  const std::string text = mixedText(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(customTextRows(text));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CustomTextRows)->Arg(95000)->Arg(190000)->Unit(benchmark::kMicrosecond);

// Reading a saved custom text back with its paragraph breaks: what opening the options dialog costs
// on top of reading the file. The second text starts many rows with a dash, each a place where a
// paragraph could begin.
void BM_CustomTextFromRows(benchmark::State& state) {
  std::string text = mixedText(static_cast<std::size_t>(state.range(0)));
  if (state.range(1) != 0) {
    for (std::size_t i = 0; i + 1 < text.size(); i += 7) {
      if (text[i] == ' ') text[i + 1] = '-';
    }
  }
  const std::string file = customTextRows(text);
  for (auto _ : state) benchmark::DoNotOptimize(customTextFromRows(file));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}
BENCHMARK(BM_CustomTextFromRows)->Args({190000, 0})->Args({190000, 1})->Unit(benchmark::kMicrosecond);

// The whole save, the atomic replace of the file (with its flush to disk) included.
void BM_SaveMyText(benchmark::State& state) {
  const std::string text = mixedText(static_cast<std::size_t>(state.range(0)));
  testing::FakeHost host;
  SessionState session;
  host.setValue("InstallPath", benchDir().string());
  std::ofstream(benchDir() / kCustomTextFile) << "";
  COptions options(host, session);
  for (auto _ : state) {
    if (!options.SaveMyText(text)) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveMyText)->Arg(95000)->Arg(190000)->Unit(benchmark::kMicrosecond);

void BM_ReadLines(benchmark::State& state) {
  const auto bytes = static_cast<std::size_t>(state.range(0));
  const fs::path file = benchDir() / ("list-" + std::to_string(bytes) + ".txt");
  {
    // Rows of 50 characters of prose, each ended by CR LF, as a practice list holds them.
    const std::string prose = mixedText(bytes);
    std::string content;
    content.reserve(bytes + 64);
    for (std::size_t at = 0; content.size() < bytes; at += 50) {
      content.append(prose, at % (bytes - 50), 50);
      content += "\r\n";
    }
    content.resize(bytes);
    std::ofstream(file, std::ios::binary) << content;
  }
  std::size_t lines = 0;
  for (auto _ : state) {
    const auto read = textfile::readLines(file.string());
    lines = read.size();
    benchmark::DoNotOptimize(read.data());
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadLines)->Arg(1 << 20)->Arg(2 << 20)->Unit(benchmark::kMicrosecond);

class Label final : public KeyLabel {
 public:
  explicit Label(std::string tag) : tag_(std::move(tag)) {}
  const std::string& tag() const override { return tag_; }
  const std::string& caption() const override { return tag_; }
  double left() const override { return 0; }
  double top() const override { return 0; }
  double width() const override { return 0; }
  OleColor foreColor() const override { return 0; }
  OleColor backColor() const override { return 0; }
  void setForeColor(OleColor) override {}
  void setBackColor(OleColor) override {}

 private:
  std::string tag_;
};

void BM_FindKeyIndexAllCodes(benchmark::State& state) {
  std::vector<std::unique_ptr<Label>> labels;
  KeyTable table;
  LetterKeyMap letters{};
  buildKeyTable(table, letters, [&](std::string_view name) -> KeyLabel* {
    for (const auto& e : kKeyTableEntries) {
      if (name == e.label) return labels.emplace_back(std::make_unique<Label>(e.tag)).get();
    }
    return nullptr;
  });
  for (auto _ : state) {
    int sum = 0;
    for (int code = 0; code < 256; ++code) sum += findKeyIndex(table, letters, code);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_FindKeyIndexAllCodes);

}  // namespace

// Removes the scratch folder when the program ends.
static const struct Cleanup {
  ~Cleanup() {
    std::error_code ec;
    fs::remove_all(fs::temp_directory_path() / ("quillow-bench-" + std::to_string(::getpid())), ec);
  }
} cleanup;
