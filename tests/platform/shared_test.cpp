/*
 * Tests platform::Shared holders, which make their object on the first get(), hand out that same
 * object until release(), and are all let go newest first by releaseAllShared(). The test objects
 * write their making and going into s_sucesos, so each test checks the exact order of events.
 * SetUp and TearDown release every holder, so each test starts with no live objects and an empty
 * record.
 */
#include "platform/Shared.h"

#include <gtest/gtest.h>

#include <QStringList>

using platform::Shared;

namespace {

QStringList s_sucesos;

// An object that writes down when it is made and when it goes.
template <char Nombre>
struct Objeto {
    Objeto() { s_sucesos << QStringLiteral("crea %1").arg(Nombre); }
    ~Objeto() { s_sucesos << QStringLiteral("suelta %1").arg(Nombre); }
};

// The order in which a test first calls get() on these holders sets the order releaseAllShared()
// lets them go.
Shared<Objeto<'a'>> s_a;
Shared<Objeto<'b'>> s_b;
Shared<Objeto<'c'>> s_c;

// Sees, while it goes, whether its holder still hands it out.
struct Observador;
Shared<Observador> s_observador;
struct Observador {
    // Runs during release, and the test expects 'oculto': the holder already reports no object
    // while that object's destructor is still running.
    ~Observador() { s_sucesos << (s_observador.exists() ? QStringLiteral("visible") : QStringLiteral("oculto")); }
};

// Releases another object while it goes.
struct Arrastra {
    ~Arrastra() { s_b.release(); }
};
Shared<Arrastra> s_arrastra;

class SharedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::releaseAllShared();
        s_sucesos.clear();
    }
    void TearDown() override { platform::releaseAllShared(); }
};

} // namespace

TEST_F(SharedTest, CreatedOnFirstUseOnceAndAgainAfterRelease)
{
    EXPECT_FALSE(s_a.exists());
    Objeto<'a'>* primero = &s_a.get();
    EXPECT_EQ(&s_a.get(), primero);
    EXPECT_TRUE(s_a.exists());
    s_a.release();
    EXPECT_FALSE(s_a.exists());
    s_a.release();  // nothing left to release
    s_a.get();
    EXPECT_EQ(s_sucesos, (QStringList{"crea a", "suelta a", "crea a"}));
}

TEST_F(SharedTest, ReleaseAllGoesNewestFirstAndLeavesNothing)
{
    s_b.get();
    s_a.get();
    s_c.get();
    s_a.release();
    // a was let go and made again after c, so it now goes first, although it was first made before
    // c.
    s_a.get();  // created again: now the newest
    s_sucesos.clear();
    platform::releaseAllShared();
    EXPECT_EQ(s_sucesos, (QStringList{"suelta a", "suelta c", "suelta b"}));
    EXPECT_EQ(platform::sharedAlive(), 0);
    EXPECT_FALSE(s_b.exists());
}

TEST_F(SharedTest, HolderIsEmptyWhileItsObjectGoes)
{
    s_observador.get();
    s_observador.release();
    EXPECT_EQ(s_sucesos, QStringList{"oculto"});
}

TEST_F(SharedTest, ObjectThatReleasesAnotherWhileItGoes)
{
    s_b.get();
    s_arrastra.get();
    s_c.get();
    s_sucesos.clear();
    platform::releaseAllShared();
    // The order is c, then Arrastra, whose destructor releases b: that is the only 'suelta b', so
    // b's holder, already empty, is not let go a second time.
    EXPECT_EQ(s_sucesos, (QStringList{"suelta c", "suelta b"}));
    EXPECT_EQ(platform::sharedAlive(), 0);
}
