// Running the pieces of a large song's work on several threads.
#include "parallel.h"

#include <QtTest>

#include <atomic>
#include <stdexcept>
#include <vector>

// Checks that ForEachIndex calls its function exactly once per index and passes an exception on to
// its caller, both on threads and on the calling thread. The counters are atomic because the
// function may run on several threads at once.
class TestParallel : public QObject {
    Q_OBJECT
private slots:
    void everyIndexOnce_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("parallel");
        QTest::newRow("none") << 0 << true;
        QTest::newRow("one") << 1 << true;
        QTest::newRow("many, on threads") << 1000 << true;
        QTest::newRow("many, on this thread") << 1000 << false;
    }
    void everyIndexOnce()
    {
        QFETCH(int, count);
        QFETCH(bool, parallel);
        // Sized once at construction, since atomics can be neither copied nor moved; every counter
        // starts at 0.
        std::vector<std::atomic<int>> calls(static_cast<std::size_t>(count));
        ForEachIndex(calls.size(), parallel, [&](std::size_t i) { ++calls[i]; });
        for (const std::atomic<int>& c : calls)
            QCOMPARE(c.load(), 1);
    }

    void exceptionReachesTheCaller_data()
    {
        QTest::addColumn<bool>("parallel");
        QTest::newRow("on threads") << true;
        QTest::newRow("on this thread") << false;
    }
    void exceptionReachesTheCaller()
    {
        QFETCH(bool, parallel);
        // Counted before the throw, so in index order 0, 1, 2 and 3 give 4. On threads other
        // indexes may already have begun, so no exact count is expected there.
        std::atomic<int> started{0};
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ForEachIndex(1000, parallel, [&](std::size_t i) {
            ++started;
            if (i == 3)
                throw std::runtime_error("out of memory");
        }));
        // Nothing starts after the failure where the order is known.
        if (!parallel)
            QCOMPARE(started.load(), 4);
    }
};

QTEST_GUILESS_MAIN(TestParallel)
#include "tst_parallel.moc"
