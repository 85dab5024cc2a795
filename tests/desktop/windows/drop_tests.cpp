/*
 * Runs six tests in turn over one shared UiaClient, against real windows: one of this thread,
 * those of a second process started from this same executable, and those of the drawnfield helper.
 * A test asks FindWindowsDropTarget about a screen point, checks the facts and the route chosen
 * from them, and in most cases sends a text and reads back what the window then holds. The helper
 * reports through a status file, the classic controls by printing their handles on standard
 * output. The tests move the pointer and replace the clipboard, so they need the desktop to
 * themselves.
 */
#include "check.h"
#include "fieldstatus.h"
#include "fixtures/automationclient.h"
#include "helperprogram.h"
#include "desktop/windows/pasteinput.h"
#include "desktop/windows/uiainterfaces.h"
#include "desktop/windows/windowsdroptarget.h"

#include "desktop/windows/user32layer.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

// Drops onto other programs' windows as the palette makes them: finding the
// target and its route, WM_SETTEXT into RichEdit controls, the click and
// paste into a field a window draws itself, UI Automation's Value pattern
// where this system has a UI Automation client, and a target that hangs.

namespace {

// A drop's texts: an IBM extension kanji and U+3000, half-width kana, an
// address with a circled digit.
const wchar_t *const dropTexts[] = {L"山田　髙太郎", L"ﾔﾏﾀﾞ ｺｳﾀﾛｳ", L"東京都千代田区丸の内①－２"};

// Keeps the last separator, so that a file name can be appended directly: C:\t\run.exe gives
// C:\t\.
std::wstring programFolder()
{
    wchar_t exe[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring path(exe, n);
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

std::wstring programPath()
{
    wchar_t exe[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    return std::wstring(exe, n);
}

std::string name(const wchar_t *text)
{
    return Check::units(text);
}

// Returns false when the clipboard cannot be opened, as while another program holds it, or when it
// does not take the text.
bool setClipboard(const std::wstring &text)
{
    if (!OpenClipboard(nullptr))
        return false;
    EmptyClipboard();
    // The format needs the closing null as well: six characters take 14 bytes.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    // Once this succeeds the memory belongs to the system, which is why it is not freed here.
    const bool set = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    return set;
}

// The result is in screen coordinates, as FindWindowsDropTarget and SetCursorPos take them.
POINT centreOf(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Whether RealGetWindowClass names the system class a window's class is
// built on, as Windows does.
bool reportsBaseClass(HWND window)
{
    // The buffer starts empty, so a failed call counts as not reporting the base class.
    wchar_t real[64] = L"";
    RealGetWindowClassW(window, real, 64);
    const bool reports = std::wstring(real) == L"Edit";
    // The table in testClassicTargets asks twice for the same window; the flag keeps the note from
    // being printed twice.
    static bool told = false;
    if (!reports && !told)
        std::printf("note: RealGetWindowClass here names a class built on EDIT by its own name\n");
    told = true;
    return reports;
}

// A window of this thread, as the palette's own windows are to it.
HWND ownWindow()
{
    // Two tests call this. The second registration fails because the class already exists, and the
    // window is then made from the first one.
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TalvexTestOwnWindow";
    RegisterClassW(&wc);
    return CreateWindowExW(0, wc.lpszClassName, L"own", WS_POPUP | WS_VISIBLE, 700, 500, 200, 100, nullptr, nullptr,
                           wc.hInstance, nullptr);
}

// The drawn-field fixture, started for one test and ended with it.
class DrawnField {
public:
    // Succeeds once the helper has delivered a first status, not merely when its process has
    // started.
    bool start(const std::wstring &options)
    {
        wchar_t folder[MAX_PATH], file[MAX_PATH];
        GetTempPathW(MAX_PATH, folder);
        // With 0 as its number the call creates the file to claim a unique name. The empty file is
        // deleted again, so that whatever is read from that path later was written by the helper.
        GetTempFileNameW(folder, L"fld", 0, file);
        status = file;
        DeleteFileW(status.c_str());
        // The pointer size picks the helper built for the same word size as this program.
        const std::wstring exe = programFolder() + (sizeof(void *) == 8 ? L"drawnfield64.exe" : L"drawnfield32.exe");
        if (!m_program.start(exe, L"\"" + status + L"\" 100 100 420 120 " + options))
            return false;
        const FieldStatus s = now();
        return s.read;
    }
    ~DrawnField()
    {
        // The program is stopped before the files go, because window() reads the status file to
        // find the window's position.
        m_program.stop(window());
        DeleteFileW(status.c_str());
        DeleteFileW((status + L".hang").c_str());
    }

    FieldStatus now() const
    {
        // The condition accepts any status, so the first one read is returned.
        return FieldStatus::waitFor(status, [](const FieldStatus &) { return true; });
    }
    FieldStatus waitFor(const std::function<bool(const FieldStatus &)> &done) const
    {
        // Callers test the returned status again instead of taking the end of the wait as proof
        // that the condition held.
        return FieldStatus::waitFor(status, done);
    }
    // Looks the window up by the field's centre and climbs to its top-level window, so the answer
    // holds only while nothing covers the field. An empty path means start was not reached, and
    // gives null.
    HWND window() const { return status.empty() ? nullptr : GetAncestor(WindowFromPoint(now().centre()), GA_ROOT); }

    // Public because the hang test derives the name of its flag file from it.
    std::wstring status;

private:
    HelperProgram m_program;
};

// The classic controls' program: this program run with --drop-target.
struct ClassicWindows {
    // The order is that in which runDropTargetProgram prints the handles; change both together.
    HWND frame, edit, richEdit50, richEdit20, textBox, button, label;
};

void testClassicTargets(UiaClient &automation)
{
    HelperProgram program;
    Check::that(program.start(programPath(), L"--drop-target"), "classic controls' program started");
    const std::string line = program.readLine();
    unsigned long long h[7] = {};
    const bool parsed = std::sscanf(line.c_str(), "%llu %llu %llu %llu %llu %llu %llu", &h[0], &h[1], &h[2], &h[3],
                                    &h[4], &h[5], &h[6])
        == 7;
    Check::that(parsed, "classic controls reported", line);
    // Without seven handles the checks below would work on null windows.
    if (!parsed)
        return;
    // Window handles mean the same in all processes of a desktop, so they can be passed as plain
    // numbers.
    auto hwnd = [&](int i) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(h[i])); };
    const ClassicWindows w{hwnd(0), hwnd(1), hwnd(2), hwnd(3), hwnd(4), hwnd(5), hwnd(6)};

    RECT client{};
    GetClientRect(w.frame, &client);
    // The frame's controls end at 260 across and 250 down, so a point 10 short of the client
    // area's far corner lies on the frame itself.
    POINT clientTopLeft{0, 0}, freeArea{client.right - 10, client.bottom - 10};
    ClientToScreen(w.frame, &clientTopLeft);
    ClientToScreen(w.frame, &freeArea);
    // Six pixels above the client area is within the title bar.
    const POINT caption{clientTopLeft.x + 40, clientTopLeft.y - 6};

    const struct {
        const char *name;
        POINT point;
        HWND window;
        WindowClassKind kind;
        WindowsDropRoute route;
    } cases[] = {
        {"EDIT", centreOf(w.edit), w.edit, WindowClassKind::Text, WindowsDropRoute::SetText},
        {"RICHEDIT50W, as wordpad's", centreOf(w.richEdit50), w.richEdit50, WindowClassKind::Text,
         WindowsDropRoute::SetText},
        {"RichEdit20W", centreOf(w.richEdit20), w.richEdit20, WindowClassKind::Text, WindowsDropRoute::SetText},
        // Wine's RealGetWindowClass names the class itself, Windows' the EDIT it is built on.
        {"a class built on EDIT", centreOf(w.textBox), w.textBox,
         reportsBaseClass(w.textBox) ? WindowClassKind::Text : WindowClassKind::Other,
         reportsBaseClass(w.textBox) ? WindowsDropRoute::SetText : WindowsDropRoute::Paste},
        {"a button", centreOf(w.button), w.button, WindowClassKind::NoText, WindowsDropRoute::Nothing},
        {"a label", centreOf(w.label), w.label, WindowClassKind::NoText, WindowsDropRoute::Nothing},
        {"the caption", caption, w.frame, WindowClassKind::Other, WindowsDropRoute::Nothing},
        {"the frame's own client area", freeArea, w.frame, WindowClassKind::Other, WindowsDropRoute::Paste},
    };
    for (const auto &c : cases) {
        const WindowsDropTarget target = FindWindowsDropTarget(c.point, automation);
        const std::string what = std::string("drop target: ") + c.name;
        Check::that(target.window == c.window, what + ": the window under the point");
        Check::that(target.facts.window && !target.facts.ownProcess && !target.facts.desktop, what + ": another's");
        Check::that(target.facts.windowClass == c.kind, what + ": its class",
                    std::to_string(int(target.facts.windowClass)));
        Check::that(ChooseWindowsDropRoute(target.facts) == c.route, what + ": its route",
                    std::to_string(int(ChooseWindowsDropRoute(target.facts))));
        // Only a window of a program's own kind is worth asking.
        Check::that((target.element != nullptr) == (c.route == WindowsDropRoute::Paste), what + ": asked or not");
    }

    for (HWND rich : {w.richEdit50, w.richEdit20}) {
        // The reply and the content are checked separately: a control that answers need not hold
        // the text.
        for (const wchar_t *text : dropTexts) {
            Check::that(User32::SetForeignWindowText(rich, text), "RichEdit replies: " + name(text));
            Check::equal(WindowTextOf(rich), text, "RichEdit holds the text");
        }
    }
    // A text sent to the parent instead of the control would have replaced this caption.
    Check::equal(WindowTextOf(w.frame), L"classic", "the frame keeps its caption");
    // The frame is the window whose destruction ends the other program's message loop.
    program.stop(w.frame);
}

void testOwnWindowAndDesktop(UiaClient &automation)
{
    const HWND own = ownWindow();
    WindowsDropTarget target = FindWindowsDropTarget(centreOf(own), automation);
    Check::that(target.window == own && target.facts.ownProcess, "own window is ours");
    Check::that(ChooseWindowsDropRoute(target.facts) == WindowsDropRoute::OwnWidget && !target.element,
                "own window: set through the toolkit, automation not asked");
    DestroyWindow(own);

    // The far corner of the screen, where no window of ours lies.
    const POINT corner{GetSystemMetrics(SM_CXSCREEN) - 2, GetSystemMetrics(SM_CYSCREEN) - 2};
    target = FindWindowsDropTarget(corner, automation);
    // Other programs' windows may lie over the corner, so the route is checked only where the
    // desktop, the shell's window or nothing was found.
    if (target.window == GetDesktopWindow() || target.window == GetShellWindow() || !target.window)
        Check::that(ChooseWindowsDropRoute(target.facts) == WindowsDropRoute::Nothing, "the desktop takes nothing");
    else
        std::printf("note: a window covers the screen's corner; the desktop case is not tried\n");
}

// Pastes each of dropTexts into the same field and then clears it with an empty row. The caller
// must have started the field, and it stays open between the rows.
void pasteEach(DrawnField &field, UiaClient &automation, const std::string &where)
{
    for (const wchar_t *text : dropTexts) {
        // The click count runs on from row to row, so one click is measured against the status
        // before the paste.
        const FieldStatus before = field.now();
        const POINT point = before.centre();
        Check::that(setClipboard(text), "clipboard holds the row");
        SetCursorPos(point.x, point.y);
        const WindowsDropTarget target = FindWindowsDropTarget(point, automation);
        Check::that(ChooseWindowsDropRoute(target.facts) == WindowsDropRoute::Paste, where + ": the paste route");
        // The third argument tells whether the row is empty; here there is a text to paste.
        const bool sent = PasteInput::ClickSelectAllPaste(target.window, point, false, target.remainingMs(40));
        Check::that(sent, where + ": keys sent for " + name(text));
        // Sent keys only join the input queue, so the field gets its text some time after the call
        // returns.
        const FieldStatus after = field.waitFor([&](const FieldStatus &s) { return s.text == text; });
        Check::equal(after.text, text, where + ": the field holds the text");
        Check::that(after.clicks == before.clicks + 1, where + ": one click");
        // A text that went to the window instead of the field would show up here.
        Check::equal(after.title, L"drawn field", where + ": the window keeps its caption");
    }
    const POINT point = field.now().centre();
    SetCursorPos(point.x, point.y);
    const WindowsDropTarget target = FindWindowsDropTarget(point, automation);
    // The clipboard still holds the last of dropTexts, so a paste in place of a deletion would
    // leave that text in the field.
    Check::that(PasteInput::ClickSelectAllPaste(target.window, point, true, target.remainingMs(40)),
                where + ": keys sent for an empty row");
    Check::equal(field.waitFor([](const FieldStatus &s) { return s.text.empty(); }).text, L"",
                 where + ": an empty row clears the field");
}

void testPasteRoute(UiaClient &automation)
{
    DrawnField field;
    Check::that(field.start(L""), "drawn field started");
    pasteEach(field, automation, "drawn field");
}

void testPasteWithInputMethodOn(UiaClient &automation)
{
    DrawnField field;
    Check::that(field.start(L"--ime"), "drawn field with its input method started");
    // Whether an input method opens depends on the system. Without one the paste is still tested,
    // and the note tells the two cases apart.
    if (!field.now().imeOpen)
        std::printf("note: this system opens no input method for the field; pasted with it off\n");
    pasteEach(field, automation, "input method on");
}

// Ends in one of two ways: with a UI Automation client the text goes through the Value pattern,
// without one the same field has to fall back to the paste route.
void testAutomationRoute(UiaClient &automation)
{
    DrawnField field;
    Check::that(field.start(L"--automation"), "drawn field with automation started");
    const POINT point = field.now().centre();
    const WindowsDropTarget target = FindWindowsDropTarget(point, automation);
    if (!AutomationClientAvailable()) {
        std::printf("note: no UI Automation client on this system (CUIAutomation cannot be made); the Value "
                    "pattern's route is tested with recorded steps, this field gets the paste\n");
        // Even without a client the target carries an element; it is its facts that stay
        // unanswered.
        Check::that(target.element && !target.element->facts().answered, "without a client nothing is told");
        Check::that(ChooseWindowsDropRoute(target.facts) == WindowsDropRoute::Paste, "so the text is pasted");
        pasteEach(field, automation, "drawn field served to automation");
        return;
    }
    Check::that(target.element && target.element->facts().answered, "automation tells the field");
    // A failed check does not end the test, so this keeps the lines below from using a missing
    // element.
    if (!target.element || !target.element->facts().answered)
        return;
    const UiaElementFacts &told = target.element->facts();
    Check::that(target.facts.element == ElementKind::TextField && told.valuePattern && !told.valueReadOnly,
                "an editable field with the Value pattern");
    Check::equal(told.name, L"氏名", "its name");
    Check::equal(told.helpText, L"全角で入力してください", "its help text");
    Check::that(ChooseWindowsDropRoute(target.facts) == WindowsDropRoute::ValuePattern, "the Value pattern's route");
    for (const wchar_t *text : dropTexts) {
        Check::that(automation.setValue(target.element, text, 2000), "Value pattern takes " + name(text));
        // The text is read from the field's own status, not from the automation that set it.
        const FieldStatus after = field.waitFor([&](const FieldStatus &s) { return s.text == text; });
        Check::equal(after.text, text, "the field holds the text");
        // The field is fresh, so the count can be compared with zero.
        Check::that(after.clicks == 0, "without a click");
    }
}

// Makes the field's program stop taking messages, tries a drop on it, and then lets it go on to
// see that nothing arrived late.
void testHungTarget(UiaClient &automation)
{
    DrawnField field;
    Check::that(field.start(L"--automation"), "drawn field to hang started");
    // Taken while the program still responds; the point and the text are needed after it hangs.
    const FieldStatus before = field.now();
    // Another window in front, so that only a click could bring the field's.
    const HWND own = ownWindow();
    SetForegroundWindow(own);
    // The file carries no content: its existence is the signal, so the handle is closed at once.
    const HANDLE flag
        = CreateFileW((field.status + L".hang").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(flag);
    Check::that(field.waitFor([](const FieldStatus &s) { return s.hung; }).hung, "the field's program hangs");
    // Were the field's window already in front, the paste would not have to wait for it, and the
    // test would show nothing.
    Check::that(GetForegroundWindow() != field.window(), "the hung window is not the active one");

    const POINT point = before.centre();
    Check::that(setClipboard(dropTexts[0]), "clipboard holds the row");
    SetCursorPos(point.x, point.y);
    // The time covers finding the target as well as the attempt to paste, since either could wait
    // on the hung program.
    const ULONGLONG start = GetTickCount64();
    const WindowsDropTarget target = FindWindowsDropTarget(point, automation);
    const bool sent = PasteInput::ClickSelectAllPaste(target.window, point, false, target.remainingMs(40));
    const ULONGLONG elapsed = GetTickCount64() - start;
    Check::that(!sent, "no keys for a target that never came to the front");
    Check::that(elapsed < 2000, "the drop returns", std::to_string(elapsed) + " ms");
    std::printf("hung drawn field: the drop returned after %llu ms (limit %lu ms)\n", elapsed, DropLimitMs);

    // Removing the flag lets the program go on, which must happen before the checks below and
    // before the field's destructor stops it.
    DeleteFileW((field.status + L".hang").c_str());
    const FieldStatus after = field.waitFor([](const FieldStatus &s) { return !s.hung; });
    Check::that(!after.hung, "the field's program takes messages again");
    // Checked after the program has resumed, when keys still waiting for it would have changed the
    // text.
    Check::equal(after.text, before.text, "its text is as it was");
    DestroyWindow(own);
}

// Destroying the frame posts the quit message that ends the loop in runDropTargetProgram.
LRESULT CALLBACK frameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// EDIT's own window procedure. It is set before the class using textBoxProc is registered, because
// messages arrive as early as a window's creation.
WNDPROC editProc;
LRESULT CALLBACK textBoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return CallWindowProcW(editProc, hwnd, msg, wp, lp);
}

}  // namespace

void runDropTests()
{
    UiaClient automation;
    testClassicTargets(automation);
    testOwnWindowAndDesktop(automation);
    testPasteRoute(automation);
    testPasteWithInputMethodOn(automation);
    testAutomationRoute(automation);
    testHungTarget(automation);
}

// The other program of testClassicTargets: a frame with classic controls,
// until closed.
int runDropTargetProgram()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // Loading these libraries registers RICHEDIT50W and RichEdit20W. Without them the two controls
    // could not be created, and they stay loaded because the windows run their code.
    LoadLibraryW(L"msftedit.dll");
    LoadLibraryW(L"riched20.dll");
    WNDCLASSW frame{};
    frame.lpfnWndProc = frameProc;
    frame.hInstance = instance;
    frame.lpszClassName = L"TalvexTestClassicFrame";
    RegisterClassW(&frame);
    // A program's own class built on EDIT, as form designers make them.
    WNDCLASSEXW textBox{};
    // The size has to be filled in before the structure is passed to GetClassInfoExW.
    textBox.cbSize = sizeof textBox;
    // Starts from a copy of EDIT's class, so the extra window bytes its procedure relies on are
    // kept; only the procedure, instance and name are replaced.
    GetClassInfoExW(nullptr, L"EDIT", &textBox);
    editProc = textBox.lpfnWndProc;
    textBox.lpfnWndProc = textBoxProc;
    textBox.hInstance = instance;
    textBox.lpszClassName = L"TalvexTestTextBox";
    RegisterClassExW(&textBox);

    const HWND w = CreateWindowExW(0, frame.lpszClassName, L"classic", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 150, 150, 520,
                                   420, nullptr, nullptr, instance, nullptr);
    // Controls are 30 high and start 40 apart, so each centre belongs to one control. The text
    // "old" lets a test tell a replaced text from an untouched one.
    auto child = [&](const wchar_t *cls, int top) {
        return CreateWindowExW(0, cls, L"old", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, top, 240, 30, w, nullptr,
                               instance, nullptr);
    };
    // The order must match ClassicWindows. A control that could not be made is printed as 0.
    const HWND windows[] = {w,
                            child(L"EDIT", 20),
                            child(L"RICHEDIT50W", 60),
                            child(L"RichEdit20W", 100),
                            child(L"TalvexTestTextBox", 140),
                            child(L"BUTTON", 180),
                            child(L"STATIC", 220)};
    // Everything goes on one line because the test reads a single line.
    std::string line;
    for (HWND h : windows)
        line += std::to_string(static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(h))) + " ";
    line += "\n";
    DWORD written = 0;
    // Written straight to the handle, so no buffer holds the line back while the message loop
    // runs.
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), DWORD(line.size()), &written, nullptr);
    MSG msg;
    // GetMessageW gives 0 for the quit message and -1 for an error; either ends the loop.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
