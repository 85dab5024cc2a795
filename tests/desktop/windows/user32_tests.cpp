/*
 * Drives the User32 helpers against real windows and checks what arrives: pointer position, window
 * under a point, text set in another window, and the palette raised without activation. The entry
 * point registers the window classes, then starts a thread whose window handles and events sit in
 * one struct shared with the test thread. The same text checks run first against that thread and
 * then against a second process, which prints its handles as one line. The hung target comes last,
 * because its thread stays blocked until the shutdown releases it.
 */
#include "check.h"
#include "helperprogram.h"
#include "desktop/windows/user32layer.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The windows a drop meets live on another thread with its own message loop,
// or in a second run of this program, so every send crosses a thread or a
// process as a real drop does.

namespace {

// Posted to the target thread and not to a window, so it arrives with a null hwnd. WM_APP and
// above is the range left to applications, so no system message has this number.
constexpr UINT StallMessage = WM_APP + 1;

// Shared by the test thread and targetMain without a lock: the target thread writes the window
// handles before it sets ready, and the test thread reads them after waiting on ready.
// runTargetProgram fills only the window handles and leaves the rest null.
struct Target {
    HWND frame = nullptr;
    HWND unicodeEdit = nullptr;
    HWND ansiEdit = nullptr;
    HWND hiddenEdit = nullptr;
    HANDLE ready = nullptr;    // windows created
    HANDLE stalled = nullptr;  // stopped taking messages
    // Set by stopTarget; it releases a thread blocked by StallMessage.
    HANDLE resume = nullptr;
    HANDLE thread = nullptr;
    // Filled in by CreateThread; thread messages are posted to it.
    DWORD threadId = 0;
};

// Has to run on the thread that will pump messages, since a window's messages go to the thread
// that created it. The frame class must be registered already, and it decides whether destroying
// the frame ends the message loop. The EDITs lie at 20 to 50, 70 to 100 and 120 to 150 down, so
// their centres do not overlap.
void createTargetWindows(Target *t, const wchar_t *frameClass)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    t->frame = CreateWindowExW(0, frameClass, L"target", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300, nullptr,
                               nullptr, instance, nullptr);
    t->unicodeEdit = CreateWindowExW(0, L"EDIT", L"old text", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 20, 200, 30,
                                     t->frame, nullptr, instance, nullptr);
    // Created through the A function, which makes it an ANSI window: it holds its text as bytes of
    // the ANSI code page, which testSetText compares.
    t->ansiEdit = CreateWindowExA(0, "EDIT", "old text", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 70, 200, 30, t->frame,
                                  nullptr, instance, nullptr);
    // Without WS_VISIBLE, so a lookup at its centre has to find the frame behind it.
    t->hiddenEdit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_BORDER, 20, 120, 200, 30, t->frame, nullptr,
                                    instance, nullptr);
}

DWORD WINAPI targetMain(void *param)
{
    auto *t = static_cast<Target *>(param);
    createTargetWindows(t, L"TalvexTestFrame");
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue exists from here on
    // Only from here may the test thread use the handles and post to this thread: a post to a
    // thread without a queue fails.
    SetEvent(t->ready);
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // A thread message has no window to be dispatched to, so the loop itself has to pick it
        // out.
        if (msg.hwnd == nullptr && msg.message == StallMessage) {
            SetEvent(t->stalled);
            // While the thread waits here it calls no message function, so a send from another
            // thread gets no answer. That is what makes the target hung.
            WaitForSingleObject(t->resume, INFINITE);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // Only the thread that created a window can destroy it, hence here and not in stopTarget. The
    // EDITs go with their parent.
    DestroyWindow(t->frame);
    return 0;
}

void startTarget(Target *t)
{
    // All three are manual-reset events and stay set. If resume is set before the thread has
    // reached its wait, the wait returns at once.
    t->ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    t->stalled = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    t->resume = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    t->thread = CreateThread(nullptr, 0, targetMain, t, 0, &t->threadId);
    // After ten seconds the test goes on regardless; handles still null then fail the "target
    // windows created" check.
    WaitForSingleObject(t->ready, 10000);
}

// Releases a stalled thread first, because WM_QUIT is read only once the loop runs again;
// GetMessageW then returns 0 and the loop ends. The thread uses the caller's Target, so it is
// waited for before the handles are closed.
void stopTarget(Target *t)
{
    SetEvent(t->resume);
    PostThreadMessageW(t->threadId, WM_QUIT, 0, 0);
    WaitForSingleObject(t->thread, 10000);
    for (HANDLE h : {t->thread, t->ready, t->stalled, t->resume})
        CloseHandle(h);
}

// In screen coordinates, as WindowAtPoint takes them. An EDIT 200 wide with its left edge at 130
// spans 130 to 330 and gives 230.
POINT centreOf(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Reads through the A functions, so an ANSI window's bytes come back without conversion. The
// buffer has one byte more for the closing NUL, which WM_GETTEXT writes but does not count, so the
// resize cuts it off again.
std::string ansiTextOf(HWND window)
{
    std::string text(static_cast<std::size_t>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0)) + 1, '\0');
    const LRESULT n = SendMessageA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(n));
    return text;
}

