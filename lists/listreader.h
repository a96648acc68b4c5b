#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// Where a field stands in the text of its reading. It holds no pointer, so
// only ListReading::text() reads it, and a large list costs no allocation
// per row.
struct TextSpan
{
    qsizetype from = 0;
    qsizetype size = 0;
};

Q_DECLARE_TYPEINFO(TextSpan, Q_PRIMITIVE_TYPE);

// One data row of a word list as it will become a word. A refused row keeps
// what could be read, so a preview can show it beside its reasons.
struct ListRow
{
    int line = 0;          // line of the list where the row begins
    qint32 page = 0;
    bool pageKnown = false;
    TextSpan pageText;     // the page as the list gives it, when it could not be read
    TextSpan latin;
    TextSpan german;
    QStringList problems;  // empty when the row is accepted
};

Q_DECLARE_TYPEINFO(ListRow, Q_RELOCATABLE_TYPE);

struct ListReading;
namespace lists {
ListReading readList(const QByteArray &bytes, std::optional<qint32> page);
}

// A whole list read: its rows and every reason to refuse it. Problems that
// belong to no single row (no page column, no words) are in `general`.
struct ListReading
{
    QVector<ListRow> rows;
    QStringList general;

    // A field of one of the rows; valid while this reading lives unchanged.
    QStringView text(TextSpan span) const { return QStringView(m_text).mid(span.from, span.size); }

    bool accepted() const;
    int refusedRows() const;
    // Every message in list order: the general ones first, then row by row.
    QStringList messages() const;

private:
    friend ListReading lists::readList(const QByteArray &, std::optional<qint32>);
    QString m_text;  // the list as read, its fields unescaped where they stand
};

namespace lists {

constexpr int kMaxWordsPerPage = 101;
constexpr int kMaxTextLength = 80;

// Reads a delimited list (UTF-8 with or without byte order mark, UTF-16 with
// one, otherwise Windows-1252). A first line "sep=X" names the separator;
// leading "#key:value" lines are no rows ("#separator:", "#html:true" and
// "#... column:N" count). `page`, when set, is the page of every row.
// Never throws; any bytes give rows and messages.
ListReading readList(const QByteArray &bytes, std::optional<qint32> page = std::nullopt);

// Refuses the rows that would make a page longer than 101 words, counting
// `existing` words already on each page.
void checkPageSizes(ListReading &reading, const QHash<qint32, int> &existing = {});

// Words per page among the whole records of a word file's bytes.
QHash<qint32, int> wordsPerPage(const QByteArray &wordFileBytes);

} // namespace lists
