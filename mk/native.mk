# Builds the build-machine tools and their tests:
#     make -f mk/native.mk [tools|tests|all]
# Everything lands in build/native/. The tests need GoogleTest; the tools do not.

include mk/version.mk
include mk/warnings.mk
include mk/quiet.mk
include mk/targets.mk

B := build/native
FLAGS_FILE := $(B)/flags
CXX := g++
CPPFLAGS := -I. -MMD -MP $(TARGETS_DEFINE)
CXXFLAGS := -std=c++20 -O2 -g $(WARNINGS) $(PREFIX_MAP)
# The converter's tests run it on damaged files: the sanitizers turn any
# read outside a buffer into a failure.
SANITIZE := -fsanitize=address,undefined -fno-sanitize-recover=all

TOOL_SRC := $(wildcard tools/tosk-*.cpp)
LIB_SRC := $(filter-out $(TOOL_SRC),$(wildcard tools/*.cpp))
TEST_SRC := $(wildcard tests/tools/*.cpp)
TOOLS := $(patsubst tools/%.cpp,$(B)/%,$(TOOL_SRC))

obj = $(patsubst %.cpp,$(B)/$(2)/%.o,$(1))
LIB_OBJ := $(call obj,$(LIB_SRC),obj)
TEST_OBJ := $(call obj,$(LIB_SRC) $(TEST_SRC),obj-test)

all: tools tests
tools: $(TOOLS)
tests: $(B)/tools_test

BUILD_FLAGS := $(CPPFLAGS) $(CXXFLAGS) $(SANITIZE)
include mk/flags.mk

$(B)/obj/%.o: %.cpp $(FLAGS_FILE)
	$(Q)mkdir -p $(@D)
	$(call step,CXX   native $<)
	$(Q)$(CXX) $(CPPFLAGS) $(CXXFLAGS) -c $< -o $@

# The commands print the version.
$(B)/obj/tools/tosk-%.o: VERSION
$(B)/obj/tools/tosk-%.o: CPPFLAGS += $(VERSION_DEFINE)

$(B)/obj-test/%.o: %.cpp $(FLAGS_FILE)
	$(Q)mkdir -p $(@D)
	$(call step,CXX   native $< (tests))
	$(Q)$(CXX) $(CPPFLAGS) $(CXXFLAGS) $(SANITIZE) -DTOSK_ROOT='"$(CURDIR)"' -c $< -o $@

$(B)/tosk-%: $(B)/obj/tools/tosk-%.o $(LIB_OBJ)
	$(call step,LINK  $@)
	$(Q)$(CXX) $(CXXFLAGS) $^ -o $@

$(B)/tools_test: $(TEST_OBJ)
	$(call step,LINK  $@)
	$(Q)$(CXX) $(CXXFLAGS) $(SANITIZE) $^ -lgtest_main -lgtest -pthread -o $@

.PHONY: all tools tests
.SECONDARY:
-include $(shell find $(B) -name '*.d' 2>/dev/null)
