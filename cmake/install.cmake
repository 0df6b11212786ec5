# What `cmake --install` puts on the machine: the two programs, the desktop
# entry, the icons, the AppStream metadata, the manual pages and the shell
# completions. The manual pages and completions are written at build time by
# the programs themselves (`kivo-cli generate`, and help2man over
# `kivo --help`), so they always match the options the programs accept.

include(GNUInstallDirs)

set(KIVO_APP_ID io.kivo.kivo)
set(KIVO_HOMEPAGE_URL "https://github.com/kivo-project/kivo" CACHE STRING
  "The project's homepage, named in the AppStream metadata")
set(KIVO_SCREENSHOT_URL "https://raw.githubusercontent.com/kivo-project/kivo/main/docs/screenshots" CACHE STRING
  "Where the AppStream metadata's screenshots (docs/screenshots/*.png) are published")

set(KIVO_GENERATED_DOCS ${CMAKE_BINARY_DIR}/share)
set(KIVO_CLI_DOCS
  ${KIVO_GENERATED_DOCS}/man/kivo-cli.1
  ${KIVO_GENERATED_DOCS}/completions/kivo-cli.bash
  ${KIVO_GENERATED_DOCS}/completions/_kivo-cli
  ${KIVO_GENERATED_DOCS}/completions/kivo-cli.fish)
add_custom_command(OUTPUT ${KIVO_CLI_DOCS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KIVO_GENERATED_DOCS}/man ${KIVO_GENERATED_DOCS}/completions
  COMMAND kivo-cli generate --man ${KIVO_GENERATED_DOCS}/man
    --bash-completion ${KIVO_GENERATED_DOCS}/completions/kivo-cli.bash
    --zsh-completion ${KIVO_GENERATED_DOCS}/completions/_kivo-cli
    --fish-completion ${KIVO_GENERATED_DOCS}/completions/kivo-cli.fish > /dev/null
  DEPENDS kivo-cli
  COMMENT "Writing kivo-cli's manual page and shell completions")
add_custom_target(kivo_cli_docs ALL DEPENDS ${KIVO_CLI_DOCS})

install(TARGETS kivo-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A systemd user timer that keeps checkpoints while the desktop app is not
# running; installed disabled (systemctl --user enable --now kivo-checkpoint.timer).
install(FILES ${CMAKE_SOURCE_DIR}/packaging/linux/kivo-checkpoint.service
  ${CMAKE_SOURCE_DIR}/packaging/linux/kivo-checkpoint.timer
  DESTINATION ${CMAKE_INSTALL_PREFIX}/lib/systemd/user)
install(FILES ${KIVO_GENERATED_DOCS}/man/kivo-cli.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${KIVO_GENERATED_DOCS}/completions/kivo-cli.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME kivo-cli)
install(FILES ${KIVO_GENERATED_DOCS}/completions/_kivo-cli
  DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${KIVO_GENERATED_DOCS}/completions/kivo-cli.fish
  DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

if(KIVO_BUILD_DESKTOP)
  find_program(KIVO_HELP2MAN help2man REQUIRED)
  add_custom_command(OUTPUT ${KIVO_GENERATED_DOCS}/man/kivo.1
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KIVO_GENERATED_DOCS}/man
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
      ${KIVO_HELP2MAN} --no-info --locale=C.UTF-8 --section=1 --name=${PROJECT_DESCRIPTION}
      "--version-string=kivo ${PROJECT_VERSION}"
      --include=${CMAKE_SOURCE_DIR}/packaging/linux/kivo.h2m
      --output=${KIVO_GENERATED_DOCS}/man/kivo.1 $<TARGET_FILE:kivo>
    DEPENDS kivo ${CMAKE_SOURCE_DIR}/packaging/linux/kivo.h2m
    COMMENT "Writing kivo's manual page")
  add_custom_target(kivo_docs ALL DEPENDS ${KIVO_GENERATED_DOCS}/man/kivo.1)

  configure_file(${CMAKE_SOURCE_DIR}/packaging/linux/${KIVO_APP_ID}.metainfo.xml.in
    ${KIVO_GENERATED_DOCS}/metainfo/${KIVO_APP_ID}.metainfo.xml @ONLY)

  install(TARGETS kivo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${KIVO_GENERATED_DOCS}/man/kivo.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/linux/${KIVO_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${KIVO_GENERATED_DOCS}/metainfo/${KIVO_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${CMAKE_SOURCE_DIR}/assets/kivo_logo.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${KIVO_APP_ID}.svg)
  install(FILES ${CMAKE_SOURCE_DIR}/assets/kivo_logo.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME ${KIVO_APP_ID}.png)
endif()
