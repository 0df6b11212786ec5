# The command-line tool build/bin/kivo-cli: a thin layer over the engine's
# workflows. Sources are picked up by glob from src/cli.

file(GLOB KIVO_CLI_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/cli/*.cpp)
add_executable(kivo-cli ${KIVO_CLI_SOURCES})
target_compile_definitions(kivo-cli PRIVATE KIVO_VERSION="${PROJECT_VERSION}")
target_compile_options(kivo-cli PRIVATE -Wall -Wextra)
target_link_libraries(kivo-cli PRIVATE kivo_core)

# CLI tests: run the built binary on temporary homes and working folders.
file(GLOB KIVO_CLI_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/cli/*.cpp)
if(KIVO_CLI_TESTS)
  add_executable(kivo_cli_tests ${KIVO_CLI_TESTS})
  target_include_directories(kivo_cli_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(kivo_cli_tests PRIVATE KIVO_CLI_PATH="$<TARGET_FILE:kivo-cli>")
  target_link_libraries(kivo_cli_tests PRIVATE kivo_core GTest::gtest GTest::gtest_main)
  add_dependencies(kivo_cli_tests kivo-cli)
  gtest_discover_tests(kivo_cli_tests DISCOVERY_TIMEOUT 60)
endif()
