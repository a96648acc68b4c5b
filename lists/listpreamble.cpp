/*
 * Reads the settings lines at the start of a list: a "sep=" first line and "#key: value" lines
 * that set the separator, the HTML flag or columns to ignore. Reading stops at the first other
 * line, leaving start at that line and line advanced once for each settings line read, so the row
 * reader can begin there. An unsupported separator is noted in problems in German and leaves the
 * separator unset.
 */
#include "listpreamble.h"

#include <QHash>

namespace lists {
namespace {

std::optional<QChar> namedSeparator(const QString &name)
{
    // Both the name in any case and the character itself are accepted; anything else gives no
    // separator.
    static const QHash<QString, QChar> known = {
        {QStringLiteral("tab"), u'\t'}, {QStringLiteral("\t"), u'\t'}, {QStringLiteral("semicolon"), u';'}, {QStringLiteral(";"), u';'},
        {QStringLiteral("comma"), u','}, {QStringLiteral(","), u','}, {QStringLiteral("pipe"), u'|'}, {QStringLiteral("|"), u'|'},
    };
    const auto it = known.constFind(name.toLower());
    return it == known.cend() ? std::nullopt : std::optional<QChar>(*it);
}

} // namespace

Preamble readPreamble(const QString &text)
{
    Preamble p;
    while (p.start < text.size()) {
        qsizetype end = p.start;
        // A line ends at '\n' or '\r', so '\n', '\r' and "\r\n" endings all work.
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        const QStringView line = QStringView(text).mid(p.start, end - p.start);
        const qsizetype colon = line.indexOf(u':');
        // Only the first line may be "sep="; what follows its four characters names the separator,
        // as in "sep=;".
        if (p.line == 1 && line.startsWith(QLatin1StringView("sep="), Qt::CaseInsensitive)) {
            p.separator = namedSeparator(line.mid(4).toString());
            if (!p.separator)
                p.problems << QStringLiteral("Zeile 1: Das Trennzeichen „%1“ aus „sep=“ wird nicht "
                                             "unterstützt; möglich sind ; , | und Tabulator.").arg(line.mid(4));
        } else if (line.startsWith(u'#') && colon > 1) {
            // colon > 1 asks for at least one character between '#' and ':'; key and value are
            // trimmed and the key lower-cased, so "# Separator : tab" sets a tab.
            const QString key = line.mid(1, colon - 1).trimmed().toString().toLower();
            const QString value = line.mid(colon + 1).trimmed().toString();
            if (key == u"separator") {
                p.separator = namedSeparator(value);
                if (!p.separator)
                    p.problems << QStringLiteral("Zeile %1: Das Trennzeichen „%2“ wird nicht unterstützt; "
                                                 "möglich sind tab, comma, semicolon und pipe.").arg(p.line).arg(value);
            } else if (key == u"html") {
                // Any value other than "true", in any case, turns HTML off.
                p.html = value.compare(u"true", Qt::CaseInsensitive) == 0;
            } else if (key.endsWith(u" column") && value.toInt() > 0) {
                // The column is given one-based and stored zero-based: "# notes column: 3" ignores
                // index 2, while zero, negative and non-numeric values are dropped.
                p.ignored << value.toInt() - 1;
            }
        } else {
            break;
        }
        p.start = end;
        // One '\r' and then one '\n' are stepped over, so a "\r\n" pair counts as one line end.
        if (p.start < text.size() && text[p.start] == u'\r')
            ++p.start;
        if (p.start < text.size() && text[p.start] == u'\n')
            ++p.start;
        ++p.line;
    }
    return p;
}

} // namespace lists
