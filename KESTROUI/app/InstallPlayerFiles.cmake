# Run by `cmake --install`: lays down the player's own files only where none exist, so a
# reinstall never resets hotkeys, modes or the login, and seeds the show-guide flag of a fresh
# installation, as an installer would. Needs VOMICAM_PROFILE_TEMPLATE.
set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

if(NOT EXISTS "${prefix}/profiles/kestro.ini")
  file(INSTALL "${VOMICAM_PROFILE_TEMPLATE}" DESTINATION "${prefix}/profiles")
else()
  message(STATUS "Kept: ${prefix}/profiles/kestro.ini")
endif()

set(main_state "${prefix}/VKS/1B9C3E4C1C9AB1FE.VKS")
if(NOT EXISTS "${main_state}")
  message(STATUS "Seeding: ${main_state}")
  file(WRITE "${main_state}" "[07133396A7B8ED70]\nF430F640F7D42037=1\n")
  # It will hold the sealed access token.
  file(CHMOD "${main_state}" PERMISSIONS OWNER_READ OWNER_WRITE)
else()
  message(STATUS "Kept: ${main_state}")
endif()
