/*
 * Runs HostInputFile against files in a directory made for each test. It checks that a UTF-8 name
 * reaches the right file, that line ends arrive unchanged and that a failed open leaves its errno
 * value.
 */
#include "host/input_file_windows.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

namespace jxkvsx {
namespace {

std::string readAll(HostInputFile& file) {
  std::string text;
  char buffer[3];
  for (std::int64_t got; (got = file.read(buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

// u8string yields char8_t units, which do not convert to std::string, so they are copied one by
// one.
std::string utf8Path(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// A directory of its own under the temporary directory, removed at the end.
class InputFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's files.
    dir_ = std::filesystem::temp_directory_path() /
           ("jxkvsx-input-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(InputFiles, ANameInUtf8IsOpenedAndItsBytesReadAsTheyAre) {
  // U+96EA, a character no code page 437 name can hold.
  std::ofstream(dir_ / L"\u96EA.BBS", std::ios::binary) << "one\r\ntwo\n";
  HostInputFile file(utf8Path(dir_ / L"\u96EA.BBS"));
  ASSERT_TRUE(file.opened()) << file.error();
  EXPECT_EQ(file.status().kind, FileKind::regular);
  EXPECT_EQ(readAll(file), "one\r\ntwo\n");
  // Offset 5 is the start of "two" because the CR counts: "one\r\n" is five bytes.
  EXPECT_EQ(file.seekTo(5), HostError::none);
  EXPECT_EQ(readAll(file), "two\n");
}

TEST_F(InputFiles, AMissingFileKeepsTheLibrarysErrorNumber) {
  HostInputFile missing(utf8Path(dir_ / "NOSUCH.BBS"));
  EXPECT_FALSE(missing.opened());
  EXPECT_EQ(missing.error(), ENOENT);
}

}  // namespace
}  // namespace jxkvsx
