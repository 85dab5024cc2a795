#include "core/commandlinetext.h"

#include "core/win32.h"

namespace {

// A handle the program was given: a file or a pipe its output is sent to,
// or a console.
bool usable(HANDLE handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Text to a console as characters, to a file or a pipe in the ANSI code page.
void write(HANDLE handle, const QString &text)
{
    if (text.isEmpty())
        return;
    DWORD mode = 0;
    DWORD written = 0;
    if (::GetConsoleMode(handle, &mode)) {
        QString console = text;
        console.replace(QLatin1String("\n"), QLatin1String("\r\n"));
        ::WriteConsoleW(handle, console.utf16(), DWORD(console.size()), &written, nullptr);
    } else {
        const QByteArray bytes = text.toLocal8Bit();
        ::WriteFile(handle, bytes.constData(), DWORD(bytes.size()), &written, nullptr);
    }
}

}  // namespace

void ShowCommandLineText(const QString &output, const QString &errors)
{
    if (output.isEmpty() && errors.isEmpty())
        return;
    // Sent to a file or a pipe by whoever started it.
    HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
    if ((output.isEmpty() || usable(out)) && (errors.isEmpty() || usable(err))) {
        write(out, output);
        write(err, errors);
        return;
    }
    // Typed in a console: the text goes there, after the prompt the console
    // already shows again, as for any program that does not make it wait.
    if (::AttachConsole(ATTACH_PARENT_PROCESS)) {
        const HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (console != INVALID_HANDLE_VALUE) {
            write(console, QLatin1String("\n") + output + errors);
            ::CloseHandle(console);
            ::FreeConsole();
            return;
        }
        ::FreeConsole();
    }
    // Started from Explorer or a shortcut.
    const QString text = output + errors;
    ::MessageBoxW(nullptr, reinterpret_cast<const wchar_t *>(text.utf16()), L"Talvex",
                  MB_OK | (errors.isEmpty() ? MB_ICONINFORMATION : MB_ICONWARNING) | MB_SETFOREGROUND);
}
