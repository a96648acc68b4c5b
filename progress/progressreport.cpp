/*
 * Builds the teacher's report on one pupil and turns it into semicolon-separated text. makeReport
 * gathers the period figures, the mastery per page, the most-missed words and the word counts from
 * the input. The other functions read only the finished Report, so the window's table and
 * reportCsv get the same captions, rows and note. reportCsv writes the head lines and the optional
 * note, then the mastery table, then the missed-words table, with an empty line before each table.
 */
#include "progressreport.h"

namespace progress {

Report makeReport(const ProgressInput &input, const QString &name, QDate from, QDate to)
{
    Report r;
    r.name = name;
    r.period = periodFigures(input, from, to);
    r.pages = masteryByPage(input);
    // The missed list uses the same from/to as the period figures and is cut to kReportMissedWords
    // entries.
    r.missed = mostMissed(input, from, to, kReportMissedWords);
    r.words = int(input.words.size());
    for (const WordState &w : input.words) {
        // A word counts as practised when any of its three right counters or its wrong counter is
        // above zero. A word flagged beforeHistory but never answered is therefore not counted in
        // wordsBeforeHistory.
        const bool practised = w.richtig1 + w.richtig2 + w.richtig3 + w.falsch > 0;
        r.wordsBeforeHistory += w.beforeHistory && practised ? 1 : 0;
    }
    return r;
}

QVector<QPair<QString, QString>> reportSummary(const Report &r)
{
    return {
        {QStringLiteral("Name"), r.name.isEmpty() ? QStringLiteral("–") : r.name},
        {QStringLiteral("Zeitraum"),
         QStringLiteral("%1 bis %2").arg(germanDate(r.period.from), germanDate(r.period.to))},
        {QStringLiteral("Tage geübt"), QString::number(r.period.daysPractised)},
        {QStringLiteral("Antworten"), QString::number(r.period.answers)},
        {QStringLiteral("Beim ersten Versuch richtig"), firstTryRate(r.period)},
        {QStringLiteral("Wörter"), QString::number(r.words)},
    };
}

QString beforeHistoryNote(const Report &r)
{
    // The empty result lets reportCsv leave out the "Hinweis" line altogether.
    if (r.wordsBeforeHistory == 0)
        return {};
    // Singular and plural: a count of 1 gives "1 Wort wurde", a count of 3 gives "3 Wörter
    // wurden".
    const QString words = r.wordsBeforeHistory == 1 ? QStringLiteral("1 Wort wurde")
                                                    : QStringLiteral("%1 Wörter wurden").arg(r.wordsBeforeHistory);
    return QStringLiteral("%1 vor dem Verlauf geübt: Ihr Stand zählt in der Tabelle, ihre Fehler von damals "
                          "stehen unter „vor dem Verlauf“; an welchen Tagen sie geübt wurden, ist nicht bekannt.")
        .arg(words);
}

QStringList masteryColumns()
{
    return {QStringLiteral("Seite"), QStringLiteral("Wörter"), QStringLiteral("neu"),
            QStringLiteral("am Lernen"), QStringLiteral("gekonnt"), QStringLiteral("% gekonnt")};
}

QStringList missedColumns()
{
    return {QStringLiteral("Seite"), QStringLiteral("Latein"), QStringLiteral("Deutsch"),
            QStringLiteral("Fehler im Zeitraum"), QStringLiteral("vor dem Verlauf"),
            QStringLiteral("Gegebene Antworten")};
}

QStringList masteryRow(const PageMastery &p)
{
    const int total = p.count.total();
    // The share known is rounded with qRound: 7 known of 9 is 77.8, shown as 78. A page with no
    // words shows a dash, so nothing is divided by zero.
    return {QString::number(p.page), QString::number(total), QString::number(p.count.fresh),
            QString::number(p.count.learning), QString::number(p.count.known),
            total == 0 ? QStringLiteral("–") : QString::number(qRound(100.0 * p.count.known / total))};
}

QStringList missedRow(const MissedWord &m)
{
    // The order must match missedColumns. The window right-aligns columns 0, 3 and 4 by index.
    return {QString::number(m.page), m.latin, m.german, QString::number(m.missed),
            QString::number(m.beforeHistory), m.given.join(QStringLiteral(", "))};
}

namespace {
QString field(const QString &text)
{
    // A field is quoted when it holds the separator, a quote or a line break, or when it starts or
    // ends with a space, so a spreadsheet keeps it as one cell with its spaces.
    const bool quoted = text.contains(u';') || text.contains(u'"') || text.contains(u'\n')
                     || text.contains(u'\r') || text.startsWith(u' ') || text.endsWith(u' ');
    if (!quoted)
        return text;
    QString doubled = text;
    // Inner quotes are doubled, so a"b is written as "a""b".
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

void line(QString &out, const QStringList &fields)
{
    QStringList quoted;
    for (const QString &f : fields)
        quoted << field(f);
    out += quoted.join(u';') + QStringLiteral("\r\n");
}
} // namespace

QByteArray reportCsv(const Report &r)
{
    QString out;
    line(out, {QStringLiteral("Bericht für die Lehrkraft")});
    for (const auto &[label, value] : reportSummary(r))
        line(out, {label, value});
    if (const QString note = beforeHistoryNote(r); !note.isEmpty())
        line(out, {QStringLiteral("Hinweis"), note});
    // An empty line separates the head from the mastery table, and the next one separates the two
    // tables.
    out += QStringLiteral("\r\n");
    line(out, masteryColumns());
    for (const PageMastery &p : r.pages)
        line(out, masteryRow(p));
    out += QStringLiteral("\r\n");
    line(out, missedColumns());
    for (const MissedWord &m : r.missed)
        line(out, missedRow(m));
    // The three leading bytes are the UTF-8 byte order mark, which tells spreadsheet programs that
    // the umlauts are UTF-8.
    return "\xEF\xBB\xBF" + out.toUtf8();
}

} // namespace progress
