# The project's one version, from VERSION, for the programs that print it.
VERSION := $(shell cat VERSION)
VERSION_DEFINE := -DTOSK_VERSION='"$(VERSION)"'
# Debug information and file names name sources relative to the repository,
# not the directory it was built in: an installed tree carries no build path.
PREFIX_MAP := -ffile-prefix-map=$(CURDIR)=.
