# Installing Vardune as a desktop program: binaries, the menu entry, icons, AppStream
# metadata, manual pages and documents, all under CMAKE_INSTALL_PREFIX (DESTDIR honoured).
# `make package` turns the same tree into a Debian package.
include(GNUInstallDirs)

set(VARDUNE_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(VARDUNE_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(VARDUNE_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/vardune)

install(TARGETS vardune-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET vardune)
  install(TARGETS vardune RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${VARDUNE_PACKAGING_DIR}/vardune.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
  foreach(size 16 32 48 256)
    install(FILES ${CMAKE_SOURCE_DIR}/res/vardune${size}.png
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps
            RENAME vardune.png)
  endforeach()
  configure_file(${VARDUNE_PACKAGING_DIR}/vardune.metainfo.xml.in ${VARDUNE_GENERATED_DIR}/vardune.metainfo.xml @ONLY)
  install(FILES ${VARDUNE_GENERATED_DIR}/vardune.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
endif()

# Manual pages: scdoc turns the Markdown-like sources in man/ into roff; the version
# comes in through configure_file.
find_program(SCDOC scdoc)
find_program(GZIP gzip)
if(SCDOC AND GZIP)
  set(pages)
  foreach(page vardune.1 vardune-cli.1)
    configure_file(${CMAKE_SOURCE_DIR}/man/${page}.scd ${VARDUNE_GENERATED_DIR}/man/${page}.scd @ONLY)
    add_custom_command(
      OUTPUT ${VARDUNE_GENERATED_DIR}/man/${page}.gz
      COMMAND sh -c "\"$0\" < ${page}.scd > ${page} && \"$1\" -9nf ${page}" ${SCDOC} ${GZIP}
      WORKING_DIRECTORY ${VARDUNE_GENERATED_DIR}/man
      VERBATIM
      DEPENDS ${VARDUNE_GENERATED_DIR}/man/${page}.scd
      COMMENT "Manual page ${page}")
    list(APPEND pages ${VARDUNE_GENERATED_DIR}/man/${page}.gz)
  endforeach()
  add_custom_target(manpages ALL DEPENDS ${pages})
  install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(WARNING "scdoc or gzip not found: the manual pages are not built")
endif()

install(FILES ${CMAKE_SOURCE_DIR}/README.md ${VARDUNE_PACKAGING_DIR}/copyright DESTINATION ${VARDUNE_DOC_DIR})
foreach(licence LICENSE LICENSE.md LICENSE.txt COPYING)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${licence})
    install(FILES ${CMAKE_SOURCE_DIR}/${licence} DESTINATION ${VARDUNE_DOC_DIR})
  endif()
endforeach()
# Debian wants a changelog in every package, compressed without a time stamp.
configure_file(${VARDUNE_PACKAGING_DIR}/changelog.in ${VARDUNE_GENERATED_DIR}/changelog @ONLY)
add_custom_command(
  OUTPUT ${VARDUNE_GENERATED_DIR}/changelog.gz
  COMMAND gzip -9nfk changelog
  WORKING_DIRECTORY ${VARDUNE_GENERATED_DIR}
  VERBATIM
  DEPENDS ${VARDUNE_GENERATED_DIR}/changelog)
add_custom_target(changelog ALL DEPENDS ${VARDUNE_GENERATED_DIR}/changelog.gz)
install(FILES ${VARDUNE_GENERATED_DIR}/changelog.gz DESTINATION ${VARDUNE_DOC_DIR})

# The Debian package: vardune_<version>_<arch>.deb, dependencies found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vardune)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Vardune developers <vardune@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converts indexed stage pictures into 8x8 tile data")
# CPack indents the lines and marks the empty one as a paragraph break.
set(CPACK_PACKAGE_DESCRIPTION "Vardune cuts an indexed-colour picture of a stage into unique 8x8 patterns
(with mirroring and 16-colour palette blocks), a BG map, footing codes from
a CSV file, a mask and annotated preview pictures, and a conversion log.

The package holds the desktop window (vardune) and the command line
(vardune-cli) for build pipelines.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
include(CPack)

# The installed tree: files in place, desktop entry, metadata and manual pages valid.
add_test(NAME install_tree COMMAND ${CMAKE_SOURCE_DIR}/scripts/check_install.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION}
                                   $<TARGET_EXISTS:vardune>)
