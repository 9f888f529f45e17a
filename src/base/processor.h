#pragma once

namespace jxkvsx {

// The instruction sets beyond the build's baseline that the fast kernels may use.
struct ProcessorFeatures {
  bool sse2 = false;
  bool popcnt = false;
  bool avx2 = false;
  // AVX-512 with its byte and word instructions (F and BW).
  bool avx512bw = false;
  // AVX-512's instructions on 256-bit vectors (VL), its ternary logic among them.
  bool avx512vl = false;
};

// What the processor running the program offers; all false on a processor other than x86.
ProcessorFeatures processorFeatures();

}  // namespace jxkvsx
