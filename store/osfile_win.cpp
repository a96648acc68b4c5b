#include "osfile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <mutex>
#include <set>
#include <vector>
#include <windows.h>

// The Windows side of osfile.h. Handles are C runtime descriptors around
// Win32 handles, so the numbers stay plain ints as on the other systems, and
// every failure leaves an errno value, as FileError expects.

namespace osfile {
// The system's own calls, listed in the table of osfiletesting.cpp.
namespace sys {

// Windows says more than errno can; these are the errors the store tells
// apart or that a user should read as such.
int errnoFor(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_CANNOT_MAKE:
    case ERROR_NETWORK_ACCESS_DENIED:
        return EACCES;
    case ERROR_LOCK_VIOLATION:
        return EAGAIN;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_INVALID_HANDLE:
        return EBADF;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
    case ERROR_TOO_MANY_LINKS:
        return EMLINK;
    case ERROR_INVALID_FUNCTION:  // e.g. hard links on FAT
    case ERROR_NOT_SUPPORTED:
    case ERROR_PRIVILEGE_NOT_HELD:
        return EPERM;
    case ERROR_CANT_RESOLVE_FILENAME:
        return ELOOP;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    default:
        return EIO;
    }
}

// Keeps the failure of the last Win32 call as errno and says false.
bool failed()
{
    errno = errnoFor(GetLastError());
    return false;
}

const wchar_t *nativeName(const QString &path, std::wstring &storage)
{
    storage = QDir::toNativeSeparators(path).toStdWString();
    return storage.c_str();
}

HANDLE win32(Handle handle)
{
    return HANDLE(_get_osfhandle(handle));
}

// Descriptors opened to append: their writes go to the end, whatever the offset.
std::mutex appendingLock;
std::set<Handle> appending;

bool isAppending(Handle handle)
{
    std::lock_guard<std::mutex> guard(appendingLock);
    return appending.count(handle) != 0;
}

// Every open shares reading, writing and deleting, as files behave on the
// other systems: the importer reads while the trainer runs, and a file that
// someone holds open can still be replaced (see rename).
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Six letters or digits for a new name.
QString randomLetters()
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString letters;
    for (int i = 0; i < 6; ++i)
        letters += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
    return letters;
}

Handle adopt(HANDLE file, bool append)
{
    if (file == INVALID_HANDLE_VALUE) {
        failed();
        return kNoHandle;
    }
    const int fd = _open_osfhandle(intptr_t(file), _O_BINARY | (append ? _O_APPEND : 0));
    if (fd < 0) {
        CloseHandle(file);
        errno = EMFILE;
        return kNoHandle;
    }
    if (append) {
        std::lock_guard<std::mutex> guard(appendingLock);
        appending.insert(fd);
    }
    return fd;
}

// A handle to a file or folder that only asks about it, following links.
HANDLE inspect(const QString &path)
{
    std::wstring name;
    return CreateFileW(nativeName(path, name), 0, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool fileId(HANDLE file, quint64 *device, quint64 *index)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info))
        return failed();
    *device = info.dwVolumeSerialNumber;
    *index = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

Handle open(const QString &path, Mode mode)
{
    DWORD access = GENERIC_READ | GENERIC_WRITE;
    DWORD disposition = OPEN_EXISTING;
    switch (mode) {
    case Mode::ReadOnly: access = GENERIC_READ; break;
    case Mode::ReadWrite: break;
    case Mode::CreateEmpty: disposition = CREATE_ALWAYS; break;
    case Mode::CreateNew: disposition = CREATE_NEW; break;
    case Mode::AppendOrCreate:  // writeAt sends every write to the end
        access = GENERIC_READ | GENERIC_WRITE;
        disposition = OPEN_ALWAYS;
        break;
    }
    std::wstring name;
    return adopt(CreateFileW(nativeName(path, name), access, kShareAll, nullptr, disposition,
                             FILE_ATTRIBUTE_NORMAL, nullptr),
                 mode == Mode::AppendOrCreate);
}

bool close(Handle handle)
{
    {
        std::lock_guard<std::mutex> guard(appendingLock);
        appending.erase(handle);
    }
    return _close(handle) == 0;
}

