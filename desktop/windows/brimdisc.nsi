; SPDX-License-Identifier: GPL-3.0-or-later
; The Windows installer: the folder that `cmake --install` stages (STAGE) goes under Program
; Files\Brimdisc, with Start menu entries for the launcher (the one to click) and the player, an
; entry in the system's list of programs, and an uninstaller that takes all of it away again.
; scripts/windows.sh runs: makensis -DVERSION=... -DSTAGE=... -DOUTFILE=... brimdisc.nsi
; A 64-bit installer for the 64-bit programs: it runs where they do, without 32-bit support.
Target amd64-unicode
SetCompressor /SOLID lzma
!include "x64.nsh"

Name "Brimdisc"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Brimdisc"
RequestExecutionLevel admin
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Brimdisc"

Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles
LicenseData "${STAGE}\LICENSE.txt"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "Brimdisc needs a 64-bit Windows."
    Abort
  ${EndIf}
  SetRegView 64
FunctionEnd

Section "Brimdisc"
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  SetShellVarContext all
  CreateDirectory "$SMPROGRAMS\Brimdisc"
  CreateShortCut "$SMPROGRAMS\Brimdisc\Brimdisc.lnk" "$INSTDIR\launcher.exe"
  CreateShortCut "$SMPROGRAMS\Brimdisc\Brimdisc Player.lnk" "$INSTDIR\brimdisc.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Brimdisc"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\launcher.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

; The options the launcher stored stay: they are the user's, as on the disc.
Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Brimdisc\Brimdisc.lnk"
  Delete "$SMPROGRAMS\Brimdisc\Brimdisc Player.lnk"
  RMDir "$SMPROGRAMS\Brimdisc"
  ; Only what the installer put there, by kind, then the folder if nothing else is left in it:
  ; the folder may have been chosen to be one that holds other things too.
  Delete "$INSTDIR\*.exe"
  Delete "$INSTDIR\*.dll"
  Delete "$INSTDIR\*.txt"
  Delete "$INSTDIR\DejaVuSans-Bold.ttf"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
