#pragma once
// An exclusive lock among programs on the lock file at a path (BASES.TXT.lock beside the
// saved-connections file), held for as long as the object lives.
//
// The right to write is the kernel's lock on the open file (flock), not the file's
// presence or its text: the kernel lets it go when its holder ends, killed or not, so a
// lock file left behind (empty, unreadable, naming a process that is gone) is taken over at
// once, while a program that holds it is waited for, even in the moment between creating
// the file and writing its name into it. The holder writes its process number, program and
// host into the file, as QLockFile does, so that a program of an earlier version, which
// used QLockFile, sees it held; the holder removes the file when it lets go.

#include <QString>

namespace data {

class FileLock {
public:
    explicit FileLock(QString path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock, waiting up to waitMs for a holder to let it go. False when it could
    // not be taken; errorString() then says why.
    bool tryLock(int waitMs);
    QString errorString() const { return m_error; }

private:
    QString m_path;
    QString m_error;
    int m_fd = -1;
};

} // namespace data