qint64 readAt(Handle handle, char *data, qint64 size, qint64 offset)
{
    qint64 done = 0;
    while (done < size) {
        OVERLAPPED at = {};
        at.Offset = DWORD(quint64(offset + done));
        at.OffsetHigh = DWORD(quint64(offset + done) >> 32);
        DWORD n = 0;
        const DWORD chunk = DWORD(qMin<qint64>(size - done, 1 << 30));
        if (!ReadFile(win32(handle), data + done, chunk, &n, &at)) {
            if (GetLastError() == ERROR_HANDLE_EOF)
                break;
            failed();
            return -1;
        }
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

bool writeAt(Handle handle, const char *data, qint64 size, qint64 offset)
{
    const bool append = isAppending(handle);
    qint64 done = 0;
    while (done < size) {
        OVERLAPPED at = {};
        // All ones: the end of the file, found anew by each write.
        const quint64 position = append ? ~quint64(0) : quint64(offset + done);
        at.Offset = DWORD(position);
        at.OffsetHigh = DWORD(position >> 32);
        DWORD n = 0;
        const DWORD chunk = DWORD(qMin<qint64>(size - done, 1 << 30));
        if (!WriteFile(win32(handle), data + done, chunk, &n, &at))
            return failed();
        done += n;
    }
    return true;
}

qint64 size(Handle handle)
{
    LARGE_INTEGER length;
    if (!GetFileSizeEx(win32(handle), &length)) {
        failed();
        return -1;
    }
    return length.QuadPart;
}

bool truncate(Handle handle, qint64 size)
{
    FILE_END_OF_FILE_INFO end;
    end.EndOfFile.QuadPart = size;
    return SetFileInformationByHandle(win32(handle), FileEndOfFileInfo, &end, sizeof end) || failed();
}

bool sync(Handle handle)
{
#ifdef VOKABIX_SKIP_SYNC
    Q_UNUSED(handle);
    return true;
#else
    if (FlushFileBuffers(win32(handle)))
        return true;
    if (GetLastError() != ERROR_ACCESS_DENIED)
        return failed();
    // Windows flushes only through a handle that may write: a file opened
    // for reading is opened again for that.
    const HANDLE writable = ReOpenFile(win32(handle), GENERIC_WRITE, kShareAll, 0);
    if (writable == INVALID_HANDLE_VALUE)
        return failed();
    const bool flushed = FlushFileBuffers(writable) || failed();
    CloseHandle(writable);
    return flushed;
#endif
}

bool syncSoFar(Handle handle)
{
    // Windows has no cheaper sync of the bytes alone.
    return sync(handle);
}

bool syncFolder(const QString &folderPath)
{
    // A folder cannot be flushed without administrator rights; a rename puts
    // its new name on the disk itself before it returns (see rename).
    Q_UNUSED(folderPath);
    return true;
}

Handle createBeside(const QString &path, QString *temporaryPath)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = path + QLatin1Char('.') + randomLetters();
        // The new file takes the folder's rights, as every new file on Windows;
        // replacing keeps the old file's attributes that matter (hidden, say).
        DWORD attributes = FILE_ATTRIBUTE_NORMAL;
        std::wstring old;
        const DWORD replaced = GetFileAttributesW(nativeName(path, old));
        if (replaced != INVALID_FILE_ATTRIBUTES)
            attributes = replaced & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
        if (attributes == 0)
            attributes = FILE_ATTRIBUTE_NORMAL;
        std::wstring wide;
        const HANDLE file = CreateFileW(nativeName(name, wide), GENERIC_READ | GENERIC_WRITE, kShareAll,
                                        nullptr, CREATE_NEW, attributes, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS)
            continue;
        const Handle handle = adopt(file, false);
        if (handle != kNoHandle)
            *temporaryPath = name;
        return handle;
    }
    errno = EEXIST;
    return kNoHandle;
}

bool makeFolder(const QString &path)
{
    std::wstring name;
    return CreateDirectoryW(nativeName(path, name), nullptr) || failed();
}

bool removeFolder(const QString &path)
{
    std::wstring name;
    return RemoveDirectoryW(nativeName(path, name)) || failed();
}

// FileRenameInfoEx, which MinGW's headers name only for newer targets.
constexpr auto kFileRenameInfoEx = FILE_INFO_BY_HANDLE_CLASS(22);

// One atomic step that also replaces a file other handles hold open, as
// POSIX systems rename: Windows 10 and newer on NTFS.
bool renameAsPosix(const std::wstring &source, const std::wstring &target)
{
    const HANDLE file = CreateFileW(source.c_str(), DELETE | SYNCHRONIZE, kShareAll, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t));
    auto *info = reinterpret_cast<FILE_RENAME_INFO *>(buffer.data());
    info->Flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS;
    info->RootDirectory = nullptr;
    info->FileNameLength = DWORD(target.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, target.data(), info->FileNameLength);
    const bool renamed = SetFileInformationByHandle(file, kFileRenameInfoEx, info, DWORD(buffer.size()));
    CloseHandle(file);
    return renamed;
}

