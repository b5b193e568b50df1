# What `cmake --install` lays out, under any prefix (/usr in the package):
#   bin/trevalin                          the host; finds App through its RUNPATH
#   lib/trevalin/libApp.so                App, private to the game
#   share/trevalin/                       the assets: content/, images/, audio/, fonts/
#   share/trevalin/screenshots/           the pictures the AppStream metadata names
#   share/applications/<id>.desktop       the desktop entry
#   share/icons/hicolor/<n>x<n>/apps/     the icon at 64, 128 and 256 px (from our turtle)
#   share/metainfo/<id>.metainfo.xml      the AppStream metadata
#   share/doc/trevalin/copyright          the licences
# The game finds its assets from its own folder (bin/../share/trevalin), so nothing of the
# environment is needed. Generated pictures and sounds come from this build's tree.

set(TREVALIN_PRIVATE_LIBDIR lib/trevalin)
set(TREVALIN_SHARE_DIR share/trevalin)

install(TARGETS trevalin RUNTIME DESTINATION bin)
install(TARGETS App LIBRARY DESTINATION ${TREVALIN_PRIVATE_LIBDIR})
set_target_properties(trevalin PROPERTIES INSTALL_RPATH "$ORIGIN/../${TREVALIN_PRIVATE_LIBDIR}")

install(DIRECTORY ${TREVALIN_SOURCE_ASSETS_DIR}/content DESTINATION ${TREVALIN_SHARE_DIR}
        FILES_MATCHING PATTERN "*.json")
install(DIRECTORY ${TREVALIN_GENERATED_ASSETS_DIR}/images DESTINATION ${TREVALIN_SHARE_DIR}
        FILES_MATCHING PATTERN "*.png")
install(DIRECTORY ${TREVALIN_GENERATED_ASSETS_DIR}/audio DESTINATION ${TREVALIN_SHARE_DIR}
        FILES_MATCHING PATTERN "*.mp3")
# Fetched by scripts/setup; without it the game falls back to a system typeface.
install(DIRECTORY ${TREVALIN_SOURCE_ASSETS_DIR}/fonts/baloo-2 DESTINATION ${TREVALIN_SHARE_DIR}/fonts OPTIONAL
        FILES_MATCHING PATTERN "*.woff2" PATTERN "LICENSE")

# --- desktop integration ---------------------------------------------------------------------
set(TREVALIN_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
# The screenshots the metadata shows, each with its caption; the files ship with the game and
# the metadata names them on the web host, where the same files are published.
set(TREVALIN_SCREENSHOTS
  "inicio.png|El camino de retos del primer mundo, con el primero ya resuelto"
  "reto.png|Un reto resuelto: el programa de bloques, la paleta y la consola")
set(TREVALIN_METAINFO_SCREENSHOTS "")
set(kind "default")
foreach(entry ${TREVALIN_SCREENSHOTS})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 file)
  list(GET parts 1 caption)
  string(APPEND TREVALIN_METAINFO_SCREENSHOTS
    "    <screenshot type=\"${kind}\">\n"
    "      <caption>${caption}</caption>\n"
    "      <image>${TREVALIN_WEB_HOST}/screenshots/${file}</image>\n"
    "    </screenshot>\n")
  install(FILES ${TREVALIN_PACKAGING_DIR}/screenshots/${file} DESTINATION ${TREVALIN_SHARE_DIR}/screenshots)
  set(kind "extra")
endforeach()
# The date of this version's release, as the metadata's release list shows it.
set(TREVALIN_RELEASE_DATE "2026-12-17")

set(desktop_file ${CMAKE_BINARY_DIR}/packaging/${TREVALIN_APP_ID}.desktop)
set(metainfo_file ${CMAKE_BINARY_DIR}/packaging/${TREVALIN_APP_ID}.metainfo.xml)
configure_file(${TREVALIN_PACKAGING_DIR}/trevalin.desktop.in ${desktop_file} @ONLY)
configure_file(${TREVALIN_PACKAGING_DIR}/trevalin.metainfo.xml.in ${metainfo_file} @ONLY)
install(FILES ${desktop_file} DESTINATION share/applications)
install(FILES ${metainfo_file} DESTINATION share/metainfo)
foreach(side 64 128 256)
  install(FILES ${TREVALIN_ICON_DIR}/icon-${side}.png DESTINATION share/icons/hicolor/${side}x${side}/apps
          RENAME ${TREVALIN_APP_ID}.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION share/doc/trevalin RENAME copyright)

# `install` builds only what it installs, not every tool and test of the tree.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
add_custom_target(trevalin_installable DEPENDS trevalin App trevalin_images)
if(TARGET trevalin_audio_assets)
  add_dependencies(trevalin_installable trevalin_audio_assets)
endif()