void testPointer()
{
    const POINT points[] = {{0, 0}, {123, 45}, {310, 220}};
    for (const POINT &p : points) {
        SetCursorPos(p.x, p.y);
        // Starts at a place none of the points has, so a call that reports success without writing
        // is noticed.
        POINT got{-1, -1};
        const bool ok = User32::GetPointerPosition(&got);
        Check::that(ok && got.x == p.x && got.y == p.y, "pointer at " + std::to_string(p.x) + "," + std::to_string(p.y),
                    "got " + std::to_string(got.x) + "," + std::to_string(got.y));
    }
}

void testWindowAtPoint(const Target &t)
{
    RECT frameClient{};
    GetClientRect(t.frame, &frameClient);
    // The EDITs end at 220 across and 150 down in client coordinates; ten pixels inside the far
    // corner of a 400 by 300 frame is clear of them.
    POINT frameFree{frameClient.right - 10, frameClient.bottom - 10};
    ClientToScreen(t.frame, &frameFree);

    const struct {
        const char *name;
        POINT point;
        HWND expected;
    } cases[] = {
        {"Unicode EDIT at its centre", centreOf(t.unicodeEdit), t.unicodeEdit},
        {"ANSI EDIT at its centre", centreOf(t.ansiEdit), t.ansiEdit},
        {"hidden EDIT leaves its parent", centreOf(t.hiddenEdit), t.frame},
        {"free client area is the frame", frameFree, t.frame},
    };
    for (const auto &c : cases)
        Check::that(User32::WindowAtPoint(c.point) == c.expected, std::string("window at point: ") + c.name);
}

struct Text {
    const wchar_t *text;
    const char *cp932;  // its bytes in code page 932, or null when it has none
};

// Texts of the forms, plus one that code page 932 cannot hold.
const Text texts[] = {
    {L"東京都千代田区１－２", "\x93\x8C\x8B\x9E\x93\x73\x90\xE7\x91\xE3\x93\x63\x8B\xE6\x82\x50\x81\x7C\x82\x51"},
    {L"－－", "\x81\x7C\x81\x7C"},
    {L"〒", "\x81\xA7"},
    // A drop's texts: an IBM extension kanji, half-width kana, a circled digit.
    {L"山田　髙太郎", "\x8E\x52\x93\x63\x81\x40\xFB\xFC\x91\xBE\x98\x59"},
    {L"ﾔﾏﾀﾞ ｺｳﾀﾛｳ", "\xD4\xCF\xC0\xDE\x20\xBA\xB3\xC0\xDB\xB3"},
    {L"東京都千代田区丸の内①－２",
     "\x93\x8C\x8B\x9E\x93\x73\x90\xE7\x91\xE3\x93\x63\x8B\xE6\x8A\xDB\x82\xCC\x93\xE0\x87\x40\x81\x7C\x82\x51"},
    {L"Ｔａｌｖｅｘ \u00E9 \u2603 \U00020BB7", nullptr},
};

