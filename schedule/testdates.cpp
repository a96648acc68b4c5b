/*
 * Keeps class test dates as TestDate events in the learning history and reads them back. An
 * event's time holds the test's day number, and its page pair holds the pages, with a first page
 * above the last meaning "cancel that day". `testDatesOf` replays the events in their given order.
 * `recordTestDate` appends one event to this computer's history under the word file's lock.
 */
#include "testdates.h"

#include "computerid.h"
#include "datetime.h"
#include "filechange.h"
#include "historyfolder.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace schedule {

history::Event testDateEntry(const TestDate &test, bool cancel)
{
    history::Event event;
    event.kind = history::Kind::TestDate;
    event.time = double(dayNumber(test.date));
    const int low = std::min(test.fromPage, test.toPage), high = std::max(test.fromPage, test.toPage);
    // Example: pages 5 to 3 give low 3, high 5; the test is stored as 3..5, and its cancellation
    // as 6..3, whose first page lies above its last.
    event.page = cancel ? high + 1 : low;
    event.lastPage = cancel ? low : high;
    return event;
}

QList<TestDate> testDatesOf(const std::vector<history::Event> &events)
{
    QList<TestDate> tests;
    for (const history::Event &e : events) {
        // Stamps that are not finite or lie beyond ±3e6 days are skipped before flooring, so the
        // conversion to qint64 and to a date stays in range.
        if (e.kind != history::Kind::TestDate || !std::isfinite(e.time) || std::fabs(e.time) > 3.0e6)
            continue;
        const QDate date = dateOfDay(qint64(std::floor(e.time)));
        if (!date.isValid())
            continue;
        // A cancellation removes only the tests of that day added so far, so a later entry for the
        // same day adds a test again.
        if (e.page > e.lastPage) {
            tests.removeIf([&date](const TestDate &t) { return t.date == date; });
            continue;
        }
        const TestDate test{date, e.page, e.lastPage};
        const bool known = std::any_of(tests.cbegin(), tests.cend(), [&test](const TestDate &t) {
            return t.date == test.date && t.fromPage == test.fromPage && t.toPage == test.toPage;
        });
        if (!known)
            tests.append(test);
    }
    // Orders by date, then first page, then last page.
    std::stable_sort(tests.begin(), tests.end(), [](const TestDate &a, const TestDate &b) {
        return std::tie(a.date, a.fromPage, a.toPage) < std::tie(b.date, b.fromPage, b.toPage);
    });
    return tests;
}

bool recordTestDate(const QString &wordFilePath, const TestDate &test, bool cancel)
{
    // Without an id nothing is locked or written.
    const std::optional<computerid::ComputerId> computer = computerid::thisComputerOnce();
    if (!computer)
        return false;
    // Held for the append only: the word file itself is not written.
    const FileChange lock(wordFilePath);
    history::appendAndSync(wordFilePath, *computer, {testDateEntry(test, cancel)},
                           datetime::fromDateTime(QDateTime::currentDateTime()));
    return true;
}

} // namespace schedule
