# tosk: make run | make check | make clean
ARCHES := arm i386
JOBS ?= $(shell nproc)

all: build

setup:
	@sh mk/setup.sh

build: setup
	@$(MAKE) --no-print-directory -j$(JOBS) -f mk/native.mk
	@for a in $(ARCHES); do $(MAKE) --no-print-directory -j$(JOBS) -f mk/target.mk ARCH=$$a || exit 1; done

run: build
	@python3 tests/run.py --only runtime

check: build
	@python3 tests/run.py

clean:
	rm -rf build

.PHONY: all setup build run check clean
