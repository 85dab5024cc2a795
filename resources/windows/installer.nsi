; The Windows installer: a per-user install, without administrator rights,
; into %LOCALAPPDATA%\Programs\Talvex, with a Start menu entry, an optional
; start at sign-in and an uninstaller listed under Settings > Apps. The
; uninstaller removes only the files the installer put there: the user's data
; (kept per user, in %APPDATA%\talvex\talvex) is never touched.
;
; makensis -INPUTCHARSET UTF8 -DVERSION=1.00 -DSOURCE=<unzipped folder>
;          -DICON=<talvex.ico> -DFILES=<removals> -DOUTFILE=<setup.exe> installer.nsi
; FILES: the uninstaller's Delete and RMDir lines for every file and folder
; in SOURCE, written by scripts/build-installer.sh.

Unicode true
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "Sections.nsh"
!include "FileFunc.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Talvex"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"

Name "Talvex"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Talvex"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Talvex ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\talvex.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\はじめにお読みください.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"

Section "Talvex（必須）" SectionProgram
    SectionIn RO
    SetOutPath "$INSTDIR"
    File /r "${SOURCE}/*.*"
    ; The program knows itself installed by this, and keeps its data per user.
    FileOpen $0 "$INSTDIR\installed-copy" w
    FileWrite $0 "Installed by the Talvex installer: the data lives in the per-user folder.$\r$\n"
    FileClose $0
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Talvex.lnk" "$INSTDIR\talvex.exe" "" "$INSTDIR\talvex.exe" 0

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Talvex"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Talvex"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\talvex.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section /o "サインインしたときに Talvex を起動する" SectionStartAtSignIn
    WriteRegStr HKCU "${RUN_KEY}" "Talvex" '"$INSTDIR\talvex.exe"'
SectionEnd

; An update that leaves the choice off takes a start at sign-in away.
Section "-StartAtSignInOff"
    ${IfNot} ${SectionIsSelected} ${SectionStartAtSignIn}
        DeleteRegValue HKCU "${RUN_KEY}" "Talvex"
    ${EndIf}
SectionEnd

; A silent install (/S) starts at sign-in where /StartAtSignIn is given.
Function .onInit
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/StartAtSignIn" $1
    ${IfNot} ${Errors}
        !insertmacro SelectSection ${SectionStartAtSignIn}
    ${EndIf}
FunctionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
    !insertmacro MUI_DESCRIPTION_TEXT ${SectionProgram} "Talvex のプログラムと、スタートメニューの項目です。"
    !insertmacro MUI_DESCRIPTION_TEXT ${SectionStartAtSignIn} "Windows にサインインするたびに、パレットを自動で表示します。"
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Section "Uninstall"
    ; Only what the installer put there; the data lives elsewhere, and
    ; anything else in the folder stays too.
    !include "${FILES}"
    Delete "$INSTDIR\installed-copy"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\Talvex.lnk"
    DeleteRegValue HKCU "${RUN_KEY}" "Talvex"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
