// The whole-run target built with AddressSanitizer: the same checks on the same inputs as
// whole_run, which runs without it for speed (fuzz/targets).
#include "whole_run_fuzz.cpp"
