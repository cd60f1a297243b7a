; The player's installer: a per-user installation of everything a Windows installation holds.
;   makensis -DSTAGING=<an installed folder> -DOUTFILE=<VomicamSetup.exe> -DICON=<vomicam.ico>
;            -DSIDE=<the pages' side picture, .bmp> -DCLOSER=<vomicam-close.exe> -DVERSION=<a.b.c>
;            installer.nsi
; STAGING is what `cmake --install build-windows` lays out. An upgrade never overwrites the
; player's profile or state; removing the program keeps them, and the clips, which live in the
; save folder outside the installation. A Vomicam that runs is asked to close first, and a file
; that still cannot be replaced stops the installation with a message (silently: a non-zero
; exit status), never leaving old programs behind unsaid.
Unicode true
Target amd64-unicode
!include "LogicLib.nsh"
!include "MUI2.nsh"
Name "Vomicam"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Vomicam"
SetCompressor /SOLID lzma
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vomicam"
; An upgrade goes where the player installed Vomicam before.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=2052 "ProductName" "Vomicam"
VIAddVersionKey /LANG=2052 "FileDescription" "Vomicam 安装程序"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "LegalCopyright" "Vomicam"

BrandingText "Vomicam ${VERSION}"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${SIDE}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "启动 Vomicam"
!define MUI_FINISHPAGE_RUN_FUNCTION StartVomicam
!define MUI_FINISHPAGE_SHOWREADME
!define MUI_FINISHPAGE_SHOWREADME_TEXT "在桌面上创建快捷方式"
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION MakeDesktopShortcut
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

; Every file the program names is relative to its installation folder: it starts there, as its
; shortcuts start it.
Function StartVomicam
  SetOutPath "$INSTDIR"
  Exec '"$INSTDIR\KESTROUI.exe"'
FunctionEnd

Function MakeDesktopShortcut
  SetOutPath "$INSTDIR"
  CreateShortCut "$DESKTOP\Vomicam.lnk" "$INSTDIR\KESTROUI.exe"
FunctionEnd

; A running Vomicam (or its recorder, its job runner, their ffmpeg) keeps its programs from being
; replaced or removed: it is asked to close through its window, and waited for.
!macro CLOSE_RUNNING_VOMICAM un
Function ${un}CloseRunningVomicam
  InitPluginsDir
  File "/oname=$PLUGINSDIR\vomicam-close.exe" "${CLOSER}"
  retry:
    DetailPrint "正在关闭运行中的 Vomicam……"
    SetDetailsPrint none
    ClearErrors
    ExecWait '"$PLUGINSDIR\vomicam-close.exe" "$INSTDIR"' $0
    SetDetailsPrint both
    ${If} ${Errors}
    ${OrIf} $0 != 0
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Vomicam 或它启动的程序仍在运行，它们的文件无法替换。$\r$\n请关闭 Vomicam 后点“重试”，或点“取消”退出。" /SD IDCANCEL IDRETRY retry
      SetErrorLevel 2
      Quit
    ${EndIf}
FunctionEnd
!macroend
!insertmacro CLOSE_RUNNING_VOMICAM ""
!insertmacro CLOSE_RUNNING_VOMICAM "un."

; After the files of a section: one that could not be written stops everything with a message.
!macro STOP_IF_NOT_WRITTEN what
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "${what}" /SD IDOK
    SetErrorLevel 3
    Quit
  ${EndIf}
!macroend

Section "Vomicam"
  Call CloseRunningVomicam
  ClearErrors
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
  !insertmacro STOP_IF_NOT_WRITTEN "Vomicam 的文件无法写入安装文件夹：$INSTDIR$\r$\n安装没有完成。请确认没有程序正在使用这些文件，然后重新运行安装程序。"

  WriteUninstaller "$INSTDIR\uninstall.exe"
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
  Call un.CloseRunningVomicam
  ; Only what ships goes; the player's profile and state stay, and so does the folder with them.
  ClearErrors
  Delete "$INSTDIR\KESTROUI.exe"
  Delete "$INSTDIR\vomicam-jobs.exe"
  Delete "$INSTDIR\KestroSr.exe"
  Delete "$INSTDIR\ffmpeg.exe"
  Delete "$INSTDIR\obsapi.dll"
  Delete "$INSTDIR\vomicam.ini"
  Delete "$INSTDIR\Help\help.chm"
  Delete "$INSTDIR\VKS\75E5C56575CACA06.VKS"
  Delete "$INSTDIR\VKS\B179E433BE77EB3D.VKS"
  Delete "$INSTDIR\VKS\B007ADF95506BE46.VKS"
  Delete "$INSTDIR\VKS\DIRECT\*.jpg"
  Delete "$INSTDIR\plugins\VeskPlugin\locale\*.txt"
  Delete "$INSTDIR\plugins\VeskPlugin.dll"
  !insertmacro STOP_IF_NOT_WRITTEN "Vomicam 的文件无法删除：$INSTDIR$\r$\n卸载没有完成。请确认没有程序正在使用这些文件，然后重新卸载。"
  ; Folders go only when nothing of the player's is left in them.
  RMDir "$INSTDIR\Help"
  RMDir "$INSTDIR\VKS\DIRECT"
  RMDir "$INSTDIR\plugins\VeskPlugin\locale"
  RMDir "$INSTDIR\plugins\VeskPlugin"
  RMDir "$INSTDIR\plugins"
  Delete "$INSTDIR\uninstall.exe"
  Delete "$SMPROGRAMS\Vomicam\Vomicam.lnk"
  Delete "$DESKTOP\Vomicam.lnk"
  RMDir "$SMPROGRAMS\Vomicam"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  RMDir "$INSTDIR"
SectionEnd
