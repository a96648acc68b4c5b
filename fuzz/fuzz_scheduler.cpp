// Arbitrary answer sequences through the memory model and the plan. The
// first byte chooses how the rest is read: even, as answers of two bytes
// (days after the previous answer in steps of a quarter day, 0 for the same
// day, and right or not); odd, as raw times of eight bytes and a byte for
// right or not, so that NaN, infinities and far years come in. A word record
// made of the first 332 bytes (when there are as many) is seeded as well.
// Every state must stay finite and within the model's bounds, every interval
// finite and positive, and the plan must hold what it promises.
#include "dueplan.h"
#include "fsrs.h"
#include "fuzzsupport.h"
#include "seed.h"
#include "twort.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using fuzzsupport::require;
using namespace schedule;

void requireSound(const MemoryState &state)
{
    if (state.isNew())
        return;
    require(std::isfinite(state.stability) && state.stability >= kMinStability && state.stability <= kMaxInterval);
    require(std::isfinite(state.difficulty) && state.difficulty >= 1 && state.difficulty <= 10);
    require(isAnswerTime(state.lastAnswer));
    const int interval = intervalDays(state.stability);
    require(interval >= 1 && interval <= kMaxInterval);
    require(dueDay(state) > dayOf(state.lastAnswer));
    for (double later : {0.0, 0.5, 1.0, 30.0, 1e4})
        require(std::isfinite(retrievability(state, state.lastAnswer + later)));
    const double r = retrievability(state, state.lastAnswer + 1);
    require(r > 0 && r <= 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    QList<Review> reviews;
    MemoryState stepwise;
    double when = 46000.3;
    const bool raw = data[0] & 1;
    for (std::size_t i = 1; raw ? i + 9 <= size : i + 2 <= size; i += raw ? 9 : 2) {
        if (raw) {
            std::memcpy(&when, data + i, sizeof when);
            reviews.append({when, (data[i + 8] & 1) != 0});
        } else {
            when += (data[i] & 0x7f) * 0.25;
            reviews.append({when, (data[i + 1] & 1) != 0});
        }
        stepwise = afterAnswer(stepwise, reviews.last());
        requireSound(stepwise);
    }
    const MemoryState state = memoryAfter(reviews);
    requireSound(state);

    MemoryState seeded;
    if (size >= sizeof(TWort)) {
        TWort word;
        std::memcpy(&word, data, sizeof word);
        seeded = seededState(word);
        requireSound(seeded);
        requireSound(memoryAfter(reviews, seeded));
    }

    // The plan over both, with a test date near the last answer.
    const QDate today = isAnswerTime(state.lastAnswer) ? dateOfDay(dayOf(state.lastAnswer) + data[0] % 40)
                                                       : QDate(2026, 3, 2);
    const QList<PlanWord> words{{1, data[0] % 3, state}, {2, 1, seeded}, {3, 2, {}}};
    const QList<TestDate> tests{{today.addDays(data[size - 1] % 9 - 2), 0, int(data[size / 2] % 3)}};
    const int cap = data[0] % 4;
    const QList<DueWord> due = dueWords(words, tests, today, cap);
    require(due.size() <= cap);
    for (qsizetype i = 0; i < due.size(); ++i) {
        require(due[i].dueSince.isValid() && due[i].dueSince <= today);
        require(std::isfinite(due[i].recall) && due[i].recall >= 0 && due[i].recall <= 1);
        require(i == 0 || due[i - 1].recall <= due[i].recall);
    }
    return 0;
}
