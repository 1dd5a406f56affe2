/*
 * Tests platform::Steps, which runs steps, catches what they throw and decides whether to run the
 * step again, go on or leave. It decides from its OnError policy and, under Ask or IgnoreOnly,
 * from a handler's numeric answer. FlakyStep supplies the failures. In these tests 4 retries, 5
 * goes on, and 3 or 2 leave, except that under IgnoreOnly a 4 also leaves.
 */
#include "platform/Steps.h"

#include <gtest/gtest.h>

#include <QList>

using namespace platform;

namespace {

// A step that fails the first `failures` times it runs, with the given error number.
struct FlakyStep {
    // The number of runs that throw before one succeeds; 99 makes a step fail on every run a test
    // allows.
    int failures;
    long number = adoerr::ConnectionClosed;
    int runs = 0;
    void operator()()
    {
        ++runs;
        if (runs <= failures)
            throw AdoError(number, QStringLiteral("conexión perdida"));
    }
};

} // namespace

TEST(Steps, AskAnswerDecidesRetryNextOrLeave)
{
    // The answers are used up in order. The two 4s retry the first step until its third run
    // succeeds, the 5 passes over the second step, and the 3 leaves at the third. Four answers
    // mean four questions, which the routines list checks.
    QList<int> answers{4, 4, 5, 3};
    QList<QString> routines;
    Steps s(QStringLiteral("CargarGrid"), [&](const ErrorInfo& e, const QString& routine) {
        EXPECT_EQ(e.Number, adoerr::ConnectionClosed);
        routines.append(routine);
        return answers.takeFirst();
    });
    EXPECT_EQ(s.policy(), OnError::Ask);

    FlakyStep retried{2};
    EXPECT_TRUE(s.run(retried));  // 4, 4: repeated until it succeeds
    EXPECT_EQ(retried.runs, 3);

    FlakyStep skipped{99};
    EXPECT_TRUE(s.run(skipped));  // 5: goes on with the next step
    EXPECT_EQ(skipped.runs, 1);
    // A failure that was passed over still counts: failed() is true even though run returned true.
    EXPECT_TRUE(s.failed());

    FlakyStep left{99};
    EXPECT_FALSE(s.run(left));  // 3: leave the routine
    EXPECT_EQ(left.runs, 1);

    EXPECT_EQ(routines, QList<QString>(4, QStringLiteral("CargarGrid")));
    EXPECT_EQ(s.lastError().Description, QStringLiteral("conexión perdida"));
}

