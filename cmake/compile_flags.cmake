# Compiler flags for every target of the project, the tests and benchmark
# drivers included. Included before any target is defined.

add_compile_options(-Wall -Wextra)
if(KIVO_WERROR)
  add_compile_options(-Werror)
endif()

# AddressSanitizer and UndefinedBehaviorSanitizer: every fault stops the
# process (no recovery), so a test that hits one fails.
if(KIVO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
