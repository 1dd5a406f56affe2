/*
 * Checks Steps, which runs a step and passes any exception to a handler together with the routine
 * name. The handler's answer 4 reruns the step, 5 moves on and returns true, and 3 leaves and
 * returns false. errorInfoOf turns any exception into an ErrorInfo, and when the handler is null
 * an error leaves at once.
 */
#include "platform/ui/Steps.h"

#include <gtest/gtest.h>

#include <QList>

using namespace platform;

namespace {

// A step that fails the first `failures` times it runs.
struct FlakyStep {
    int failures;
    int runs = 0;
    void operator()()
    {
        ++runs;
        // With failures set to 2, runs 1 and 2 throw and run 3 succeeds.
        if (runs <= failures)
            throw AdoError(adoerr::ConnectionClosed, QStringLiteral("conexión perdida"));
    }
};

} // namespace

TEST(UiSteps, AnswerDecidesRetryNextOrLeave)
{
    QList<int> answers{4, 4, 5, 3};
    QList<QString> routines;
    Steps s(QStringLiteral("CargarGrid"), [&](const ErrorInfo& e, const QString& routine) {
        EXPECT_EQ(e.Number, adoerr::ConnectionClosed);
        routines.append(routine);
        return answers.takeFirst();
    });

    FlakyStep retried{2};
    // Two failures use two answers of 4, so the step runs three times.
    EXPECT_TRUE(s.run(retried));  // 4, 4: repeated until it succeeds
    EXPECT_EQ(retried.runs, 3);

    FlakyStep skipped{99};
    EXPECT_TRUE(s.run(skipped));  // 5: goes on with the next step
    EXPECT_EQ(skipped.runs, 1);

    FlakyStep left{99};
    EXPECT_FALSE(s.run(left));  // 3: leave the routine
    EXPECT_EQ(left.runs, 1);

    // Two handler calls for retried and one each for skipped and left make four routine names.
    EXPECT_EQ(routines, QList<QString>(4, QStringLiteral("CargarGrid")));
    // lastError keeps the description of the last error that was handled.
    EXPECT_EQ(s.lastError().Description, QStringLiteral("conexión perdida"));
}

TEST(UiSteps, OtherExceptionsBecomeGenericErrors)
{
    const ErrorInfo e = errorInfoOf(std::runtime_error("disco lleno"));
    EXPECT_EQ(e.Number, adoerr::Generic);
    EXPECT_EQ(e.Description, QStringLiteral("disco lleno"));
    EXPECT_EQ(e.Source, QStringLiteral("stockminmax"));

    const ErrorInfo ado = errorInfoOf(AdoError(adoerr::MissingObject, QStringLiteral("no such table"),
                                               QStringLiteral("src"), 208, QStringLiteral("42S02")));
    EXPECT_EQ(ado.Number, adoerr::MissingObject);
    EXPECT_EQ(ado.NativeError, 208);
    EXPECT_EQ(ado.SQLState, QStringLiteral("42S02"));

    Steps quiet(QStringLiteral("x"), nullptr);
    EXPECT_FALSE(quiet.run([] { throw std::runtime_error("boom"); }));  // no handler: leave
    EXPECT_FALSE(quiet.skipOnError([] { throw std::runtime_error("boom"); }));
    EXPECT_TRUE(quiet.skipOnError([] {}));
}