// Sets each text and reads it back, since a reply alone shows only that the target answered. The
// caller says through where which target it is, because the same checks run for a thread and for a
// process.
void testSetText(HWND unicodeEdit, HWND ansiEdit, UINT acp, const std::string &where)
{
    const std::string acpName = " (" + where + ", ACP " + std::to_string(acp) + ")";
    // Checked first: with two EDITs of the same kind the byte checks below would prove nothing
    // about conversion.
    Check::that(IsWindowUnicode(unicodeEdit) && !IsWindowUnicode(ansiEdit), "EDITs are Unicode and ANSI" + acpName);
    for (const Text &x : texts) {
        const std::string name = Check::units(x.text) + acpName;
        Check::that(User32::SetForeignWindowText(unicodeEdit, x.text), "reply from Unicode EDIT: " + name);
        Check::equal(WindowTextOf(unicodeEdit), x.text, "Unicode EDIT holds the text" + acpName);

        // An ANSI window holds ANSI bytes: only code page 932 has these.
        if (acp != 932 || !x.cp932)
            continue;
        Check::that(User32::SetForeignWindowText(ansiEdit, x.text), "reply from ANSI EDIT: " + name);
        // Read both ways: the raw bytes against the table, then as wide text. 〒 must be held as
        // the two bytes 81 A7 and come back as one character.
        Check::equal(ansiTextOf(ansiEdit), x.cp932, "ANSI EDIT holds the code page 932 bytes" + acpName);
        Check::equal(WindowTextOf(ansiEdit), x.text, "ANSI EDIT reads back as the text" + acpName);
    }
}

// Another program's windows, as a drop meets them: this program run again
// with --target reports its EDITs' handles on its standard output.
void testSetTextInOtherProcess(UINT acp)
{
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    HelperProgram program;
    const bool started = program.start(exe, L"--target");
    Check::that(started, "target program started");
    if (!started)
        return;

    // The target writes this line after creating its windows, so handles read from it already
    // exist.
    const std::string line = program.readLine();
    unsigned long long frame = 0, unicodeEdit = 0, ansiEdit = 0;
    // An empty or partial line converts fewer than three numbers and skips the text checks.
    const bool parsed = std::sscanf(line.c_str(), "%llu %llu %llu", &frame, &unicodeEdit, &ansiEdit) == 3;
    Check::that(parsed, "target program reported its windows", line);
    if (parsed) {
        DWORD owner = 0;
        GetWindowThreadProcessId(reinterpret_cast<HWND>(unicodeEdit), &owner);
        // Proves that the text really crosses a process border, and that the number read is a
        // window of the program just started.
        Check::that(owner == program.processId() && owner != GetCurrentProcessId(),
                    "EDIT belongs to the other program");
        testSetText(reinterpret_cast<HWND>(unicodeEdit), reinterpret_cast<HWND>(ansiEdit), acp, "other program");
    }
    // Reached with or without a parsed line, so a started program is stopped either way; frame can
    // still be null here.
    program.stop(reinterpret_cast<HWND>(frame));
}

// Leaves the target thread blocked on resume, so nothing after it may expect an answer from that
// thread.
void testHungTarget(Target *t)
{
    // A static text: a target that wakes up later still reads valid memory.
    static const wchar_t text[] = L"〒";
    PostThreadMessageW(t->threadId, StallMessage, 0, 0);
    // Without this wait the text could be sent while the thread still takes messages, and it would
    // be answered.
    Check::that(WaitForSingleObject(t->stalled, 10000) == WAIT_OBJECT_0, "target stopped taking messages");
    const ULONGLONG start = GetTickCount64();
    const bool replied = User32::SetForeignWindowText(t->unicodeEdit, text);
    const ULONGLONG elapsed = GetTickCount64() - start;
    Check::that(!replied, "no reply from a target that takes no messages");
    // A fixed bound in milliseconds; the line printed below shows the measured time beside
    // SetTextLimitMs.
    Check::that(elapsed < 2000, "returns within the limit", std::to_string(elapsed) + " ms");
    std::printf("hung target: returned after %llu ms (limit %u ms)\n", elapsed, User32::SetTextLimitMs);
}

// The palette's side: windows of this thread, as Qt would own them.
struct PositionChange {
    HWND insertAfter;
    UINT flags;
    // False until WM_WINDOWPOSCHANGED, when the style has been applied and can be read.
    bool topmostAfter;
};
// One entry for each WM_WINDOWPOSCHANGING the palette gets, in order. testRaise clears it before
// each raise it examines.
std::vector<PositionChange> paletteChanges;
HWND palette = nullptr;

