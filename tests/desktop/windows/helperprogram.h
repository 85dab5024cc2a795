#pragma once

// Another program the Windows tests drop onto: started with its standard
// output on a pipe, for the one line it reports, and ended with the test.

#include "core/win32.h"

#include <string>

// A window's text read with WM_GETTEXT itself: GetWindowText does not ask a
// window of another process.
inline std::wstring WindowTextOf(HWND window)
{
    std::wstring text(static_cast<std::size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    const LRESULT n = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(n));
    return text;
}

class HelperProgram {
public:
    HelperProgram() = default;
    HelperProgram(const HelperProgram &) = delete;
    HelperProgram &operator=(const HelperProgram &) = delete;
    ~HelperProgram() { stop(); }

    // exe with the arguments, quoted as they must be.
    bool start(const std::wstring &exe, const std::wstring &arguments)
    {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE writeEnd = nullptr;
        if (!CreatePipe(&m_output, &writeEnd, &inherit, 0))
            return false;
        SetHandleInformation(m_output, HANDLE_FLAG_INHERIT, 0);
        std::wstring commandLine = L"\"" + exe + L"\" " + arguments;
        STARTUPINFOW si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = writeEnd;
        si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        const bool started = CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                            nullptr, &si, &m_info);
        CloseHandle(writeEnd);
        return started;
    }

    DWORD processId() const { return m_info.dwProcessId; }

    // The next line it writes, without its line end; empty at its end.
    std::string readLine()
    {
        std::string line;
        char c;
        DWORD got = 0;
        while (line.size() < 1000 && ReadFile(m_output, &c, 1, &got, nullptr) && got == 1 && c != '\n')
            line += c;
        return line;
    }

    // Asks window to close, then waits for the program to end; ends it when
    // it does not.
    void stop(HWND window = nullptr)
    {
        if (!m_info.hProcess)
            return;
        if (window)
            PostMessageW(window, WM_CLOSE, 0, 0);
        if (!window || WaitForSingleObject(m_info.hProcess, 10000) != WAIT_OBJECT_0)
            TerminateProcess(m_info.hProcess, 1);
        WaitForSingleObject(m_info.hProcess, 10000);
        CloseHandle(m_info.hThread);
        CloseHandle(m_info.hProcess);
        CloseHandle(m_output);
        m_info = {};
        m_output = nullptr;
    }

private:
    PROCESS_INFORMATION m_info{};
    HANDLE m_output = nullptr;
};
