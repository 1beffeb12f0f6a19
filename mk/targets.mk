# The targets, one description each in mk/targets/ (KEY=value lines).
TARGETS := $(sort $(notdir $(wildcard mk/targets/*)))
# $(call target-key,ARCH,KEY): a value of a target's description.
target-key = $(shell sed -n 's/^$(2)=//p' mk/targets/$(1))
# Every target for C++ (loader/aout.h): its name and machine types, as
# TOSK_TARGET(name, a.out machine type, ELF machine) each.
TARGETS_DEFINE := -DTOSK_TARGETS='$(foreach t,$(TARGETS),TOSK_TARGET("$(t)", \
    $(call target-key,$(t),AOUT_MACHINE), $(call target-key,$(t),ELF_MACHINE)))'
