#include "base/processor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace jxkvsx {
namespace {

// The instruction sets the running system's kernel lists for the first processor, or none; an
// x86 build alone has features to hold to them.
[[maybe_unused]] std::set<std::string> kernelFlags() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  while (std::getline(cpuinfo, line)) {
    if (!line.starts_with("flags")) continue;
    std::istringstream words(line.substr(line.find(':') + 1));
    std::set<std::string> flags;
    for (std::string word; words >> word;) flags.insert(word);
    return flags;
  }
  return {};
}

// Each feature is the processor's own, as the kernel reports it too.
TEST(Processor, FeaturesAreThoseTheKernelReports) {
  const ProcessorFeatures features = processorFeatures();
#if defined(__x86_64__) || defined(__i386__)
  const std::set<std::string> flags = kernelFlags();
  if (flags.empty()) GTEST_SKIP() << "no processor flags in /proc/cpuinfo";
  EXPECT_EQ(features.sse2, flags.contains("sse2"));
  EXPECT_EQ(features.popcnt, flags.contains("popcnt"));
  EXPECT_EQ(features.avx2, flags.contains("avx2"));
  EXPECT_EQ(features.avx512bw, flags.contains("avx512f") && flags.contains("avx512bw"));
#else
  EXPECT_FALSE(features.sse2 || features.popcnt || features.avx2 || features.avx512bw);
#endif
}

}  // namespace
}  // namespace jxkvsx
