# tosk: make run | make check | make fuzz | make clean
ARCHES := arm i386
JOBS ?= $(shell nproc)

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

.PHONY: all setup build run check fuzz-build fuzz-cov fuzz clean
