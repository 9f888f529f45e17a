/*
 * Fills the feature flags by asking the compiler's CPU builtins at run time.
 */
#include "base/processor.h"

namespace jxkvsx {

ProcessorFeatures processorFeatures() {
  ProcessorFeatures features;
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  features.sse2 = __builtin_cpu_supports("sse2") != 0;
  features.popcnt = __builtin_cpu_supports("popcnt") != 0;
  features.avx2 = __builtin_cpu_supports("avx2") != 0;
  // BW builds on the foundation set, so both must be present; VL below in turn needs this result.
  features.avx512bw =
      __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0;
  features.avx512vl = features.avx512bw && __builtin_cpu_supports("avx512vl") != 0;
#endif
  return features;
}

}  // namespace jxkvsx
