#!/bin/sh
# Makes sure this machine has what the named purposes need:
#     mk/setup.sh [--list] PURPOSE...
# PURPOSE is build, run, install, deb, check, fuzz or bench (the make goal of
# that name), or all. As root it installs what is missing; otherwise it names
# the one command to run. --list prints the packages the purposes need, one a
# line, whether installed or not, and changes nothing. PYTHON (python3 by
# default) is the interpreter whose modules it looks for.
set -eu

purposes="build run install deb check fuzz bench"
usage() {
    echo "usage: mk/setup.sh [--list] PURPOSE...  (PURPOSE: $purposes, all)" >&2
    exit 2
}

. "$(dirname "$0")/targets.sh"
native=$(native_target)
python=${PYTHON:-python3}

# One line per package: what shows it is present (cmd:NAME a command,
# py:NAME a Python module, file:GLOB a file), the package, and the purposes
# that need it; "build" is the part every purpose needs.
table() {
    sed -e '/^#/d' <<EOF
cmd:make                       make                      build
cmd:g++                        g++                       build
$(for t in $(targets); do
    echo "cmd:$(target_key "$t" GNU_TYPE)-g++ g++-$(target_key "$t" GNU_TYPE) build"
done)
# tosk-cc, the guest library's check and the test and benchmark drivers.
cmd:$python                    python3                   build
# The sample, the tests and the benchmarks run the targets this machine
# cannot run itself through qemu, and the installed commands for those
# targets are wrappers around it.
$(for t in $(targets); do
    [ "$t" = "$native" ] || echo "cmd:$(target_key "$t" QEMU) qemu-user run install check bench"
done)
file:/usr/include/gtest/gtest.h libgtest-dev             check
# The oracle of tests/e2e/test_math.py.
py:mpmath                      python3-mpmath            check
cmd:gdb-multiarch              gdb-multiarch             check
# The manual pages render without warnings.
cmd:groff                      groff-base                check
# A CMake project built with the toolchain files.
cmd:cmake                      cmake                     check
# The fuzz targets: clang with libFuzzer and the sanitizers for i386 and
# x86-64 (libclang-rt-dev brings the 32-bit C and C++ libraries they run
# on), llvm for llvm-symbolizer and llvm-cov. make check runs them briefly.
cmd:clang++                    clang                     check fuzz
cmd:llvm-cov                   llvm                      check fuzz
file:/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-i386.a libclang-rt-dev check fuzz
# The benchmark's chart.
py:matplotlib                  python3-matplotlib        bench
# The Debian package's library dependencies (dpkg-deb itself is in dpkg).
cmd:dpkg-shlibdeps             dpkg-dev                  deb check
EOF
}

present() {
    case "$1" in
        cmd:*) command -v "${1#cmd:}" >/dev/null 2>&1 ;;
        py:*) "$python" -c "import ${1#py:}" 2>/dev/null ;;
        file:*) ls ${1#file:} >/dev/null 2>&1 ;;
    esac
}

list=false
if [ "${1-}" = --list ]; then list=true; shift; fi
[ $# -gt 0 ] || usage
wanted=" build "
for p in "$@"; do
    case " $purposes all " in
        *" $p "*) wanted="$wanted$p " ;;
        *) echo "mk/setup.sh: unknown purpose '$p'" >&2; usage ;;
    esac
done
case "$wanted" in *" all "*) wanted=" $purposes " ;; esac

# The packages of the wanted purposes that are missing (with --list,
# all of them).
pkgs=$(table | while read -r probe pkg uses; do
    for use in $uses; do
        case "$wanted" in
            *" $use "*)
                if $list || ! present "$probe"; then echo "$pkg"; fi
                break ;;
        esac
    done
done | awk '!seen[$0]++')

if $list; then
    [ -z "$pkgs" ] || echo "$pkgs"
    exit 0
fi
[ -z "$pkgs" ] && exit 0
pkgs=$(echo $pkgs)

if [ "$(id -u)" -eq 0 ]; then
    echo "installing: $pkgs"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $pkgs
else
    echo "missing tools; run:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y $pkgs" >&2
    exit 1
fi
