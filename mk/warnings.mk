# The warnings every build of ours asks for; WERROR=1 (CI's build) makes
# them errors, so that the tree stays free of them.
WARNINGS := -Wall -Wextra $(if $(filter 1,$(WERROR)),-Werror)
