#include "platform/Shared.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

struct Alive {
    void* holder;
    void (*release)(void*);
};

// Never destroyed: holders may still be registered when the process ends.
std::vector<Alive>& alive()
{
    static auto* list = new std::vector<Alive>;
    return *list;
}

} // namespace

namespace detail {

void sharedCreated(void* holder, void (*release)(void*)) { alive().push_back({holder, release}); }

void sharedReleased(void* holder)
{
    auto& list = alive();
    list.erase(std::remove_if(list.begin(), list.end(), [holder](const Alive& a) { return a.holder == holder; }),
               list.end());
}

} // namespace detail

void releaseAllShared()
{
    // Releasing one object may create or release another: take the newest each time. An
    // object that keeps coming back as others go is let go with the process rather than
    // holding the exit up.
    for (int rounds = 4 * sharedAlive() + 16; !alive().empty() && rounds > 0; --rounds) {
        const Alive last = alive().back();
        last.release(last.holder);
    }
}

int sharedAlive() { return static_cast<int>(alive().size()); }

} // namespace platform
