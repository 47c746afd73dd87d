// The picture's hot paths against their floors, measured in the same run:
//   load + compaction  vs  reading the file into memory + one table-lookup pass;
//   Synthesis          vs  one table-lookup pass dst[i] = table[src[i]];
//   SaveToFile         vs  writing 129078 bytes to a temporary file renamed over the target.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "picture/u256bmp.h"
#include "tests/common/TestBmp.h"

namespace {

// A folder for the run's files, removed at exit.
class TBenchDir {
 public:
  TBenchDir() : path_((std::filesystem::temp_directory_path() / "mirelu-bench-XXXXXX").string()) {
    if (mkdtemp(path_.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  }
  ~TBenchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

const TBenchDir& Dir() {
  static const TBenchDir dir;
  return dir;
}

// Random pixels over 250 of the 256 palette indices, so that the compaction has to
// renumber every pixel.
std::vector<uint8_t> RandomPixels(uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> pixels(kPixelCount);
  for (auto& p : pixels) p = static_cast<uint8_t>(6 + rng() % 250);
  return pixels;
}

const std::string& PictureFile() {
  static const std::string path = [] {
    testbmp::Fields fields = testbmp::Cycling({0});
    fields.pixels = RandomPixels(1);
    std::string name = Dir() / "picture.bmp";
    if (!testbmp::WriteFile(name, testbmp::Build(fields))) throw std::runtime_error("cannot write " + name);
    return name;
  }();
  return path;
}

std::array<uint8_t, 256> ShuffledTable() {
  std::array<uint8_t, 256> table;
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i * 167 + 13);
  return table;
}

void BM_Load(benchmark::State& state) {
  const std::string& path = PictureFile();
  for (auto _ : state) {
    auto bmp = std::make_unique<T256BmpObject>(path);
    if (!bmp->Loaded) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(bmp->Pixels.data());
  }
}
BENCHMARK(BM_Load);

void BM_LoadFloor(benchmark::State& state) {
  const std::string& path = PictureFile();
  const auto table = ShuffledTable();
  std::vector<uint8_t> file(kBmpFileSize);
  std::vector<uint8_t> pixels(kPixelCount);
  for (auto _ : state) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || read(fd, file.data(), file.size()) != static_cast<ssize_t>(file.size())) state.SkipWithError("read failed");
    close(fd);
    const uint8_t* src = file.data() + kPixelDataOffset;
    for (int i = 0; i < kPixelCount; ++i) pixels[i] = table[src[i]];
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LoadFloor);

void BM_Synthesis(benchmark::State& state) {
  auto composite = std::make_unique<T256BmpObject>("");
  auto layer = std::make_unique<T256BmpObject>("");
  const std::vector<uint8_t> pixels = RandomPixels(2);
  std::copy(pixels.begin(), pixels.end(), layer->Pixels.begin());
  for (int n = 0; n < kPaletteEntries; ++n) layer->Colors[n] = static_cast<uint32_t>(n * 0x010101);
  layer->NumColors = 256;
  layer->Transparent = 100;
  layer->ShowMask = 15;
  layer->ColorOffset = 1;
  for (auto _ : state) {
    composite->NumColors = 0;
    if (!composite->Synthesis(*layer)) state.SkipWithError("synthesis refused");
    benchmark::DoNotOptimize(composite->Pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Synthesis);

void BM_SynthesisFloor(benchmark::State& state) {
  const std::vector<uint8_t> src = RandomPixels(2);
  std::vector<uint8_t> dst(kPixelCount);
  const auto table = ShuffledTable();
  for (auto _ : state) {
    for (int i = 0; i < kPixelCount; ++i) dst[i] = table[src[i]];
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SynthesisFloor);

void BM_Save(benchmark::State& state) {
  auto composite = std::make_unique<T256BmpObject>("");
  const std::vector<uint8_t> pixels = RandomPixels(3);
  std::copy(pixels.begin(), pixels.end(), composite->Pixels.begin());
  const std::string target = Dir() / "save.bmp";
  for (auto _ : state)
    if (!composite->SaveToFile(target)) state.SkipWithError("save failed");
}
BENCHMARK(BM_Save);

void BM_SaveFloor(benchmark::State& state) {
  const std::vector<uint8_t> bytes(kBmpFileSize, 0x5A);
  const std::string target = Dir() / "floor.bmp";
  const std::string temp = Dir() / "floor.tmp";
  for (auto _ : state) {
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) state.SkipWithError("write failed");
    if (close(fd) != 0 || rename(temp.c_str(), target.c_str()) != 0) state.SkipWithError("rename failed");
  }
}
BENCHMARK(BM_SaveFloor);

}  // namespace
