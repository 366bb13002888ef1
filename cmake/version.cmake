# The version number lives only in project(); everything that shows it reads this header.
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${CMAKE_BINARY_DIR}/generated/vardune_version.h @ONLY)
add_library(vardune_version INTERFACE)
target_include_directories(vardune_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
