# `cpack` (or `cmake --build build --target package`) builds a Debian package
# of what install.cmake installs, into /usr. Its library dependencies are
# computed by dpkg-shlibdeps; the QML modules and the platform plugin are
# loaded at run time, so they are named here.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kivo)
set(CPACK_PACKAGE_VENDOR "The Kivo developers")
set(CPACK_PACKAGE_CONTACT "The Kivo developers <kivo@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
  "Kivo registers existing folders as projects and keeps immutable snapshots of each in a private vault, with goals, notes and an activity log. It has a desktop app (kivo) and a command-line tool (kivo-cli) over the same vault.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KIVO_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# restic makes the off-site copies (kivo-cli remote, push, pull), found on PATH at run time.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "restic")
if(KIVO_BUILD_DESKTOP)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "restic, qt6-qpa-plugins, qml6-module-qtqml, qml6-module-qtqml-models, qml6-module-qtqml-workerscript, qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-templates, qml6-module-qtquick-layouts, qml6-module-qtquick-window, qml6-module-qtquick-dialogs, qml6-module-qtquick-shapes, qml6-module-qt-labs-folderlistmodel")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-gtk-platformtheme")
  # The desktop keeps the passwords of off-site copies in the session's secret
  # service through QtKeychain (libqt6keychain1, found by dpkg-shlibdeps);
  # without one it keeps them for the session only.
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gnome-keyring")
endif()
include(CPack)
