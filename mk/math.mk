# <math.h> on i386, built twice: for the x87, as the rest of the build is,
# and for SSE2, whose arithmetic rounds each operation to double once, as
# ARM's does, so that no value needs a store against excess precision.
# mk/math-copies.py joins each file's two copies into the object that the
# libraries hold, with an entry for each function that runs SSE2's copy
# where the processor has it (runtime/arch/i386/mathcopy.cpp). Guests
# compile for the x87 whichever copy they call: FLT_EVAL_METHOD stays 2.
ifeq ($(ARCH),i386)
MATH_FILES := $(patsubst runtime/math/%.cpp,%,$(wildcard runtime/math/*.cpp))
MATH_COPIES := $(foreach copy,x87 sse2,$(patsubst %,$(B)/obj/math-$(copy)/%.o,$(MATH_FILES)))
MATH_NAMES := $(B)/obj/math-names
MATH_FLAGS_x87 :=
MATH_FLAGS_sse2 := -msse2 -mfpmath=sse

define math-copy
$(B)/obj/math-$(1)/%.o: runtime/math/%.cpp $(FLAGS_FILE) mk/math.mk
	$$(Q)mkdir -p $$(@D)
	$$(call step,CXX   $(ARCH) $$< ($(1)))
	$$(Q)$$(CXX) $$(CPPFLAGS) $$(CXXFLAGS) $(MATH_FLAGS_$(1)) -c $$< -o $$@
endef
$(foreach copy,x87 sse2,$(eval $(call math-copy,$(copy))))

# Every global name the copies define: all of them are SSE2's to rename.
$(MATH_NAMES): $(MATH_COPIES)
	$(Q)$(CXX:g++=nm) -g --defined-only $^ | awk 'NF == 3 { print $$3 }' | sort -u > $@

$(B)/obj/runtime/math/%.o: $(B)/obj/math-x87/%.o $(B)/obj/math-sse2/%.o $(MATH_NAMES) mk/math-copies.py
	$(Q)mkdir -p $(@D)
	$(call step,JOIN  $(ARCH) $@)
	$(Q)python3 mk/math-copies.py $(CXX:g++=) $(MATH_NAMES) $< $(word 2,$^) $@

# The entries' choice serves guests too.
MATH_CHOICE := $(call obj,runtime/arch/i386/mathcopy.cpp)
SDK_OBJ += $(MATH_CHOICE)
$(SDK)/libguest.a: $(MATH_CHOICE)
endif