// Pairs the two messages of a position change: the first adds an entry with what was asked, the
// second completes the latest entry with the style that resulted. The guard covers a second
// message that finds the list empty.
LRESULT CALLBACK paletteProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_WINDOWPOSCHANGING) {
        const auto *pos = reinterpret_cast<const WINDOWPOS *>(lp);
        paletteChanges.push_back({pos->hwndInsertAfter, pos->flags, false});
    } else if (msg == WM_WINDOWPOSCHANGED && !paletteChanges.empty()) {
        paletteChanges.back().topmostAfter = (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// True when a is nearer the top of the z-order than b.
bool above(HWND a, HWND b)
{
    // Walks the top-level windows from the top down, and the first of the two it meets decides.
    // Both must be top-level: a child is not in this list, and if neither is found the answer is
    // false.
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w == a)
            return true;
        if (w == b)
            return false;
    }
    return false;
}

// The windows belong to the calling thread, so paletteProc runs inside the calls that move the
// palette, and the record can be read right after them.
void testRaise()
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    palette = CreateWindowExW(0, L"TalvexTestPalette", L"palette", WS_OVERLAPPEDWINDOW, 600, 100, 200, 400, nullptr,
                              nullptr, instance, nullptr);
    HWND other = CreateWindowExW(0, L"TalvexTestFrame", L"browser", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 700, 500,
                                 nullptr, nullptr, instance, nullptr);
    HWND field = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 200, 30, other, nullptr,
                                 instance, nullptr);

    // The order counts: the palette is created hidden for the first case, and that case leaves it
    // shown.
    const struct {
        const char *name;
        bool shownBefore;
    } cases[] = {{"hidden palette", false}, {"palette behind the browser", true}};
    for (const auto &c : cases) {
        const std::string name = c.name;
        if (c.shownBefore)
            ShowWindow(palette, SW_SHOWNOACTIVATE);
        // Needed again for the second case, since the first has just raised the palette above this
        // window.
        SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        SetForegroundWindow(other);
        SetActiveWindow(other);
        SetFocus(field);
        // Confirms the starting state; if the palette were already in front, the checks after the
        // raise would pass without a raise.
        Check::that(above(other, palette) && GetFocus() == field && GetForegroundWindow() == other,
                    name + ": browser in front with the focus before");
        Check::that((IsWindowVisible(palette) != 0) == c.shownBefore, name + ": visibility before");

        // Drops what the preparation above recorded, so the count below belongs to the raise
        // alone.
        paletteChanges.clear();
        User32::RaiseWithoutActivating(palette);

        // Entering the topmost group lifts a window above the others without activating it, and
        // leaving that group puts it in front of the ordinary windows. The order of the two
        // changes is therefore checked as well as their number.
        Check::that(paletteChanges.size() == 2, name + ": two position changes", std::to_string(paletteChanges.size()));
        if (paletteChanges.size() == 2) {
            Check::that(paletteChanges[0].insertAfter == HWND_TOPMOST && paletteChanges[0].topmostAfter,
                        name + ": topmost first");
            Check::that(paletteChanges[1].insertAfter == HWND_NOTOPMOST && !paletteChanges[1].topmostAfter,
                        name + ": then not topmost");
            // 0x53 is SWP_SHOWWINDOW 0x40, SWP_NOACTIVATE 0x10, SWP_NOMOVE 0x02 and SWP_NOSIZE
            // 0x01 together. Further flags are allowed.
            for (const PositionChange &p : paletteChanges)
                Check::that((p.flags & 0x53) == 0x53, name + ": show, no activation, no move, no size");
        }
        Check::that(IsWindowVisible(palette) != 0, name + ": shown");
        Check::that((GetWindowLongW(palette, GWL_EXSTYLE) & WS_EX_TOPMOST) == 0, name + ": not left topmost");
        Check::that(above(palette, other), name + ": above the browser");
        Check::that(GetForegroundWindow() == other && GetActiveWindow() == other, name + ": browser still active");
        Check::that(GetFocus() == field, name + ": focus unmoved");
    }

    // A minimised palette comes back at its size and place, in front, with
    // the browser still the active window. Wine activates a window it
    // restores, whatever the show command says: there only the restore
    // itself is checked.
    const std::string name = "minimised palette";
    ShowWindow(palette, SW_SHOWNOACTIVATE);
    RECT before{};
    // Taken before minimising, because a minimised window's rectangle is not the one it comes back
    // to.
    GetWindowRect(palette, &before);
    ShowWindow(palette, SW_SHOWMINNOACTIVE);
    SetForegroundWindow(other);
    SetActiveWindow(other);
    SetFocus(field);
    Check::that(IsIconic(palette) != 0 && GetForegroundWindow() == other, name + ": minimised, browser active before");
    paletteChanges.clear();
    User32::RaiseWithoutActivating(palette);
    Check::that(IsIconic(palette) == 0, name + ": restored");
    RECT after{};
    GetWindowRect(palette, &after);
    Check::that(EqualRect(&before, &after) != 0, name + ": at its size and place");
    // Only the first change is examined here, and their number is left open, unlike in the cases
    // above.
    Check::that(!paletteChanges.empty() && (paletteChanges.front().flags & SWP_NOACTIVATE),
                name + ": restored without activation");
    Check::that(above(palette, other), name + ": above the browser");
    // Wine's ntdll exports this function and the one of Windows does not.
    const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    if (wine)
        std::printf("%s: under wine the restore activates it (foreground is %s)\n", name.c_str(),
                    GetForegroundWindow() == other ? "still the browser" : "the palette");
    else
        Check::that(GetForegroundWindow() == other && GetFocus() == field, name + ": browser still active");

    DestroyWindow(other);
    DestroyWindow(palette);
}

