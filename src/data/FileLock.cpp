#include "data/FileLock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace data {

namespace {

constexpr unsigned long pausaMs = 20;

QString textoDeError(int numero) { return QString::fromLocal8Bit(std::strerror(numero)); }

bool mismoArchivo(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

} // namespace

FileLock::FileLock(QString path) : m_path(std::move(path)) {}

FileLock::~FileLock()
{
    if (m_fd < 0)
        return;
    // Removed while still held: a program waiting on this file then finds it gone and
    // makes a new one, rather than holding a lock on a file nobody else sees.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
}

bool FileLock::tryLock(int waitMs)
{
    if (m_fd >= 0)
        return true;
    const QByteArray ruta = QFile::encodeName(m_path);
    const QDeadlineTimer limite(waitMs);
    for (;;) {
        // Never through a link: the holder writes into the file.
        const int fd = ::open(ruta.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0) {
            m_error = textoDeError(errno);
            return false;
        }
        struct stat abierto {};
        if (::fstat(fd, &abierto) != 0 || !S_ISREG(abierto.st_mode)) {
            ::close(fd);
            m_error = QStringLiteral("%1 no es un archivo común").arg(m_path);
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The holder before may have removed the file between this open and this lock:
            // a lock on a file no longer at the path excludes nobody. Then again, at once.
            struct stat actual {};
            if (::stat(ruta.constData(), &actual) == 0 && mismoArchivo(actual, abierto)) {
                const QByteArray quien = QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                                         + QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8()
                                         + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
                // The text is for other readers only: the lock holds without it.
                if (::ftruncate(fd, 0) != 0 || ::write(fd, quien.constData(), quien.size()) != quien.size())
                    m_error = QStringLiteral("no se pudo escribir en %1 quién lo tiene").arg(m_path);
                m_fd = fd;
                return true;
            }
            ::close(fd);
            continue;
        }
        const int error = errno;
        ::close(fd);
        if (error != EWOULDBLOCK && error != EINTR) {
            m_error = textoDeError(error);
            return false;
        }
        if (limite.hasExpired()) {
            m_error = QStringLiteral("otro programa lo está escribiendo");
            return false;
        }
        QThread::msleep(pausaMs);
    }
}

} // namespace data
