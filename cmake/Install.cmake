# The installation folder is what the program expects as its current directory. Each target
# installs itself beside its own definition; the shared layout is laid out here.
install(FILES KESTROUI/res/vomicam.ini DESTINATION . PERMISSIONS OWNER_READ OWNER_WRITE)
install(DIRECTORY DESTINATION VKS/DIRECT)
install(CODE "set(VOMICAM_PROFILE_TEMPLATE \"${PROJECT_SOURCE_DIR}/KESTROUI/res/profiles/kestro.ini\")")
install(SCRIPT KESTROUI/app/InstallPlayerFiles.cmake)
install(DIRECTORY DESTINATION Help)
install(DIRECTORY DESTINATION plugins)
if(WIN32)
  # The static Windows ffmpeg of packaging/windows/ffmpeg (fetched by ./scripts/setup.sh, pinned by
  # its lock file; GPL-3.0, see docs/windows.md).
  set(VOMICAM_FFMPEG_EXE ${PROJECT_SOURCE_DIR}/packaging/windows/ffmpeg/node_modules/@ffmpeg-installer/win32-x64/ffmpeg.exe)
  if(NOT EXISTS ${VOMICAM_FFMPEG_EXE})
    message(FATAL_ERROR "No ffmpeg.exe for Windows: run ./scripts/setup.sh (it fetches ${VOMICAM_FFMPEG_EXE})")
  endif()
  install(PROGRAMS ${VOMICAM_FFMPEG_EXE} DESTINATION .)
else()
  find_program(VOMICAM_FFMPEG ffmpeg REQUIRED)
  install(CODE "file(CREATE_LINK \"${VOMICAM_FFMPEG}\" \"\${CMAKE_INSTALL_PREFIX}/ffmpeg\" SYMBOLIC)")
endif()
