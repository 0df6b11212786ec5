# The mutation fuzzer of record readers and archive import: a short run in
# every test run, longer ones by KIVO_FUZZ_SECONDS (see the README).
add_executable(kivo_fuzz_tests ${CMAKE_SOURCE_DIR}/tests/fuzz/record_fuzz_test.cpp)
target_include_directories(kivo_fuzz_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(kivo_fuzz_tests PRIVATE kivo_core GTest::gtest GTest::gtest_main)
gtest_discover_tests(kivo_fuzz_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS slow)
