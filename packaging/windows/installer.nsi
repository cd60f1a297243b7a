; The player's installer: a per-user installation of everything a Windows installation holds.
;   makensis -DSTAGING=<an installed folder> -DOUTFILE=<VomicamSetup.exe> installer.nsi
; STAGING is what `cmake --install build-windows` lays out. An upgrade never overwrites the
; player's profile or state; removing the program keeps them, and the clips, which live in the
; save folder outside the installation.
Unicode true
Target amd64-unicode
!include "LogicLib.nsh"
Name "Vomicam"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Vomicam"
SetCompressor /SOLID lzma
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vomicam"

Section "Vomicam"
  SetOutPath "$INSTDIR"
  File "${STAGING}\KESTROUI.exe"
  File "${STAGING}\vomicam-jobs.exe"
  File "${STAGING}\KestroSr.exe"
  File "${STAGING}\ffmpeg.exe"
  File "${STAGING}\obsapi.dll"
  File "${STAGING}\vomicam.ini"
  SetOutPath "$INSTDIR\plugins"
  File "${STAGING}\plugins\VeskPlugin.dll"
  SetOutPath "$INSTDIR\plugins\VeskPlugin\locale"
  File "${STAGING}\plugins\VeskPlugin\locale\*.txt"
  SetOutPath "$INSTDIR\Help"
  File "${STAGING}\Help\help.chm"
  SetOutPath "$INSTDIR\VKS"
  File "${STAGING}\VKS\75E5C56575CACA06.VKS"
  File "${STAGING}\VKS\B179E433BE77EB3D.VKS"
  File "${STAGING}\VKS\B007ADF95506BE46.VKS"
  SetOutPath "$INSTDIR\VKS\DIRECT"
  File "${STAGING}\VKS\DIRECT\*.jpg"
  ; The player's own files: a fresh installation gets the seed (the hotkeys, the guide at the
  ; first start), an upgrade keeps what is there.
  SetOverwrite off
  SetOutPath "$INSTDIR\profiles"
  File "${STAGING}\profiles\kestro.ini"
  SetOutPath "$INSTDIR\VKS"
  File "${STAGING}\VKS\1B9C3E4C1C9AB1FE.VKS"
  SetOverwrite on

  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; Every file the program names is relative to its installation folder: the shortcut starts
  ; it there.
  SetOutPath "$INSTDIR"
  CreateDirectory "$SMPROGRAMS\Vomicam"
  CreateShortCut "$SMPROGRAMS\Vomicam\Vomicam.lnk" "$INSTDIR\KESTROUI.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Vomicam"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\KESTROUI.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  ; Only what ships goes; the player's profile and state stay, and so does the folder with them.
  Delete "$INSTDIR\KESTROUI.exe"
  Delete "$INSTDIR\vomicam-jobs.exe"
  Delete "$INSTDIR\KestroSr.exe"
  Delete "$INSTDIR\ffmpeg.exe"
  Delete "$INSTDIR\obsapi.dll"
  Delete "$INSTDIR\vomicam.ini"
  Delete "$INSTDIR\Help\help.chm"
  RMDir "$INSTDIR\Help"
  Delete "$INSTDIR\VKS\75E5C56575CACA06.VKS"
  Delete "$INSTDIR\VKS\B179E433BE77EB3D.VKS"
  Delete "$INSTDIR\VKS\B007ADF95506BE46.VKS"
  Delete "$INSTDIR\VKS\DIRECT\*.jpg"
  RMDir "$INSTDIR\VKS\DIRECT"
  Delete "$INSTDIR\plugins\VeskPlugin\locale\*.txt"
  RMDir "$INSTDIR\plugins\VeskPlugin\locale"
  RMDir "$INSTDIR\plugins\VeskPlugin"
  Delete "$INSTDIR\plugins\VeskPlugin.dll"
  RMDir "$INSTDIR\plugins"
  Delete "$INSTDIR\uninstall.exe"
  Delete "$SMPROGRAMS\Vomicam\Vomicam.lnk"
  RMDir "$SMPROGRAMS\Vomicam"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  RMDir "$INSTDIR"
SectionEnd
