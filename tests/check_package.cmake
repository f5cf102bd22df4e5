# Checks a built Debian package: it holds both programs, the plot pane, the
# menu entry, the icon, the AppStream metadata and the user guide with its
# pictures, and it names the shared libraries it needs.  Run as
#   cmake -DPACKAGE_DIR=<folder with probcalc_*.deb> -P tests/check_package.cmake
# It says "no package built" and stops when the folder holds no package.
file(GLOB packages "${PACKAGE_DIR}/probcalc_*.deb")
if(NOT packages)
  message("no package built in ${PACKAGE_DIR}: run scripts/package")
  return()
endif()
list(SORT packages)
list(GET packages -1 package)

execute_process(COMMAND dpkg-deb --contents ${package}
                OUTPUT_VARIABLE contents RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "dpkg-deb --contents ${package} failed")
endif()
message("${contents}")
set(expected
  ./usr/bin/probcalc
  ./usr/bin/probcalc-cli
  ./usr/bin/probcalc-plot.so
  ./usr/share/applications/com.example.probcalc.desktop
  ./usr/share/icons/hicolor/scalable/apps/com.example.probcalc.svg
  ./usr/share/metainfo/com.example.probcalc.metainfo.xml
  ./usr/share/doc/probcalc/guide.md
  ./usr/share/doc/probcalc/images/1-main-window.png
  ./usr/share/doc/probcalc/images/guide-plot.png
  ./usr/share/doc/probcalc/images/guide-table.png
)
foreach(path IN LISTS expected)
  string(FIND "${contents}" " ${path}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${package} lacks ${path}")
  endif()
endforeach()

execute_process(COMMAND dpkg-deb --field ${package} Package Version Depends Section Maintainer
                OUTPUT_VARIABLE fields RESULT_VARIABLE result)
message("${fields}")
foreach(needed "Package: probcalc" "Section: science" "libqt6widgets6" "libqt6charts6" "libc6"
               "@example.com>")
  string(FIND "${fields}" "${needed}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${package}: its control fields lack ${needed}")
  endif()
endforeach()
message("package ${package} holds every file")
