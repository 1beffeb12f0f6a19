#!/bin/sh
# Makes sure the cross toolchains and test tools are on this machine.
# As root it installs what is missing; otherwise it names the one command to run.
set -eu

pkgs=""
need() { command -v "$1" >/dev/null 2>&1 || pkgs="$pkgs $2"; }

need arm-linux-gnueabihf-g++ g++-arm-linux-gnueabihf
need i686-linux-gnu-g++ g++-i686-linux-gnu
need python3 python3
python3 -c "import mpmath" 2>/dev/null || pkgs="$pkgs python3-mpmath"  # the oracle of tests/e2e/test_math.py
need g++ g++
need make make
need gdb-multiarch gdb-multiarch
case "$(uname -m)" in
    arm*|aarch64) ;;
    *) need qemu-arm qemu-user ;;
esac
[ -f /usr/include/gtest/gtest.h ] || pkgs="$pkgs libgtest-dev"
# The fuzz targets: clang with libFuzzer and the sanitizers for i386 and
# x86-64 (libclang-rt-dev brings the 32-bit C and C++ libraries they run on),
# llvm for llvm-symbolizer and llvm-cov.
need clang++ clang
need llvm-cov llvm
ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-i386.a >/dev/null 2>&1 ||
    pkgs="$pkgs libclang-rt-dev"

[ -z "$pkgs" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    echo "installing:$pkgs"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $pkgs
else
    echo "missing tools; run:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y$pkgs" >&2
    exit 1
fi
