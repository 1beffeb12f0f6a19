# tosk: `make help` lists the targets. Each target's line in that list is the
# "## " comment on its rule.
include mk/targets.mk
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
# Debian's interpreter: the one that sees the python3-* packages that
# mk/setup.sh installs.
PYTHON ?= /usr/bin/python3

all: build ## the same as build

help: ## this list
	@awk -F ':.*## ' '/^[a-z][a-z-]*:.*## / { printf "  %-11s %s\n", $$1, $$2 }' $(MAKEFILE_LIST)

# mk/setup.sh provides what the goals on the command line need: each of run,
# install, deb, check, fuzz and bench is a purpose of its own (fuzz-build and
# fuzz-cov are fuzz's); any other goal needs only what the build needs, and
# `make setup` by itself sets up for every purpose.
SETUP_FOR ?= $(or $(filter run install deb check fuzz bench,$(MAKECMDGOALS:fuzz-%=fuzz)),$(if \
    $(filter setup,$(MAKECMDGOALS)),all,build))
setup: ## check for what the goals named with it need, and install it as root (alone: for every goal)
	@PYTHON=$(PYTHON) sh mk/setup.sh $(SETUP_FOR)

build: setup ## both targets, the tools and the guest SDK, into build/
	@$(MAKE) --no-print-directory -j$(JOBS) -f mk/native.mk tools
	@for a in $(TARGETS); do $(MAKE) --no-print-directory -j$(JOBS) -f mk/target.mk ARCH=$$a || exit 1; done

# The sample guest under tosk for the machine's own target, and under qemu
# for the other; standard input from /dev/null answers the closing pause.
run: build ## run the hello sample on both targets
	@sh mk/run-sample.sh

check: build fuzz-build ## every test of both targets; ends "N passed, N failed"
	@$(MAKE) --no-print-directory -j$(JOBS) -f mk/native.mk tests
	@$(PYTHON) tests/run.py

install: build ## both targets, tosk-cc, the tools and the manual pages under PREFIX (/usr/local); DESTDIR honoured
	@sh mk/install.sh install "$(DESTDIR)$(PREFIX)"

uninstall: ## remove what install installed under PREFIX
	@sh mk/install.sh uninstall "$(DESTDIR)$(PREFIX)"

deb: build ## the Debian package of what install installs, under /usr: build/tosk_VERSION_ARCH.deb
	@sh mk/deb.sh build

docs: ## the guide's table of slots, made from services/slots.h
	@$(PYTHON) mk/slots-table.py

bench: build ## tosk against static glibc, as ratios (BENCH_ARGS reaches bench/run.py); never fails on a goal
	@$(PYTHON) bench/run.py $(BENCH_ARGS)

# The fuzz targets (tests/fuzz/); make check runs them for a few seconds.
FUZZ_TIME ?= 600
FUZZ_JOBS ?= 4
fuzz-build: setup ## the fuzz targets, into build/fuzz/
	@$(MAKE) --no-print-directory -j$(JOBS) -f mk/fuzz.mk all

fuzz-cov: setup ## the fuzz targets built to measure line coverage
	@$(MAKE) --no-print-directory -j$(JOBS) -f mk/fuzz.mk cov

fuzz: build fuzz-build fuzz-cov ## a campaign: FUZZ_TIME seconds per target (600), FUZZ_JOBS processes each (4)
	@$(PYTHON) tests/fuzz/fuzz.py --time $(FUZZ_TIME) --jobs $(FUZZ_JOBS)

clean: ## remove build/
	rm -rf build

.PHONY: all help setup build run check bench fuzz-build fuzz-cov fuzz install uninstall deb docs clean
