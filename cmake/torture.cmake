# Crash, power-cut and race tests: kill kivo-cli (or cut the power under it)
# at random moments of every writing operation, and run two writers at once,
# then check the vault. Short runs
# are part of every test run; longer ones are set by environment variables
# (see the README).
file(GLOB KIVO_TORTURE_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/torture/*.cpp)
add_executable(kivo_torture_tests ${KIVO_TORTURE_TESTS})
# The tracing library the sync-order test preloads into kivo-cli.
add_library(kivo_sync_trace SHARED ${CMAKE_SOURCE_DIR}/tests/torture/sync_trace/sync_trace.cpp)
target_link_libraries(kivo_sync_trace PRIVATE ${CMAKE_DL_LIBS})
target_include_directories(kivo_torture_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(kivo_torture_tests PRIVATE KIVO_CLI_PATH="$<TARGET_FILE:kivo-cli>"
                                                     KIVO_SYNC_TRACE_PATH="$<TARGET_FILE:kivo_sync_trace>")
target_link_libraries(kivo_torture_tests PRIVATE kivo_core GTest::gtest GTest::gtest_main)
add_dependencies(kivo_torture_tests kivo-cli kivo_sync_trace)
gtest_discover_tests(kivo_torture_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS slow)