// Ends the message loop of runTargetProgram once its frame is destroyed. TalvexTestFrame does
// without this, since testRaise destroys such a window on the test's own thread, where a quit
// message would be left in the queue.
LRESULT CALLBACK programFrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// Classes belong to the process, so the target thread can use what the test thread registered.
// Each entry point calls this once, before it creates a window.
void registerClasses()
{
    WNDCLASSW frame{};
    frame.lpfnWndProc = DefWindowProcW;
    frame.hInstance = GetModuleHandleW(nullptr);
    frame.lpszClassName = L"TalvexTestFrame";
    RegisterClassW(&frame);
    WNDCLASSW pal = frame;
    pal.lpfnWndProc = paletteProc;
    pal.lpszClassName = L"TalvexTestPalette";
    RegisterClassW(&pal);
    WNDCLASSW program = frame;
    program.lpfnWndProc = programFrameProc;
    program.lpszClassName = L"TalvexTestProgram";
    RegisterClassW(&program);
}

}  // namespace

// acp is the system's ANSI code page and decides how much is checked: under any other than 932 the
// texts go to the Unicode EDIT only.
void runUser32Tests(UINT acp)
{
    registerClasses();
    Target target;
    startTarget(&target);
    Check::that(target.frame && target.unicodeEdit && target.ansiEdit && target.hiddenEdit, "target windows created");
    testPointer();
    testWindowAtPoint(target);
    testSetText(target.unicodeEdit, target.ansiEdit, acp, "other thread");
    Check::that(!User32::SetForeignWindowText(nullptr, L"x"), "no window, no reply");
    testSetTextInOtherProcess(acp);
    testRaise();
    testHungTarget(&target);
    stopTarget(&target);
}

// The other program of testSetTextInOtherProcess: its windows until closed.
int runTargetProgram()
{
    registerClasses();
    Target t;
    createTargetWindows(&t, L"TalvexTestProgram");
    char line[100];
    // Handles go out as unsigned decimals. Three of at most 20 digits, two spaces and a line feed
    // make 63 characters, so the buffer is large enough.
    const int n = std::snprintf(line, sizeof line, "%llu %llu %llu\n",
                                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(t.frame)),
                                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(t.unicodeEdit)),
                                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(t.ansiEdit)));
    DWORD written = 0;
    // Written straight to the handle, with no stdio buffer in between that would hold the line
    // back while the loop below waits.
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, static_cast<DWORD>(n), &written, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
