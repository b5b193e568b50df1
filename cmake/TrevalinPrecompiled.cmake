# Precompiled headers: the standard library, Qt and the test frameworks are parsed once per
# target instead of once per source file (in the sanitizer build a Qt widget header set alone
# is most of a screen file's compile time).
#
# Called once at the end of the top-level list, over every target of the project: a target of
# three or more sources gets a header of its own (a smaller one does not win back the header's
# compile); one that links Qt gets the Qt headers too, a test suite GoogleTest and QTest. The
# Qt-free layers stay Qt-free: their header holds only the standard library, and the JSON
# header where the target links it.
#
# The compiler cache serves these builds too: the launcher (top-level list) sets the
# sloppiness that ccache needs for precompiled headers, so a fresh build folder finds both the
# header and the objects compiled against it.
#
# On in the dev build (the one CI tests) only: at -O3 GCC 12 gives false array-bounds and
# restrict warnings about inlined std::string copies, and the forced include changes where
# it does, so the optimised presets (release, fast) and the clang fuzz build keep it off.
option(TREVALIN_PCH "Precompile the standard, Qt and test headers" ON)

set(TREVALIN_PCH_STD
  <algorithm> <array> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <deque>
  <filesystem> <fstream> <functional> <limits> <map> <memory> <optional> <set> <span> <sstream> <stdexcept>
  <string> <string_view> <unordered_map> <utility> <variant> <vector>)
set(TREVALIN_PCH_QT
  <QApplication> <QColor> <QCoreApplication> <QElapsedTimer> <QEvent> <QFont> <QFontMetricsF>
  <QHBoxLayout> <QImage> <QKeyEvent> <QLabel> <QLineEdit> <QMouseEvent> <QObject> <QPainter>
  <QPainterPath> <QPixmap> <QPointer> <QPushButton> <QScrollArea> <QScrollBar> <QString>
  <QTimer> <QToolButton> <QVBoxLayout> <QWidget>)
set(TREVALIN_PCH_QT_CORE <QCoreApplication> <QObject> <QString> <QStringList> <QTimer>)
set(TREVALIN_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)

# True in `out` when `target` links `lib`, directly or through the targets it links.
function(_trevalin_links target lib out)
  set(seen "")
  set(todo ${target})
  set(found FALSE)
  while(todo)
    list(POP_FRONT todo t)
    # Imported targets found in a subfolder (GoogleTest, QTest) are not visible from here:
    # they are matched by name.
    if(t STREQUAL lib)
      set(found TRUE)
      break()
    endif()
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(type ${t} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${t} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(APPEND links ${iface})
    endif()
    foreach(l ${links})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
      if(NOT l MATCHES "^\\$<")
        list(APPEND todo ${l})
      endif()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(_trevalin_targets_of dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _trevalin_targets_of(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(trevalin_precompile_headers)
  if(NOT TREVALIN_PCH)
    return()
  endif()
  _trevalin_targets_of(${CMAKE_SOURCE_DIR} targets)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(sources ${t} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    if(count LESS 3)
      continue()
    endif()
    set(headers ${TREVALIN_PCH_STD})
    _trevalin_links(${t} nlohmann_json::nlohmann_json json)
    if(json)
      list(APPEND headers <nlohmann/json.hpp>)
    endif()
    _trevalin_links(${t} Qt6::Widgets widgets)
    _trevalin_links(${t} Qt6::Core core)
    if(widgets)
      list(APPEND headers ${TREVALIN_PCH_QT})
    elseif(core)
      list(APPEND headers ${TREVALIN_PCH_QT_CORE})
    endif()
    _trevalin_links(${t} GTest::gtest gtest)
    _trevalin_links(${t} GTest::gtest_main gtest_main)
    if(gtest OR gtest_main)
      list(APPEND headers ${TREVALIN_PCH_TEST})
      _trevalin_links(${t} trevalin_qt_test qttest)
      if(qttest)
        list(APPEND headers <QTest>)
      endif()
    endif()
    target_precompile_headers(${t} PRIVATE ${headers})
  endforeach()
endfunction()
