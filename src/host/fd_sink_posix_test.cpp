#include "host/fd_sink_posix.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>

namespace jxkvsx {
namespace {

TEST(FdSink, WritesEveryByteThroughShortWrites) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // A full non-blocking pipe makes the writes short and then refused until the reader catches up.
  ASSERT_EQ(fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK), 0);
  std::string sent;
  for (int i = 0; i < 300'000; ++i) sent.push_back(static_cast<char>(i * 7 % 251));
  std::string received;
  std::thread reader([&] {
    char buffer[4096];
    for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;)
      received.append(buffer, got);
  });
  FdSink sink(fds[1]);
  sink.write(sent);
  sink.write("");
  sink.write("end");
  close(fds[1]);
  reader.join();
  close(fds[0]);
  EXPECT_EQ(received.size(), sent.size() + 3);
  EXPECT_TRUE(received == sent + "end");
  EXPECT_EQ(sink.error(), 0);
}

TEST(FdSink, DropsBytesWhenTheReaderIsGoneOrTheDescriptorIsBad) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous {};
  ASSERT_EQ(sigaction(SIGPIPE, &ignore, &previous), 0);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  FdSink broken(fds[1]);
  EXPECT_EQ(writeAll(fds[1], "nobody reads this"), EPIPE);
  broken.write("nobody reads this");
  broken.write(std::string(100'000, 'x'));
  EXPECT_EQ(broken.error(), EPIPE);
  close(fds[1]);
  sigaction(SIGPIPE, &previous, nullptr);

  // A sink that retried these errors would hang here; the first error is the one kept.
  FdSink bad(-1);
  bad.write("nowhere");
  EXPECT_EQ(bad.error(), EBADF);
  bad.write("");
  EXPECT_EQ(bad.error(), EBADF);
}

}  // namespace
}  // namespace jxkvsx