// One failing step under each policy: how often it ran, whether the routine goes on,
// and whether the handler was asked.
TEST(Steps, PolicyDecidesWhatAFailureDoes)
{
    struct Case {
        const char* name;
        OnError policy;
        long number;
        int answer;  // the handler's answer, when it is asked
        bool goesOn;
        int runs;
        bool asked;
    };
    // Under IgnoreOnly, retry (4) leaves instead of running again. SkipError5 passes over error 5
    // without asking and leaves on any other error. SkipAll and Stop never ask.
    const Case cases[] = {
        {"ask, ignore", OnError::Ask, adoerr::Generic, 5, true, 1, true},
        {"ask, abort", OnError::Ask, adoerr::Generic, 3, false, 1, true},
        {"ask, cancel", OnError::Ask, adoerr::Generic, 2, false, 1, true},
        {"ignore only, ignore", OnError::IgnoreOnly, adoerr::Generic, 5, true, 1, true},
        {"ignore only, retry leaves", OnError::IgnoreOnly, adoerr::Generic, 4, false, 1, true},
        {"skip all", OnError::SkipAll, adoerr::Generic, 3, true, 1, false},
        {"skip error 5, error 5", OnError::SkipError5, 5, 3, true, 1, false},
        {"skip error 5, other error", OnError::SkipError5, adoerr::Generic, 5, false, 1, false},
        {"stop", OnError::Stop, 5, 5, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        Steps s(QStringLiteral("Rutina"), c.policy, [&](const ErrorInfo&, const QString&) {
            ++asked;
            return c.answer;
        });
        // Each step fails on every run, so runs is 1 in every case, since no case answers with a
        // retry that runs again.
        FlakyStep step{99, c.number};
        EXPECT_EQ(s.run(step), c.goesOn);
        EXPECT_EQ(step.runs, c.runs);
        EXPECT_EQ(asked > 0, c.asked);
        EXPECT_TRUE(s.failed());
        EXPECT_EQ(s.lastError().Number, c.number);
    }
}

TEST(Steps, StepThatSucceedsNeverAsks)
{
    for (OnError p : {OnError::Ask, OnError::IgnoreOnly, OnError::SkipAll, OnError::SkipError5, OnError::Stop}) {
        int asked = 0;
        // The comma expression counts the call and answers 3, which would leave; a step that never
        // fails must not reach the handler at all.
        Steps s(QStringLiteral("Rutina"), p, [&](const ErrorInfo&, const QString&) { return ++asked, 3; });
        FlakyStep step{0};
        EXPECT_TRUE(s.run(step));
        EXPECT_FALSE(s.failed());
        EXPECT_EQ(asked, 0);
    }
}

TEST(Steps, RunAllStopsAtTheStepThatLeaves)
{
    QList<int> ran;
    Steps s(QStringLiteral("Rutina"), OnError::SkipError5);
    // runAll runs the steps in order and returns at the first one that leaves. The AdoError 5 is
    // passed over under SkipError5, the runtime_error is another error and leaves, so step 4 never
    // runs.
    const bool goesOn = s.runAll({
        [&] { ran << 1; },
        [&] { ran << 2; throw AdoError(5, QStringLiteral("argumento")); },  // skipped
        [&] { ran << 3; throw std::runtime_error("disco lleno"); },         // leaves
        [&] { ran << 4; },
    });
    EXPECT_FALSE(goesOn);
    EXPECT_EQ(ran, (QList<int>{1, 2, 3}));

    ran.clear();
    // Under SkipAll even a non-ADO exception is passed over, so both steps run and runAll returns
    // true.
    EXPECT_TRUE(Steps(QStringLiteral("Rutina"), OnError::SkipAll).runAll({
        [&] { ran << 1; throw std::runtime_error("x"); },
        [&] { ran << 2; },
    }));
    EXPECT_EQ(ran, (QList<int>{1, 2}));
}

TEST(Steps, OtherExceptionsBecomeGenericErrors)
{
    // An exception that is not an AdoError becomes adoerr::Generic, with its what() text and the
    // source 'stockminmax'. An AdoError keeps its native error and SQL state.
    const ErrorInfo e = errorInfoOf(std::runtime_error("disco lleno"));
    EXPECT_EQ(e.Number, adoerr::Generic);
    EXPECT_EQ(e.Description, QStringLiteral("disco lleno"));
    EXPECT_EQ(e.Source, QStringLiteral("stockminmax"));

    const ErrorInfo ado = errorInfoOf(AdoError(adoerr::MissingObject, QStringLiteral("no such table"),
                                               QStringLiteral("src"), 208, QStringLiteral("42S02")));
    EXPECT_EQ(ado.Number, adoerr::MissingObject);
    EXPECT_EQ(ado.NativeError, 208);
    EXPECT_EQ(ado.SQLState, QStringLiteral("42S02"));

    // With no handler to ask, run leaves on the first failure. skipOnError returns false when its
    // function throws and true when it does not.
    Steps quiet(QStringLiteral("x"), nullptr);
    EXPECT_FALSE(quiet.run([] { throw std::runtime_error("boom"); }));  // no handler: leave
    EXPECT_FALSE(skipOnError([] { throw std::runtime_error("boom"); }));
    EXPECT_TRUE(skipOnError([] {}));
}
