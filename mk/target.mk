# Builds one target architecture: make -f mk/target.mk ARCH=arm|i386
# Everything lands in build/$(ARCH)/.

include mk/version.mk
include mk/warnings.mk
include mk/quiet.mk

ARCH ?= arm
B := build/$(ARCH)
FLAGS_FILE := $(B)/flags

include mk/targets.mk
ifeq ($(filter $(ARCH),$(TARGETS)),)
$(error unknown ARCH '$(ARCH)': use $(subst $() , or ,$(TARGETS)))
endif
# The target's description: its toolchain, machine type and flags.
include mk/targets/$(ARCH)
CXX := $(GNU_TYPE)-g++
GCC_INCLUDE := $(shell $(CXX) -print-file-name=include)

# Freestanding: our run-time library is the only C library in the picture.
# -fno-tree-loop-distribute-patterns stops GCC from turning our own memset and
# memcpy loops into calls to themselves.
CPPFLAGS := -nostdinc -isystem $(GCC_INCLUDE) -Iruntime/include -Iruntime \
            -Iruntime/arch/$(ARCH) -I. -MMD -MP $(TARGETS_DEFINE) -DTOSK_MACHINE=$(AOUT_MACHINE)
CXXFLAGS := -std=c++20 -O2 -g $(WARNINGS) -ffreestanding -nostdlib \
            -fno-exceptions -fno-rtti -fno-threadsafe-statics \
            -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-stack-protector \
            -fno-pie -fno-tree-loop-distribute-patterns $(PREFIX_MAP)
ASFLAGS := -g $(PREFIX_MAP)
CXXFLAGS += $(COMPILE_FLAGS)
LDFLAGS := -static -nostdlib -no-pie -Wl,-e,_start -Wl,--build-id=none \
           $(UNDEFINED:%=-Wl,-u,%)
# The calls guests make in loops go on pages of their own (see the script).
HOT_LD := mk/hot.ld
LDFLAGS += -Wl,-T,$(HOT_LD)
LDLIBS := -Wl,--start-group $(B)/libhost.a $(B)/libtosk.a -lgcc -Wl,--end-group

