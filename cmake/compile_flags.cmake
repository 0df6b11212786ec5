# Compiler flags for every target of the project, the tests and benchmark
# drivers included. Included before any target is defined.

add_compile_options(-Wall -Wextra)
if(KIVO_WERROR)
  add_compile_options(-Werror)
endif()

# AddressSanitizer and UndefinedBehaviorSanitizer: every fault stops the
# process (no recovery), so a test that hits one fails. GCC's
# -Wmaybe-uninitialized reports false positives in instrumented code (in
# std::regex's std::function members, for one), so it is off here.
if(KIVO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
                      -Wno-maybe-uninitialized)
  add_link_options(-fsanitize=address,undefined)
endif()
