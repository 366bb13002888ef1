# The Windows installer: `make package-windows` makes vardune-VERSION-setup.exe with CPack's
# NSIS generator. Both programs, README and LICENSE go into one folder under Program Files,
# with a Start-menu folder, an uninstaller and, for the window, "Open with" for .bmp and .png.
set(VARDUNE_WINDOWS_PROGRAMS vardune-cli)
if(TARGET vardune)
  list(APPEND VARDUNE_WINDOWS_PROGRAMS vardune)
endif()
install(TARGETS ${VARDUNE_WINDOWS_PROGRAMS} RUNTIME DESTINATION .)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION .)

set(CPACK_GENERATOR NSIS)
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME Vardune)
set(CPACK_PACKAGE_VENDOR Vardune)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converts indexed stage pictures into 8x8 tile data")
set(CPACK_PACKAGE_FILE_NAME vardune-${PROJECT_VERSION}-setup)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Vardune)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Vardune)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# 64-bit programs: a 64-bit installer, into the 64-bit Program Files.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME Vardune) # also the Start-menu folder's name
set(CPACK_NSIS_DISPLAY_NAME "Vardune")
# An older install is removed by the installer itself, not by CPack's start-up step: that
# one runs the older uninstaller in its own folder, which leaves it behind, and a later run
# of it removes the current install's entries. What the older install's entry names is
# removed, wherever it is; a folder holding anything this installer did not put there is
# refused before anything changes, so the uninstaller never removes a user's file.
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL OFF)
set(uninstall_key "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vardune")
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS "
  ReadRegStr $R0 SHCTX \"${uninstall_key}\" \"UninstallString\"
  StrCpy $R1 $R0 1
  StrCmp $R1 '\"' 0 +2
    StrCpy $R0 $R0 -1 1
  StrCpy $R2 ''
  StrCmp $R0 '' vardune_older_found
    StrCpy $R2 $R0 -14
  vardune_older_found:
  FindFirst $R3 $R4 \"$INSTDIR\\*\"
  vardune_check_next:
    StrCmp $R4 '' vardune_check_done
    StrCmp $R4 '.' vardune_check_skip
    StrCmp $R4 '..' vardune_check_skip
    StrCmp $INSTDIR $R2 0 vardune_foreign
    StrCmp $R4 'vardune.exe' vardune_check_skip
    StrCmp $R4 'vardune-cli.exe' vardune_check_skip
    StrCmp $R4 'README.md' vardune_check_skip
    StrCmp $R4 'LICENSE' vardune_check_skip
    StrCmp $R4 'Uninstall.exe' vardune_check_skip
  vardune_foreign:
    FindClose $R3
    MessageBox MB_OK|MB_ICONSTOP \"$INSTDIR holds files that Vardune did not install ($R4). Please choose an empty folder or a new one.\" /SD IDOK
    SetErrorLevel 2
    Quit
  vardune_check_skip:
    FindNext $R3 $R4
    Goto vardune_check_next
  vardune_check_done:
  FindClose $R3
  StrCmp $R2 '' vardune_no_older
  IfFileExists \"$R2\\Uninstall.exe\" 0 vardune_no_older
    ExecWait '\"$R2\\Uninstall.exe\" /S _?=$R2'
    Delete \"$R2\\Uninstall.exe\"
    RMDir \"$R2\"
  vardune_no_older:
  SetOutPath \"$INSTDIR\"")
set(CPACK_NSIS_MODIFY_PATH OFF)
# The Start-menu folder: the window when there is one, a command prompt in the program's
# folder for vardune-cli, and the README in Notepad (.md has no program of its own there).
set(CPACK_NSIS_CREATE_ICONS_EXTRA "
  CreateShortCut \"$SMPROGRAMS\\$STARTMENU_FOLDER\\Vardune command prompt.lnk\" \"$SYSDIR\\cmd.exe\" '/k cd /d \"$INSTDIR\"'
  CreateShortCut \"$SMPROGRAMS\\$STARTMENU_FOLDER\\Vardune README.lnk\" \"$WINDIR\\notepad.exe\" '\"$INSTDIR\\README.md\"'")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "
  Delete \"$SMPROGRAMS\\$MUI_TEMP\\Vardune command prompt.lnk\"
  Delete \"$SMPROGRAMS\\$MUI_TEMP\\Vardune README.lnk\"")
if(TARGET vardune)
  set(CPACK_PACKAGE_EXECUTABLES vardune Vardune)
  set(CPACK_NSIS_INSTALLED_ICON_NAME vardune.exe)
  # "Open with" lists the window for both picture types; nothing takes over their default.
  set(classes "Software\\Classes")
  set(app "${classes}\\Applications\\vardune.exe")
  set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "
  WriteRegStr SHCTX \"${app}\" \"FriendlyAppName\" \"Vardune\"
  WriteRegStr SHCTX \"${app}\\shell\\open\\command\" \"\" '\"$INSTDIR\\vardune.exe\" \"%1\"'
  WriteRegStr SHCTX \"${app}\\SupportedTypes\" \".bmp\" \"\"
  WriteRegStr SHCTX \"${app}\\SupportedTypes\" \".png\" \"\"
  WriteRegStr SHCTX \"${classes}\\.bmp\\OpenWithList\\vardune.exe\" \"\" \"\"
  WriteRegStr SHCTX \"${classes}\\.png\\OpenWithList\\vardune.exe\" \"\" \"\"")
  set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "
  DeleteRegKey SHCTX \"${app}\"
  DeleteRegKey SHCTX \"${classes}\\.bmp\\OpenWithList\\vardune.exe\"
  DeleteRegKey SHCTX \"${classes}\\.png\\OpenWithList\\vardune.exe\"")
endif()
include(CPack)

# What the installer holds, built without the tests; cpack then builds nothing more.
add_custom_target(windows-programs DEPENDS ${VARDUNE_WINDOWS_PROGRAMS})
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
