# Benchmark drivers, run by the scripts in bench/ (not by CTest).
add_executable(kivo_bench_large_commit ${CMAKE_SOURCE_DIR}/bench/large_commit.cpp)
target_link_libraries(kivo_bench_large_commit PRIVATE kivo_core)

add_executable(kivo_bench_corpus ${CMAKE_SOURCE_DIR}/bench/make_corpus.cpp)
target_link_libraries(kivo_bench_corpus PRIVATE OpenSSL::Crypto Threads::Threads)

# The floor a commit is measured against (bench/large_trees.sh).
add_executable(kivo_bench_layout_floor ${CMAKE_SOURCE_DIR}/bench/layout_floor.cpp)
