; The installer of Zanvelo for Windows (makensis -DDIST=folder -DVERSION=x.y -DOUT=file):
; the program under Program Files, a Start-menu entry, a desktop shortcut
; (offered, on by default), an uninstaller, and the marker of an installed
; copy, which keeps its pool in %APPDATA%\zanvelo.
; Runs silently with /S.
; A 64-bit installer, as the program (Wine runs it without its 32-bit part).
Target amd64-unicode
!include "MUI2.nsh"

Name "Zanvelo ${VERSION}"
OutFile "${OUT}"
InstallDir "$PROGRAMFILES64\Zanvelo"
InstallDirRegKey HKLM "Software\Korvane\Zanvelo" "InstallDir"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define MUI_ICON "${ICON}"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zanvelo"

Section "Zanvelo" SecProgram
  SectionIn RO
  SetRegView 64
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File /r "${DIST}\*.*"
  FileOpen $0 "$INSTDIR\zanvelo.installed" w
  FileWrite $0 "This file marks an installed copy of Zanvelo: its pool lives in %APPDATA%\zanvelo.$\r$\n"
  FileClose $0
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateDirectory "$SMPROGRAMS\Zanvelo"
  CreateShortcut "$SMPROGRAMS\Zanvelo\Zanvelo.lnk" "$INSTDIR\zanvelo.exe"
  CreateShortcut "$SMPROGRAMS\Zanvelo\卸载 Zanvelo.lnk" "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "Software\Korvane\Zanvelo" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Zanvelo ${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Korvane"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zanvelo.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
SectionEnd

Section "桌面快捷方式" SecDesktop
  SetShellVarContext all
  CreateShortcut "$DESKTOP\Zanvelo.lnk" "$INSTDIR\zanvelo.exe"
SectionEnd

; The pool in %APPDATA%\zanvelo is the user's and stays.
Section "Uninstall"
  SetRegView 64
  SetShellVarContext all
  RMDir /r "$SMPROGRAMS\Zanvelo"
  Delete "$DESKTOP\Zanvelo.lnk"
  RMDir /r "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\Korvane\Zanvelo"
SectionEnd
