# The installation folder is what the program expects as its current directory. Each target
# installs itself beside its own definition; the shared layout is laid out here.
install(FILES KESTROUI/res/vomicam.ini DESTINATION . PERMISSIONS OWNER_READ OWNER_WRITE)
install(DIRECTORY DESTINATION VKS/DIRECT)
install(CODE "set(VOMICAM_PROFILE_TEMPLATE \"${PROJECT_SOURCE_DIR}/KESTROUI/res/profiles/kestro.ini\")")
install(SCRIPT KESTROUI/app/InstallPlayerFiles.cmake)
install(DIRECTORY DESTINATION Help)
install(DIRECTORY DESTINATION plugins)
if(NOT WIN32)
  find_program(VOMICAM_FFMPEG ffmpeg REQUIRED)
  install(CODE "file(CREATE_LINK \"${VOMICAM_FFMPEG}\" \"\${CMAKE_INSTALL_PREFIX}/ffmpeg\" SYMBOLIC)")
endif()
