# Objects depend on $(FLAGS_FILE), which holds the flags they are built with
# ($(BUILD_FLAGS)) and is rewritten only when those change: a change of
# flags rebuilds what they reach, and an unchanged build stays up to date.
quoted = '$(subst ','\'',$(1))'
$(FLAGS_FILE): FORCE
	@mkdir -p $(@D)
	@printf '%s\n' $(call quoted,$(BUILD_FLAGS)) | cmp -s - $@ || printf '%s\n' $(call quoted,$(BUILD_FLAGS)) > $@
FORCE:
.PHONY: FORCE
