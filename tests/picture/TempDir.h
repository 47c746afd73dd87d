#pragma once
// A fresh folder under the system's temporary folder, removed with its contents.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "picture/u256bmp.h"
#include "tests/common/TestBmp.h"

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "mirelu-test-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Names in the folder, sorted.
  std::vector<std::string> List() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
};

// Writes fields as a file in dir and loads it into a new record.
inline std::unique_ptr<T256BmpObject> LoadSpec(const TempDir& dir, const testbmp::Fields& fields,
                                                const std::string& name = "p.bmp") {
  EXPECT_TRUE(testbmp::WriteFile(dir / name, testbmp::Build(fields)));
  return std::make_unique<T256BmpObject>(dir / name);
}
