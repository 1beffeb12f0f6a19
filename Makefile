# tosk: make run | make check | make bench | make fuzz | make install [PREFIX=...] | make uninstall | make clean
ARCHES := arm i386
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

all: build

setup:
	@sh mk/setup.sh

build: setup
	@$(MAKE) --no-print-directory -j$(JOBS) -f mk/native.mk
	@for a in $(ARCHES); do $(MAKE) --no-print-directory -j$(JOBS) -f mk/target.mk ARCH=$$a || exit 1; done

# The sample guest under tosk for the machine's own target, and under qemu
# for the other; standard input from /dev/null answers the closing pause.
run: build
	@sh mk/run-sample.sh

check: build fuzz-build
	@python3 tests/run.py

# Both targets, tosk-cc with the guest SDK, the tools and the manual page.
install: build
	@sh mk/install.sh install "$(DESTDIR)$(PREFIX)"

uninstall:
	@sh mk/install.sh uninstall "$(DESTDIR)$(PREFIX)"

# The guide's table of slots, made from services/slots.h.
docs:
	@python3 mk/slots-table.py

# tosk against static glibc on the same work, as ratios; prints, never fails
# on a missed goal. BENCH_ARGS reaches bench/run.py (e.g. --runs 7 --arch i386).
bench: build
	@python3 bench/run.py $(BENCH_ARGS)

# The fuzz targets (tests/fuzz/); make check runs them for a few seconds.
# A campaign: make fuzz FUZZ_TIME=seconds-per-target FUZZ_JOBS=processes
FUZZ_TIME ?= 600
FUZZ_JOBS ?= 4
fuzz-build: setup
	@$(MAKE) --no-print-directory -j$(JOBS) -f mk/fuzz.mk all

fuzz-cov: setup
	@$(MAKE) --no-print-directory -j$(JOBS) -f mk/fuzz.mk cov

fuzz: build fuzz-build fuzz-cov
	@python3 tests/fuzz/fuzz.py --time $(FUZZ_TIME) --jobs $(FUZZ_JOBS)

clean:
	rm -rf build

.PHONY: all setup build run check bench fuzz-build fuzz-cov fuzz install uninstall docs clean