RUNTIME_SRC := $(wildcard runtime/*/*.cpp) \
               $(wildcard runtime/arch/$(ARCH)/*.cpp runtime/arch/$(ARCH)/*.S)
# The front ends, each a main of its own in host/, on what they share.
FRONT_ENDS := tosk tosk-run
HOST_SRC := $(wildcard loader/*.cpp services/*.cpp) $(filter-out $(FRONT_ENDS:%=host/%.cpp),$(wildcard host/*.cpp))
# tests/runtime/test_*.cpp are self-checking; the other programs there are
# drivers that the end-to-end tests feed with cases.
TEST_SRC := $(wildcard tests/runtime/*.cpp)

obj = $(patsubst %,$(B)/obj/%.o,$(basename $(1)))

RUNTIME_OBJ := $(call obj,$(RUNTIME_SRC))
HOST_OBJ := $(call obj,$(HOST_SRC))
LIBS := $(B)/libhost.a $(B)/libtosk.a
TESTS := $(patsubst tests/runtime/%.cpp,$(B)/tests/%,$(TEST_SRC))

all: $(LIBS) $(addprefix $(B)/,$(FRONT_ENDS)) $(TESTS) sdk samples

$(B)/obj/%.o: %.cpp $(FLAGS_FILE)
	$(Q)mkdir -p $(@D)
	$(call step,CXX   $(ARCH) $<)
	$(Q)$(CXX) $(CPPFLAGS) $(CXXFLAGS) -c $< -o $@

$(B)/obj/%.o: %.S $(FLAGS_FILE)
	$(Q)mkdir -p $(@D)
	$(call step,AS    $(ARCH) $<)
	$(Q)$(CXX) $(CPPFLAGS) $(ASFLAGS) -c $< -o $@

# The run-time library, and the host's loader and services as a library of
# their own, so that a test program takes only the parts it uses.
$(B)/libtosk.a: $(RUNTIME_OBJ)
$(B)/libhost.a: $(HOST_OBJ)
# ar keys members by file name alone, so no two may share one.
$(LIBS):
	$(Q)rm -f $@
	$(call step,AR    $@)
	$(Q)dup=$$(printf '%s\n' $(notdir $^) | sort | uniq -d); \
	    if [ -n "$$dup" ]; then echo "$@: two objects named" $$dup >&2; exit 1; fi
	$(Q)$(CXX:g++=ar) rcs $@ $^

$(addprefix $(B)/,$(FRONT_ENDS)): $(B)/%: $(B)/obj/host/%.o $(LIBS) $(HOT_LD) mk/hot-pages.py
	$(call step,LINK  $@)
	$(Q)$(CXX) $(CXXFLAGS) $(LDFLAGS) $< $(LDLIBS) -o $@
	$(Q)python3 mk/hot-pages.py $(CXX:g++=nm) $@ || { rm -f $@; exit 1; }

$(B)/obj/host/tosk-run.o: VERSION
$(B)/obj/host/tosk-run.o: CPPFLAGS += $(VERSION_DEFINE)

$(B)/tests/%: $(B)/obj/tests/runtime/%.o $(LIBS) $(HOT_LD)
	$(Q)mkdir -p $(@D)
	$(call step,LINK  $@)
	$(Q)$(CXX) $(CXXFLAGS) $(LDFLAGS) $< $(LDLIBS) -o $@

# The guest SDK: crt0 and the guest library. The library holds the slot
# trampolines, what sdk/lib builds on the slots (compiled by tosk-cc itself,
# so that it gets exactly the flags of guest code), and the run-time's own
# objects for what the table lacks (the very objects of the host's library:
# one source, one build): setjmp/longjmp, on ARM libgcc's division hooks,
# and the C library functions below, each built on nothing but the others,
# the slots and libgcc. mk/guest-library.py checks both rules on every build.
TOSKCC := sdk/tosk-cc --arch $(ARCH)
GUEST_CFLAGS := -O2 -g $(WARNINGS) -MMD -MP
# What is installed of the SDK names no build path; guests built here keep
# theirs, for a debugger run from anywhere.
SDK_CFLAGS := $(GUEST_CFLAGS) -I. $(PREFIX_MAP)
SDK := $(B)/sdk
GUEST_RUNTIME := runtime/arch/$(ARCH)/setjmp.S $(wildcard runtime/arch/$(ARCH)/idiv0.cpp) \
    runtime/ctype/ctype.cpp \
    $(addprefix runtime/stdlib/,atol.cpp strtoll.cpp strtod.cpp strtoimax.cpp labs.cpp div.cpp \
        rand.cpp system.cpp aligned_alloc.cpp) \
    $(addprefix runtime/scan/,formatted.cpp vsscanf.cpp vfscanf.cpp integer.cpp floating.cpp \
        fpround.cpp exactdecimal.cpp) \
    $(addprefix runtime/fmt/,snprintf.cpp vsnprintf.cpp vprintf.cpp digits.cpp float.cpp decimal.cpp \
        shortdecimal.cpp) \
    $(addprefix runtime/stdio/,putchar.cpp puts.cpp getchar.cpp tmpfile.cpp fgetpos.cpp freopen.cpp setbuf.cpp) \
    $(addprefix runtime/string/,strtok.cpp strdup.cpp strnlen.cpp memccpy.cpp strcoll.cpp) \
    runtime/locale/localeconv.cpp \
    $(addprefix runtime/time/,gmtime.cpp asctime.cpp mktime.cpp difftime.cpp strftime.cpp) \
    $(wildcard runtime/math/*.cpp)
# sdk/lib/posix holds the POSIX essentials, built on the same slots.
SDK_OWN := $(patsubst sdk/lib/%.c,$(SDK)/obj/%.o,\
    $(filter-out sdk/lib/slotcheck.c,$(wildcard sdk/lib/*.c sdk/lib/posix/*.c)))
# The trampolines come first in the archive: ld takes the first member that
# defines a name, so sdk/lib's versions of slot functions (atexit's exit,
# the indicators' stream functions) join a guest only with what needs them.
SDK_OBJ := $(SDK)/obj/trampolines.o $(SDK_OWN) $(call obj,$(GUEST_RUNTIME))
CONVERTER := build/native/tosk-elf2aout
SAMPLES := $(patsubst samples/%.c,$(B)/samples/%.exe,$(wildcard samples/*.c))
GUESTS := $(patsubst tests/guests/%.c,$(B)/guests/%.exe,$(wildcard tests/guests/*.c))

sdk: $(SDK)/crt0.o $(SDK)/libguest.a
samples: $(SAMPLES) $(GUESTS)

$(SDK)/crt0.o: sdk/crt0.c sdk/tosk-cc $(FLAGS_FILE)
	$(Q)mkdir -p $(@D)
	$(call step,CC    $(ARCH) $<)
	$(Q)$(TOSKCC) $(SDK_CFLAGS) -c $< -o $@

$(SDK)/obj/%.o: sdk/lib/%.c sdk/tosk-cc $(FLAGS_FILE)
	$(Q)mkdir -p $(@D)
	$(call step,CC    $(ARCH) $<)
	$(Q)$(TOSKCC) $(SDK_CFLAGS) -c $< -o $@

$(SDK)/obj/trampolines.o: sdk/arch/$(ARCH)/trampolines.S sdk/arch/trampolines.h sdk/tosk-cc $(FLAGS_FILE)
	$(Q)mkdir -p $(@D)
	$(call step,AS    $(ARCH) $<)
	$(Q)$(TOSKCC) -I. -MMD -MP $(PREFIX_MAP) -c $< -o $@

# slotcheck.o holds nothing: compiling it checks the slot types.
$(SDK)/libguest.a: $(SDK_OBJ) $(SDK)/obj/slotcheck.o mk/guest-library.py mk/target.mk
	$(Q)rm -f $@
	$(call step,AR    $@)
	$(Q)python3 mk/guest-library.py $(CXX:g++=nm) $(shell $(CXX) -print-libgcc-file-name) \
	    $(SDK)/obj/trampolines.o $(filter-out $(SDK)/obj/trampolines.o,$(SDK_OBJ))
	$(Q)$(CXX:g++=ar) rcs $@ $(SDK_OBJ)

GUEST_DEPS := sdk/tosk-cc sdk/targets.py mk/targets/$(ARCH) sdk/guest.ld $(SDK)/crt0.o $(SDK)/libguest.a $(CONVERTER) $(FLAGS_FILE)

BUILD_FLAGS := $(CPPFLAGS) $(CXXFLAGS) $(ASFLAGS) $(LDFLAGS) $(SDK_CFLAGS) $(GUEST_CFLAGS)
include mk/flags.mk

# Each sample keeps its linked ELF beside the image, for a debugger. args
# shows the entry without crt0.
SAMPLE_FLAGS_args := -nostartfiles

$(B)/samples/%.exe: samples/%.c $(GUEST_DEPS)
	$(Q)mkdir -p $(@D)
	$(call step,GUEST $(ARCH) $<)
	$(Q)$(TOSKCC) $(GUEST_CFLAGS) $(SAMPLE_FLAGS_$*) --keep-elf $< -o $@

# Test guests keep their ELF too: a test finds its functions there. Some
# call every slot, or misuse the heap, as written: the compiler may not work
# those calls out, or away, itself.
GUEST_FLAGS_slots := -fno-builtin
GUEST_FLAGS_faults := -fno-builtin
GUEST_FLAGS_raw_nest := -fno-builtin
GUEST_FLAGS_raw_endings := -fno-builtin
$(B)/guests/%.exe: tests/guests/%.c $(GUEST_DEPS)
	$(Q)mkdir -p $(@D)
	$(call step,GUEST $(ARCH) $<)
	$(Q)$(TOSKCC) $(GUEST_CFLAGS) $(GUEST_FLAGS_$*) --keep-elf $< -o $@

# tests/guests/raw_*.c take the table themselves: no crt0.
$(B)/guests/raw_%.exe: tests/guests/raw_%.c $(GUEST_DEPS)
	$(Q)mkdir -p $(@D)
	$(call step,GUEST $(ARCH) $<)
	$(Q)$(TOSKCC) $(GUEST_CFLAGS) $(GUEST_FLAGS_raw_$*) -nostartfiles --keep-elf $< -o $@

include mk/math.mk

.PHONY: all sdk samples
.SECONDARY:
-include $(shell find $(B) -name '*.d' 2>/dev/null)
