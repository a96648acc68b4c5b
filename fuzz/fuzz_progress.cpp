// The figures of the learning history over arbitrary inputs. Bytes 0-1: today
// (days from 17 December 2026), byte 2: weeks, bytes 3-4: the first and last
// page, bytes 5-6: the period (days before today). Then records of 16 bytes:
// kind byte even a word, odd an answer. No crash, no hang, and the figures
// keep their sums.
#include "fuzzsupport.h"
#include "progressfigures.h"
#include "progressreport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using fuzzsupport::require;

// memcpy avoids an unaligned read, and lets any bit pattern through, NaN and infinities included.
double doubleAt(const uint8_t *at)
{
    double value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

progress::ProgressInput inputFrom(const uint8_t *data, size_t size, QDate today)
{
    static const QString computers[] = {QStringLiteral("Zuhause"), QStringLiteral("Schule"), QString()};
    progress::ProgressInput input;
    for (size_t at = 0; at + 16 <= size; at += 16) {
        const uint8_t *r = data + at;
        // Byte 2 high bit: a raw time value; otherwise days and hours near today.
        const double near = double(QDate(1899, 12, 30).daysTo(today)) - r[3] - r[4] / 256.0;
        // Byte 2 is also the word's page, so every negative page takes its time from bytes 8-15.
        // Otherwise `near` is today's day count from 1899-12-30, minus r[3] days and r[4]/256 of a
        // day: r[3]=2 and r[4]=128 give today's count minus 2.5.
        const double when = r[2] & 0x80 ? doubleAt(r + 8) : near;
        // For a word, the high nibble of byte 0 gives an ergebnis of 0-15, and bit 1 gives
        // beforeHistory.
        if (r[0] % 2 == 0) {
            progress::WordState w;
            w.word = r[1];
            w.page = int8_t(r[2]);
            w.richtig1 = r[5];
            w.richtig2 = r[6];
            // Byte 7 splits into two nibbles, so richtig3 and falsch each range over 0-15.
            w.richtig3 = r[7] & 0x0f;
            w.falsch = r[7] >> 4;
            w.ergebnis = r[0] >> 4;
            w.eingegeben = when;
            w.beforeHistory = r[0] & 0x02;
            input.words.append(w);
        } else {
            // The computer name may be empty, and a text is set only when bit 1 of byte 7 is set:
            // r[7]=6 gives "falsch 1".
            input.answers.append({r[1], when, computers[r[5] % 3], uint8_t(r[6] % 6), bool(r[7] & 1),
                                  r[7] & 2 ? QStringLiteral("falsch %1").arg(r[7] >> 2) : QString()});
        }
    }
    return input;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 7)
        return 0;
    // Bytes 0-1 are read as a signed little-endian offset, so today lies within about 89 years of
    // the base date either way.
    const QDate today = QDate(2026, 12, 17).addDays(int16_t(data[0] | data[1] << 8));
    const int weeks = data[2] % 60;
    // As signed bytes, the first page may be above the last.
    const progress::PageRange pages{int8_t(data[3]), int8_t(data[4])};
    // Each bound lies 0-255 days back, so `to` may fall before `from`.
    const QDate from = today.addDays(-data[5]), to = today.addDays(-data[6]);
    const progress::ProgressInput input = inputFrom(data + 7, size - 7, today);

    const progress::CalendarFigures c = progress::calendarFigures(input, today);
    require(c.days.size() == progress::kCalendarDays && c.first.addDays(progress::kCalendarDays - 1) == today);
    int answered = 0;
    for (const progress::DayFigures &d : c.days) {
        require(d.firstTryRight <= d.answers && d.answers <= c.busiestDay);
        answered += d.answers;
    }
    // Answers outside the calendar's days, or at raw times, may count nowhere, so only an upper
    // bound holds.
    require(answered <= input.answers.size());
    require(c.currentStreak <= c.longestStreak && c.daysThisMonth <= today.day());

    const QVector<progress::WeekBar> bars = progress::pagesOverTime(input, pages, today, weeks);
    require(bars.size() == weeks);
    for (const progress::WeekBar &bar : bars)
        require(bar.monday.dayOfWeek() == 1 && bar.count.total() <= input.words.size());

    int inRange = 0;
    for (const progress::WordState &w : input.words)
        inRange += pages.contains(w.page) ? 1 : 0;
    int counted = 0;
    for (const progress::PageMastery &p : progress::masteryByPage(input, pages))
        counted += p.count.total();
    // Each word whose page lies in the range must be counted on exactly one page.
    require(counted == inRange);

    const progress::PeriodFigures p = progress::periodFigures(input, from, to);
    require(p.firstTryRight <= p.answers && p.daysPractised <= p.answers);
    const QVector<progress::MissedWord> missed = progress::mostMissed(input, from, to, 10);
    require(missed.size() <= 10);
    for (qsizetype i = 1; i < missed.size(); ++i)
        require(missed[i - 1].missed >= missed[i].missed);
    // The report must begin with the UTF-8 byte order mark, whatever the input.
    require(progress::reportCsv(progress::makeReport(input, QStringLiteral("Name"), from, to)).startsWith("\xEF\xBB\xBF"));
    return 0;
}
