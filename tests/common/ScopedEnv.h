#pragma once
// Sets an environment variable for the holder's lifetime and puts back what
// was there before (unset when it was unset), so one test's setting never
// leaks into the next.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <initializer_list>
#include <utility>

class ScopedEnv {
public:
    ScopedEnv(const char* name, const QString& value) : m_name(name), m_old(qgetenv(name))
    {
        qputenv(name, value.toUtf8());
    }
    ~ScopedEnv()
    {
        if (m_old.isNull())
            qunsetenv(m_name);
        else
            qputenv(m_name, m_old);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    QByteArray m_old;
};

// Remembers variables as they are when it is made and puts each one back (unset
// when it was unset) at the end of its life, whatever happened to them in
// between: a fixture member restores what the test found, not what it assumed.
class SavedEnv {
public:
    SavedEnv(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            m_saved.append({name, qgetenv(name)});
    }
    ~SavedEnv()
    {
        for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it) {
            if (it->second.isNull())
                qunsetenv(it->first);
            else
                qputenv(it->first, it->second);
        }
    }
    SavedEnv(const SavedEnv&) = delete;
    SavedEnv& operator=(const SavedEnv&) = delete;

private:
    QList<std::pair<const char*, QByteArray>> m_saved;
};
