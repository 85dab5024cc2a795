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
; The hidden window by which a running palette is reached, and the message
; that asks it to end as its 終了 does (src/desktop/handover_win.cpp).
!define HANDOVER_CLASS "TalvexHandOver"
!define END_MESSAGE "TalvexEndPalette"
; How long palettes asked to end are waited for, in tenths of a second.
!define END_WAIT 150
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

; A running palette of this installation holds talvex.exe and its DLLs, and
; perhaps data it is still to write: each is asked to end as its 終了 does (it
; saves what it holds, and asks the user where a save fails), and the files
; are replaced only once every one has ended. None is ever ended by force.
!macro EndRunningPalettes un
    ; $R0: the window to look after (0: from the first); out: the hand-over
    ; window of a palette started from $INSTDIR, or 0 where there is none.
    Function ${un}FindPalette
        ${Do}
            System::Call 'user32::FindWindowExW(p -3, p R0, w "${HANDOVER_CLASS}", p 0) p .R0' ; HWND_MESSAGE
            ${If} $R0 = 0
                Return
            ${EndIf}
            System::Call 'user32::GetWindowThreadProcessId(p R0, *i .R1)'
            System::Call 'kernel32::OpenProcess(i 0x1000, i 0, i R1) p .R2' ; PROCESS_QUERY_LIMITED_INFORMATION
            ${If} $R2 <> 0
                System::Call 'kernel32::QueryFullProcessImageNameW(p R2, i 0, w .R3, *i ${NSIS_MAX_STRLEN}) i .R4'
                System::Call 'kernel32::CloseHandle(p R2)'
                ${If} $R4 <> 0
                ${AndIf} $R3 == "$INSTDIR\talvex.exe"
                    Return
                ${EndIf}
            ${EndIf}
        ${Loop}
    FunctionEnd

    Function ${un}EndRunningPalettes
        System::Call 'user32::RegisterWindowMessageW(w "${END_MESSAGE}") i .R5'
        StrCpy $R0 0
        Call ${un}FindPalette
        ${If} $R0 = 0
            Return
        ${EndIf}
        MessageBox MB_OKCANCEL|MB_ICONINFORMATION \
            "Talvex が起動しています。続けると、Talvex をいつもの「終了」と同じように終了します（データは保存されます）。" \
            /SD IDOK IDOK ending
        Abort
    ending:
        ; Each palette is asked once; one still running after a while is
        ; asked again only when the user says so.
        StrCpy $R0 0
        Call ${un}FindPalette
        ${DoWhile} $R0 <> 0
            System::Call 'user32::PostMessageW(p R0, i R5, p 0, p 0)'
            Call ${un}FindPalette
        ${Loop}
        StrCpy $R6 0
    waiting:
        Sleep 100
        StrCpy $R0 0
        Call ${un}FindPalette
        ${If} $R0 = 0
            Return
        ${EndIf}
        IntOp $R6 $R6 + 1
        IntCmp $R6 ${END_WAIT} 0 waiting
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
            "Talvex が終了していません。Talvex に出ているメッセージに答えるか、Talvex を終了してから「再試行」を押してください。" \
            /SD IDCANCEL IDRETRY ending
        Abort
    FunctionEnd
!macroend
!insertmacro EndRunningPalettes ""
!insertmacro EndRunningPalettes "un."

Section "Talvex（必須）" SectionProgram
    SectionIn RO
    Call EndRunningPalettes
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
    Call un.EndRunningPalettes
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
