# shellcheck shell=bash disable=SC2034  # the variables are for the scripts that source this
# The clang tools every script uses, all of one version: the sanitizer and fuzz builds, source
# coverage, clang-tidy and the format check. Sourced (bash) by those scripts from the root of the
# checkout. Debian's packages carry the version in their names: clang-format-14 and
# clang-tidy-14 are both the tool and its package, llvm-14 holds llvm-cov-14 and
# llvm-profdata-14.
clang_version=14
clang_c=clang-$clang_version
clang_cxx=clang++-$clang_version
clang_format=clang-format-$clang_version
clang_tidy=clang-tidy-$clang_version
llvm_package=llvm-$clang_version
llvm_profdata=llvm-profdata-$clang_version
llvm_cov=llvm-cov-$clang_version
# The compilers with their sanitizer and fuzzer runtimes.
clang_packages=("clang-$clang_version" "libclang-rt-$clang_version-dev")
