// Feeds arbitrary bytes to the BMP loader through a file, then saves what was loaded
// and loads it again: the second load must give the same picture.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "picture/u256bmp.h"

namespace {

// A temporary folder for the run, removed when the process ends normally.
struct TWorkDir {
  TWorkDir() : path((std::filesystem::temp_directory_path() / "mirelu-fuzz-XXXXXX").string()) {
    if (mkdtemp(path.data()) == nullptr) std::abort();
  }
  ~TWorkDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

const std::string& WorkDir() {
  static const TWorkDir dir;
  return dir.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string in = WorkDir() + "/in.bmp", out = WorkDir() + "/out.bmp";
  FILE* f = std::fopen(in.c_str(), "wb");
  if (f == nullptr || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();

  auto bmp = std::make_unique<T256BmpObject>(in);
  if (!bmp->Loaded || !bmp->SaveToFile(out)) return 0;
  auto again = std::make_unique<T256BmpObject>(out);
  if (!again->Loaded || again->NumColors != bmp->NumColors || again->Pixels != bmp->Pixels ||
      again->Colors != bmp->Colors)
    std::abort();
  return 0;
}