// Puts a renamed file's new name on the disk with it.
bool flushName(const std::wstring &target)
{
    const HANDLE file = CreateFileW(target.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return failed();
    const bool flushed = FlushFileBuffers(file) || failed();
    CloseHandle(file);
    return flushed;
}

bool rename(const QString &from, const QString &to)
{
    const std::wstring source = QDir::toNativeSeparators(QFileInfo(from).absoluteFilePath()).toStdWString();
    const std::wstring target = QDir::toNativeSeparators(QFileInfo(to).absoluteFilePath()).toStdWString();
    const DWORD present = GetFileAttributesW(target.c_str());
    if (present != INVALID_FILE_ATTRIBUTES && (present & FILE_ATTRIBUTE_DIRECTORY)) {
        errno = EISDIR;
        return false;
    }
    if (renameAsPosix(source, target))
        return flushName(target);
    // Elsewhere the classic replacement, also one step and written through,
    // but refused while any handle holds the old file open, as the lock's does.
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    const DWORD refused = GetLastError();
    if (present != INVALID_FILE_ATTRIBUTES && (refused == ERROR_ACCESS_DENIED || refused == ERROR_SHARING_VIOLATION)) {
        // The change replaces such a file in two steps (FileChange).
        errno = EBUSY;
        return false;
    }
    SetLastError(refused);
    return failed();
}

bool link(const QString &existing, const QString &newName)
{
    std::wstring source, target;
    return CreateHardLinkW(nativeName(newName, target), nativeName(existing, source), nullptr) || failed();
}

bool remove(const QString &path)
{
    std::wstring name;
    return DeleteFileW(nativeName(path, name)) || failed();
}

bool isFileAt(Handle handle, const QString &path)
{
    const HANDLE named = inspect(path);
    if (named == INVALID_HANDLE_VALUE)
        return failed();
    quint64 openedDevice = 0, openedIndex = 0, namedDevice = 0, namedIndex = 0;
    const bool known = fileId(win32(handle), &openedDevice, &openedIndex)
        && fileId(named, &namedDevice, &namedIndex);
    CloseHandle(named);
    return known && openedDevice == namedDevice && openedIndex == namedIndex;
}

bool identify(const QString &path, quint64 *device, quint64 *inode)
{
    const HANDLE named = inspect(path);
    if (named == INVALID_HANDLE_VALUE)
        return failed();
    const bool known = fileId(named, device, inode);
    CloseHandle(named);
    return known;
}

QString resolved(const QString &path)
{
    const HANDLE named = inspect(path);
    if (named == INVALID_HANDLE_VALUE)
        return path;
    std::wstring final(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(named, final.data(), DWORD(final.size()), FILE_NAME_NORMALIZED);
    if (length >= final.size()) {
        final.resize(length + 1);
        length = GetFinalPathNameByHandleW(named, final.data(), DWORD(final.size()), FILE_NAME_NORMALIZED);
    }
    CloseHandle(named);
    if (length == 0 || length >= final.size())
        return path;
    QString result = QString::fromWCharArray(final.data(), int(length));
    // The answer starts "\\?\C:\..." or "\\?\UNC\server\...".
    if (result.startsWith(QLatin1String("\\\\?\\UNC\\")))
        result = QLatin1String("\\\\") + result.mid(8);
    else if (result.startsWith(QLatin1String("\\\\?\\")))
        result = result.mid(4);
    return QDir::fromNativeSeparators(result);
}

bool tryLock(Handle handle, LockKind)
{
    // Windows locks are mandatory: a locked byte cannot be read or written
    // through any other handle. The lock therefore covers one byte far beyond
    // any word file, which every writer locks alike, and leaves reading and
    // writing the words free.
    OVERLAPPED at = {};
    at.Offset = 0;
    at.OffsetHigh = 0x40000000;
    if (LockFileEx(win32(handle), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
        return true;
    return failed();  // ERROR_LOCK_VIOLATION while another holds it: EAGAIN
}

bool processRuns(qint64 pid)
{
    if (pid <= 0 || pid > qint64(MAXDWORD))
        return false;
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;  // it runs, for another user
    DWORD code = 0;
    const bool runs = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return runs;
}

QStringList namesIn(const QString &folderPath)
{
    QStringList names;
    WIN32_FIND_DATAW entry;
    std::wstring pattern;
    const HANDLE search = FindFirstFileExW(nativeName(folderPath + QLatin1String("/*"), pattern),
                                           FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr,
                                           FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const QString name = QString::fromWCharArray(entry.cFileName);
        if (name != QLatin1String(".") && name != QLatin1String(".."))
            names << name;
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return names;
}

int lastError()
{
    return errno;
}

const char *map(Handle handle, qint64 size)
{
    if (size <= 0)
        return nullptr;
    const HANDLE mapping = CreateFileMappingW(win32(handle), nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (!mapping) {
        failed();
        return nullptr;
    }
    // The view keeps the mapping alive once its handle is closed.
    void *data = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, SIZE_T(size));
    if (!data)
        failed();
    CloseHandle(mapping);
    return static_cast<const char *>(data);
}

bool unmap(const char *data, qint64)
{
    return UnmapViewOfFile(data) || failed();
}

} // namespace sys
} // namespace osfile
