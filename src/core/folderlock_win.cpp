/*
 * Decides by a lock on one file which copy holds the folder, and uses the same file to tell later
 * copies how to reach that holder. openAndLock() opens the file and tries the lock; the handle it
 * leaves in m_file then serves holder(), which reads the text, and setAddress(), which writes it
 * once m_held is set. close() gives up handle and lock together.
 */
#include "core/folderlock.h"

#include "core/win32.h"

// A byte range far past the file's text is locked, so that later copies can
// still read the text; Windows lets go of the range when the process ends.
namespace {

constexpr DWORD LockedRangeHigh = 1;  // offset 4 GiB

HANDLE handleOf(qintptr file)
{
    return reinterpret_cast<HANDLE>(file);
}

}  // namespace

// Closing the handle also releases the lock taken through it. The fields are reset so that a
// second call does nothing.
void FolderLock::close()
{
    if (handleOf(m_file) != INVALID_HANDLE_VALUE)
        ::CloseHandle(handleOf(m_file));
    m_file = reinterpret_cast<qintptr>(INVALID_HANDLE_VALUE);
    m_held = false;
}

FolderLock::Claim FolderLock::openAndLock()
{
    // Sharing is left fully open so that other copies can open the file too: the lock alone
    // decides who holds the folder.
    const HANDLE file = ::CreateFileW(reinterpret_cast<const wchar_t *>(m_path.utf16()), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_HIDDEN, nullptr);
    m_file = reinterpret_cast<qintptr>(file);
    if (file == INVALID_HANDLE_VALUE) {
        m_problem = QStringLiteral("cannot open %1 (error %2)").arg(m_path).arg(::GetLastError());
        return Claim::Unavailable;
    }
    OVERLAPPED range = {};
    range.OffsetHigh = LockedRangeHigh;
    if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range))
        return Claim::Held;
    const DWORD error = ::GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING)
        return Claim::HeldByOther;  // the file stays open for holder()
    m_problem = QStringLiteral("cannot lock %1 (error %2)").arg(m_path).arg(error);
    close();
    return Claim::Unavailable;
}

FolderLock::Holder FolderLock::holder() const
{
    char bytes[1024];
    DWORD count = 0;
    OVERLAPPED start = {};
    // The zeroed OVERLAPPED makes the read start at offset 0, wherever the file pointer stands.
    if (handleOf(m_file) == INVALID_HANDLE_VALUE || !::ReadFile(handleOf(m_file), bytes, sizeof bytes, &count, &start))
        return {};
    return readHolder(QByteArray(bytes, int(count)));
}

bool FolderLock::setAddress(const QByteArray &address)
{
    if (!m_held)
        return false;
    const QByteArray text = holderText(address);
    OVERLAPPED start = {};
    DWORD written = 0;
    if (!::WriteFile(handleOf(m_file), text.constData(), DWORD(text.size()), &written, &start)
        || written != DWORD(text.size()))
        return false;
    // A shorter text leaves the old one's tail: 30 bytes written over 50 would keep 20 stale ones
    // without this cut.
    LARGE_INTEGER end;
    end.QuadPart = text.size();
    return ::SetFilePointerEx(handleOf(m_file), end, nullptr, FILE_BEGIN) && ::SetEndOfFile(handleOf(m_file));
}
