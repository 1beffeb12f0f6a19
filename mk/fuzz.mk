# Builds the fuzz targets with clang and libFuzzer: make -f mk/fuzz.mk [all|cov]
# Everything lands in build/fuzz/.
#
# loader: the a.out loader with the run-time library under it (streams,
# printf, the memory manager), compiled for i386 as the host has them, with
# only the system-call instruction replaced by the harness. Every global
# symbol of that code gets the prefix tosk_, so that our C library and glibc
# (under libFuzzer and the harness) live side by side in one process.
#
# elf2aout: the converter and the a.out reader of tools/, natively.
#
# all: the fuzzing builds, with the address and undefined-behaviour
# sanitizers. cov: the same programs built to measure line and branch
# coverage (llvm-cov) over a corpus, without sanitizers.

include mk/warnings.mk
include mk/quiet.mk
include mk/targets.mk
# The loader's code is built as i386's host has it, with its toolchain.
include mk/targets/i386

B := build/fuzz
CLANG := clang++
T32 := --target=$(GNU_TYPE)
LD32 := $(GNU_TYPE)-ld
NM32 := $(GNU_TYPE)-nm
OBJCOPY32 := $(GNU_TYPE)-objcopy
CLANG_INCLUDE := $(shell $(CLANG) -print-file-name=include)
WARN := $(WARNINGS) -Wno-unused-command-line-argument

# The product's freestanding flags, less those only GCC knows.
TOSK_CPPFLAGS := -nostdinc -isystem $(CLANG_INCLUDE) -Iruntime/include -Iruntime \
                 -Iruntime/arch/i386 -I. -MMD -MP $(TARGETS_DEFINE)
TOSK_CXXFLAGS := $(T32) -std=c++20 -O2 -g -ffreestanding -fno-exceptions -fno-rtti \
                 -fno-threadsafe-statics -fno-stack-protector -fno-pie $(WARN) -Wno-format-security

SANITIZE := -fsanitize=address,undefined -fno-sanitize=function,vptr -fno-sanitize-recover=all
PROFILE := -fprofile-instr-generate -fcoverage-mapping
FLAGS_fuzz := $(SANITIZE)
FLAGS_cov :=
# Coverage guidance and measurement where a loaded file's bytes can lead:
# the loader, the streams, formatted output and the memory manager.
GUIDE_fuzz := -fsanitize=fuzzer-no-link
GUIDE_cov := $(PROFILE)
COVERED := loader/exeload.cpp $(wildcard runtime/stdio/*.cpp runtime/fmt/*.cpp runtime/mem/*.cpp)

# The whole run-time library except the system-call instruction and the
# process entry's assembly: the harness stands in for the kernel.
BLOB_SRC := loader/exeload.cpp $(wildcard runtime/*/*.cpp runtime/arch/i386/*.cpp) \
            runtime/arch/i386/setjmp.S
blob_obj = $(patsubst %,$(B)/obj32-$(1)/%.o,$(basename $(BLOB_SRC)))
# Names that stay as they are: the sanitizers', the coverage runtimes' and
# the compiler's own helpers, and the bounds of the constructor tables that
# the linker defines.
KEEP := ^(__asan|__(pre)?init_array_(start|end)|__ubsan|__sanitizer|__sancov|__start___|__stop___|___asan|__llvm_prf|__llvm_profile|_GLOBAL_OFFSET_TABLE_|__u?(div|mod)di3|__udivmoddi4)

TOOLS_SRC := tools/elf2aout.cpp tools/aoutfile.cpp
HARNESS_FLAGS := -std=c++20 -O1 -g $(WARN) -MMD -MP -I. $(TARGETS_DEFINE)

all: $(B)/loader $(B)/elf2aout
cov: $(B)/loader-cov $(B)/elf2aout-cov

# $(1): fuzz or cov
define variant
$(B)/obj32-$(1)/%.o: %.cpp
	$(Q)mkdir -p $$(@D)
	$(call step,CLANG $(1) $$<)
	$(Q)$(CLANG) $(TOSK_CPPFLAGS) $(TOSK_CXXFLAGS) $(FLAGS_$(1)) \
	    $$(if $$(filter $$<,$(COVERED)),$(GUIDE_$(1))) -c $$< -o $$@

$(B)/obj32-$(1)/%.o: %.S
	$(Q)mkdir -p $$(@D)
	$(call step,AS    $(1) $$<)
	$(Q)$(CLANG) $(T32) -c $$< -o $$@

# One relocatable object in which every other name gets the prefix.
$(B)/tosk32-$(1).o: $(call blob_obj,$(1))
	$(call step,LD    $$@)
	$(Q)$(LD32) -r -o $$@.tmp $$^
	$(Q)$(NM32) -g $$@.tmp | awk '{ print $$$$NF }' | grep -Ev '$(KEEP)' | sort -u | \
	    awk '{ print $$$$1, "tosk_" $$$$1 }' > $$@.syms
	$(Q)$(OBJCOPY32) --redefine-syms=$$@.syms $$@.tmp $$@
	$(Q)rm -f $$@.tmp $$@.syms

# The harnesses are hosted code on glibc, not guided by their own coverage.
$(B)/harness-$(1)/loader.o: tests/fuzz/loader_fuzz.cpp
	$(Q)mkdir -p $$(@D)
	$(call step,CLANG $(1) $$<)
	$(Q)$(CLANG) $(T32) $(HARNESS_FLAGS) $(FLAGS_$(1)) -Iruntime -Iruntime/arch/i386 -c $$< -o $$@

$(B)/harness-$(1)/elf2aout.o: tests/fuzz/elf2aout_fuzz.cpp
	$(Q)mkdir -p $$(@D)
	$(call step,CLANG $(1) $$<)
	$(Q)$(CLANG) $(HARNESS_FLAGS) $(FLAGS_$(1)) -c $$< -o $$@

$(B)/obj64-$(1)/%.o: %.cpp
	$(Q)mkdir -p $$(@D)
	$(call step,CLANG $(1) $$<)
	$(Q)$(CLANG) $(HARNESS_FLAGS) $(FLAGS_$(1)) $(GUIDE_$(1)) -c $$< -o $$@
endef
$(eval $(call variant,fuzz))
$(eval $(call variant,cov))

$(B)/loader: $(B)/harness-fuzz/loader.o $(B)/tosk32-fuzz.o
	$(call step,LINK  $@)
	$(Q)$(CLANG) $(T32) -no-pie -fsanitize=fuzzer $(SANITIZE) $^ -o $@

$(B)/loader-cov: $(B)/harness-cov/loader.o $(B)/tosk32-cov.o
	$(call step,LINK  $@)
	$(Q)$(CLANG) $(T32) -no-pie -fsanitize=fuzzer $(PROFILE) $^ -o $@

$(B)/elf2aout: $(B)/harness-fuzz/elf2aout.o $(patsubst %.cpp,$(B)/obj64-fuzz/%.o,$(TOOLS_SRC))
	$(call step,LINK  $@)
	$(Q)$(CLANG) -fsanitize=fuzzer $(SANITIZE) $^ -o $@

$(B)/elf2aout-cov: $(B)/harness-cov/elf2aout.o $(patsubst %.cpp,$(B)/obj64-cov/%.o,$(TOOLS_SRC))
	$(call step,LINK  $@)
	$(Q)$(CLANG) -fsanitize=fuzzer $(PROFILE) $^ -o $@

.PHONY: all cov
.SECONDARY:
-include $(shell find $(B) -name '*.d' 2>/dev/null)
