# The command-line tool build/bin/kivo-cli: a thin layer over the engine's
# workflows. Sources are picked up by glob from src/cli and its folder for the
# target system (posix, win32).

file(GLOB KIVO_CLI_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/cli/*.cpp ${CMAKE_SOURCE_DIR}/src/cli/${KIVO_PLATFORM}/*.cpp)
add_executable(kivo-cli ${KIVO_CLI_SOURCES})
target_compile_definitions(kivo-cli PRIVATE KIVO_VERSION="${PROJECT_VERSION}" KIVO_RELEASE_DATE="${KIVO_RELEASE_DATE}")
target_link_libraries(kivo-cli PRIVATE kivo_core)
if(WIN32)
  # The manifest: UTF-8 as the process code page and long paths.
  target_sources(kivo-cli PRIVATE ${CMAKE_SOURCE_DIR}/packaging/windows/kivo-cli.rc)
endif()
