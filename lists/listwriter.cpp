#include "listwriter.h"

#include "ansitext.h"
#include "datetime.h"

#include <cmath>

namespace lists {
namespace {

void appendField(QString &out, const QString &text, QChar separator)
{
    const bool quote = text.contains(separator) || text.contains(u'"') || text.contains(u'\n')
        || text.contains(u'\r')
        || (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quote) {
        out += text;
        return;
    }
    out += u'"';
    for (QChar c : text) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
}

// Local date and time; a damaged stamp far outside any calendar stays empty.
QString stamp(double days)
{
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6)
        return {};
    return datetime::toDateTime(days).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

} // namespace

QByteArray writeList(const QVector<TWort> &words, QChar separator, bool progress)
{
    QStringList header = {QStringLiteral("Seite"), QStringLiteral("Latein"), QStringLiteral("Deutsch")};
    if (progress) {
        header << QStringLiteral("Status") << QStringLiteral("Ergebnis") << QStringLiteral("Richtig1")
               << QStringLiteral("Richtig2") << QStringLiteral("Richtig3") << QStringLiteral("Falsch")
               << QStringLiteral("Durchgaenge") << QStringLiteral("Eingegeben") << QStringLiteral("Geuebt")
               << QStringLiteral("Gefragt") << QStringLiteral("RichtigAm") << QStringLiteral("TagMarke")
               << QStringLiteral("WocheMarke") << QStringLiteral("MonatMarke") << QStringLiteral("FehlerAm");
    }
    QString out;
    out.reserve(qsizetype(words.size()) * (progress ? 260 : 40) + 200);
    out += header.join(separator);
    out += QLatin1String("\r\n");
    for (const TWort &w : words) {
        out += QString::number(w.Lektion);
        out += separator;
        appendField(out, ansi::toUnicode(w.Latein.text()), separator);
        out += separator;
        appendField(out, ansi::toUnicode(w.Deutsch.text()), separator);
        if (progress) {
            for (int number : {int(w.Status), int(w.Ergebnis), int(w.Richtig1), int(w.Richtig2),
                               int(w.Richtig3), int(w.Falsch), int(w.Durchgaenge)}) {
                out += separator;
                out += QString::number(number);
            }
            for (double days : {w.Eingegeben, w.Geuebt, w.Gefragt, w.RichtigAm, w.TagMarke,
                                w.WocheMarke, w.MonatMarke, w.FehlerAm}) {
                out += separator;
                out += stamp(days);
            }
        }
        out += QLatin1String("\r\n");
    }
    return QByteArrayLiteral("\xEF\xBB\xBF") + out.toUtf8();
}

} // namespace lists
