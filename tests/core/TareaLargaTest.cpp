// A close asked while long tasks run: each ends as its cancel makes it end,
// and the close is carried out from the event loop once the last has returned.

#include "core/TareaLarga.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

TEST(TareaLarga, TheCloseWaitsForTheLastTaskAndTheLoop)
{
    int cerrado = 0;
    bool primeraCancelada = false, segundaCancelada = false;
    {
        const core::TareaLarga primera([&] { primeraCancelada = true; });
        std::optional<core::TareaLarga> segunda;
        segunda.emplace([&] { segundaCancelada = true; });  // started from inside the first
        EXPECT_TRUE(core::TareaLarga::enCurso());
        core::TareaLarga::cancelarTodas([&] { ++cerrado; });
        EXPECT_TRUE(primeraCancelada);
        EXPECT_TRUE(segundaCancelada);
        segunda.reset();
        QCoreApplication::processEvents();
        EXPECT_EQ(cerrado, 0);  // the first is still under way
        // A task started while the close waits is cancelled as it starts.
        bool terceraCancelada = false;
        {
            const core::TareaLarga tercera([&] { terceraCancelada = true; });
            EXPECT_TRUE(terceraCancelada);
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(cerrado, 0);
    }
    EXPECT_FALSE(core::TareaLarga::enCurso());
    EXPECT_EQ(cerrado, 0);  // not inside the returning task's callers: from the loop
    QCoreApplication::processEvents();
    EXPECT_EQ(cerrado, 1);
    // Done once: a later task is not cancelled and nothing runs again.
    bool cancelada = false;
    { const core::TareaLarga otra([&] { cancelada = true; }); }
    QCoreApplication::processEvents();
    EXPECT_FALSE(cancelada);
    EXPECT_EQ(cerrado, 1);
}

TEST(TareaLarga, WithNoTaskUnderWayTheCloseRunsFromTheLoop)
{
    int cerrado = 0;
    core::TareaLarga::cancelarTodas([&] { ++cerrado; });
    EXPECT_EQ(cerrado, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(cerrado, 1);
}

TEST(TareaLarga, ATaskWhoseCancelFailsAsItStartsIsNotLeftUnderWay)
{
    int cerrado = 0;
    {
        const core::TareaLarga primera([] {});
        core::TareaLarga::cancelarTodas([&] { ++cerrado; });
        // Started while the close waits: its cancel runs at once, and fails.
        EXPECT_THROW(core::TareaLarga([] { throw std::runtime_error("cancel fallido"); }), std::runtime_error);
    }
    EXPECT_FALSE(core::TareaLarga::enCurso());
    QCoreApplication::processEvents();
    EXPECT_EQ(cerrado, 1);  // the close still comes
}
