/*
 * Runs HostInputFile against real files, a directory and a FIFO made in a temporary directory. It
 * checks which bytes arrive, which kind is reported, when seeking is refused and which errno value
 * remains after a failure.
 */
#include "host/input_file_posix.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "testing/process.h"

namespace jxkvsx {
namespace {

// Three bytes at a time, so that longer texts need several reads. A failed read is negative and
// stops the loop just as the end does.
std::string readAll(HostInputFile& file) {
  std::string text;
  char buffer[3];
  for (std::int64_t got; (got = file.read(buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

TEST(HostInputFile, ARegularFileIsReadAndReadAgainFromAnyOffset) {
  testing::TemporaryDirectory dir;
  const std::string path = (dir.path() / "REPORT.BBS").string();
  // The stream is a temporary, so the text is flushed and the file closed before the next
  // statement opens it.
  std::ofstream(path, std::ios::binary) << "one\r\ntwo\r\n";
  HostInputFile file(path);
  ASSERT_TRUE(file.opened());
  EXPECT_EQ(file.status().kind, FileKind::regular);
  EXPECT_EQ(readAll(file), "one\r\ntwo\r\n");
  // "one\r\n" is five bytes long, so offset 5 is the start of "two".
  EXPECT_EQ(file.seekTo(5), HostError::none);
  EXPECT_EQ(readAll(file), "two\r\n");
  EXPECT_EQ(file.error(), 0);
}

TEST(HostInputFile, FailuresKeepTheHostsErrorNumber) {
  testing::TemporaryDirectory dir;
  HostInputFile missing((dir.path() / "NOSUCH.BBS").string());
  EXPECT_FALSE(missing.opened());
  EXPECT_EQ(missing.error(), ENOENT);
  // A directory opens, and its first read fails.
  HostInputFile directory(dir.path().string());
  ASSERT_TRUE(directory.opened());
  char byte = 0;
  EXPECT_EQ(directory.read(&byte, 1), failedWith(HostError::other));
  EXPECT_EQ(directory.error(), EISDIR);
  EXPECT_EQ(directory.seekTo(0), HostError::other);
}

TEST(HostInputFile, AFifoWaitsForItsWriterAndCannotGoBack) {
  testing::TemporaryDirectory dir;
  const std::string path = (dir.path() / "fifo").string();
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  std::thread writer([&] {
    // Late, so that opening and reading have to wait for it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::ofstream(path, std::ios::binary) << "late bytes";
  });
  // Opening a FIFO for reading blocks until the writer thread opens its end.
  HostInputFile fifo(path);
  ASSERT_TRUE(fifo.opened());
  EXPECT_EQ(fifo.status().kind, FileKind::fifo);
  // readAll returns once the writer has closed its end and the bytes are used up.
  EXPECT_EQ(readAll(fifo), "late bytes");
  EXPECT_EQ(fifo.seekTo(0), HostError::other);
  writer.join();
}

}  // namespace
}  // namespace jxkvsx
