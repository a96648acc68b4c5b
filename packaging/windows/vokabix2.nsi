; The German setup of Vokabix2 for Windows: installs for the current user
; without administrator rights, adds start-menu entries that start the
; programs in the vocabulary folder Dokumente\Vokabix2, and an uninstaller
; that removes the programs and never that folder.
;
; makensis -DVERSION=2.0.0 -DOUTFILE=<setup.exe> -DICON=<vokabix2.ico>
;          -DFILES=<files.nsh> -DUNFILES=<unfiles.nsh> vokabix2.nsi
; scripts/windows.sh writes the two lists (File and Delete lines) from the
; folder of the portable zip, so both downloads hold the same files.

; 64-bit like the programs, so it runs where they run.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"

Name "Vokabix2"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Vokabix2"
InstallDirRegKey HKCU "Software\Vokabix2" "InstallDir"
BrandingText "Vokabix2 ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1031 "ProductName" "Vokabix2"
VIAddVersionKey /LANG=1031 "FileDescription" "Vokabix2 ${VERSION} einrichten"
VIAddVersionKey /LANG=1031 "FileVersion" "${VERSION}.0"
VIAddVersionKey /LANG=1031 "ProductVersion" "${VERSION}.0"
VIAddVersionKey /LANG=1031 "LegalCopyright" "Vokabix2"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\vokabix2.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Vokabix2 starten"
!define MUI_FINISHPAGE_RUN_FUNCTION StartTrainer

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "German"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vokabix2"
!define VOCABULARY "$DOCUMENTS\Vokabix2"

Function StartTrainer
  SetOutPath "${VOCABULARY}"
  Exec '"$INSTDIR\vokabix2.exe"'
FunctionEnd

Section "Vokabix2"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  !include "${FILES}"
  WriteUninstaller "$INSTDIR\Deinstallieren.exe"

  ; The working folder of a shortcut is the output path when it is made.
  CreateDirectory "${VOCABULARY}"
  SetOutPath "${VOCABULARY}"
  CreateDirectory "$SMPROGRAMS\Vokabix2"
  CreateShortCut "$SMPROGRAMS\Vokabix2\Vokabix2.lnk" "$INSTDIR\vokabix2.exe" "" "$INSTDIR\vokabix2.exe" 0
  CreateShortCut "$SMPROGRAMS\Vokabix2\Seitenimport.lnk" "$INSTDIR\seitenimport.exe" "" "$INSTDIR\seitenimport.exe" 0
  CreateShortCut "$SMPROGRAMS\Vokabix2\Wortlisten.lnk" "$INSTDIR\vokabix2-wortlisten.exe" "" "$INSTDIR\vokabix2-wortlisten.exe" 0
  CreateShortCut "$SMPROGRAMS\Vokabix2\Lernverlauf.lnk" "$INSTDIR\vokabix2-verlauf.exe" "" "$INSTDIR\vokabix2-verlauf.exe" 0
  CreateShortCut "$SMPROGRAMS\Vokabix2\Vokabix2 deinstallieren.lnk" "$INSTDIR\Deinstallieren.exe"

  WriteRegStr HKCU "Software\Vokabix2" "InstallDir" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Vokabix2"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Vokabix2"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vokabix2.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Deinstallieren.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Deinstallieren.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Removes exactly what the setup put there, so a program folder the user
; shares with other files, and the vocabulary folder, keep everything else.
Section "Uninstall"
  SetShellVarContext current
  !include "${UNFILES}"
  Delete "$INSTDIR\Deinstallieren.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Vokabix2\Vokabix2.lnk"
  Delete "$SMPROGRAMS\Vokabix2\Seitenimport.lnk"
  Delete "$SMPROGRAMS\Vokabix2\Wortlisten.lnk"
  Delete "$SMPROGRAMS\Vokabix2\Lernverlauf.lnk"
  Delete "$SMPROGRAMS\Vokabix2\Vokabix2 deinstallieren.lnk"
  RMDir "$SMPROGRAMS\Vokabix2"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\Vokabix2"
SectionEnd
