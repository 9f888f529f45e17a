/*
 * Sends bytes through real pipes to check what the sink does to line ends and which error it
 * keeps. In the two tests of line ends the pipe starts in the mode opposite to the one wanted, so
 * a sink that left the mode alone would fail.
 */
#include "host/fd_sink_windows.h"

#include <fcntl.h>
#include <io.h>

#include <gtest/gtest.h>

#include <string>

namespace jxkvsx {
namespace {

TEST(FdSink, WritesTheBytesAsTheyAreEvenToATextModeDescriptor) {
  int fds[2];
  ASSERT_EQ(_pipe(fds, 1 << 16, _O_TEXT), 0);
  FdSink sink(fds[1]);
  sink.write("line\nend\r\n");
  sink.write("");
  EXPECT_EQ(sink.error(), 0);
  _close(fds[1]);
  // A read in text mode would turn CR LF into LF and hide an added CR.
  _setmode(fds[0], _O_BINARY);
  std::string received(64, '\0');
  const int got = _read(fds[0], received.data(), static_cast<unsigned>(received.size()));
  _close(fds[0]);
  ASSERT_GE(got, 0);
  received.resize(static_cast<std::size_t>(got));
  EXPECT_EQ(received, "line\nend\r\n");
}

TEST(FdSink, TextLineEndsGetACrBeforeEveryLf) {
  int fds[2];
  ASSERT_EQ(_pipe(fds, 1 << 16, _O_BINARY), 0);
  FdSink sink(fds[1], LineEnds::text);
  sink.write("jxkvsx-view: a message\n");
  _close(fds[1]);
  std::string received(64, '\0');
  const int got = _read(fds[0], received.data(), static_cast<unsigned>(received.size()));
  _close(fds[0]);
  ASSERT_GE(got, 0);
  received.resize(static_cast<std::size_t>(got));
  EXPECT_EQ(received, "jxkvsx-view: a message\r\n");
}

TEST(FdSink, KeepsTheFirstErrorOfAClosedPipe) {
  int fds[2];
  ASSERT_EQ(_pipe(fds, 4096, _O_BINARY), 0);
  _close(fds[0]);
  FdSink broken(fds[1]);
  // The direct call finds out which error a closed pipe gives here.
  const int error = writeAll(fds[1], "nobody reads this");
  EXPECT_NE(error, 0);
  broken.write("nobody reads this");
  broken.write(std::string(100'000, 'x'));
  EXPECT_EQ(broken.error(), error);
  _close(fds[1]);
}

}  // namespace
}  // namespace jxkvsx
