# Each build step prints one short line ("  CXX   arm runtime/stdio/fopen.cpp")
# and runs its commands unseen; V=1 shows every command in full instead.
#     $(call step,CXX   $(ARCH) $<)
#     $(Q)$(CXX) ...
ifeq ($(V),1)
Q :=
step :=
else
Q := @
step = @echo "  $(1)"
endif
