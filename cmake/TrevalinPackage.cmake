# `make package`: a Debian package of the installed tree, built by CPack. Its dependencies are
# read by dpkg-shlibdeps from the libraries the game links (Qt, ICU, Boost.Context, the C++
# runtime), plus what it loads without linking: Qt Multimedia's GStreamer plug-ins (without the
# base set creating a player crashes), the typefaces of code and emoji, and Qt's Spanish
# translations (its own texts: file dialogs, a text field's menu).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trevalin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Trevalin contributors")
set(CPACK_PACKAGE_CONTACT "Trevalin contributors <hola@trevalin.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "juego para aprender a programar en Python con bloques")
set(CPACK_PACKAGE_DESCRIPTION
  "Trevalin es un juego para niños y niñas que hablan español: cada reto se resuelve\n"
  "armando un programa de Python con bloques, que se ejecuta paso a paso, dibuja con\n"
  "tortugas y hace gráficos. El progreso queda guardado en la computadora.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TREVALIN_WEB_HOST})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS /usr/lib/trevalin)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, fonts-jetbrains-mono, fonts-noto-color-emoji, qt6-translations-l10n")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)
