#pragma once
// A run-wide object created on first use and released at shutdown, in a known
// order. Every shared object of the program (the database objects, the lookup
// service, the banner, the utility library's objects) is held by one of these:
//
//   namespace { platform::Shared<DB_Dll> s_principal; }
//   DB_Dll* g_DB_Dll() { return &s_principal.get(); }
//   void releaseDB_Dll() { s_principal.release(); }
//
// release() drops the object (a later use creates a new one); the holder is
// emptied before the object goes, so that code running while it is destroyed
// never reaches a half-destroyed instance. releaseAllShared() drops every object
// still alive, the most recently created first. Nothing is left to static
// destruction: a holder never destroys its object when the process ends, since
// a database object must not close after Qt's SQL module is gone.

#include <utility>

namespace platform {

namespace detail {
// The objects alive, in the order they were created.
void sharedCreated(void* holder, void (*release)(void*));
void sharedReleased(void* holder);
} // namespace detail

// Drops every shared object still alive, the most recently created first.
void releaseAllShared();
// How many shared objects are alive.
int sharedAlive();

template <typename T>
class Shared {
public:
    constexpr Shared() = default;
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    T& get()
    {
        if (!m_object) {
            m_object = new T();
            detail::sharedCreated(this, &Shared::releaseHolder);
        }
        return *m_object;
    }
    bool exists() const { return m_object != nullptr; }
    void release()
    {
        T* old = std::exchange(m_object, nullptr);
        if (!old)
            return;
        detail::sharedReleased(this);
        delete old;
    }

private:
    static void releaseHolder(void* holder) { static_cast<Shared*>(holder)->release(); }

    T* m_object = nullptr;
};

} // namespace platform
