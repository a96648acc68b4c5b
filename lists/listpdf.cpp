/*
 * Lays out and paints a word list onto paged devices. layoutSheets is a pure pass that turns words
 * already grouped by page into positioned items on numbered sheets. The local Painter measures
 * rows with its fonts and then paints those items, starting a new device page whenever the sheet
 * number changes. paintWordList ties the two together, and a4Pdf sets up an in-memory A4 PDF
 * writer for any painting callback, which pdfOfWords uses for the word list.
 */
#include "listpdf.h"

#include "ansitext.h"

#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

namespace lists {

QVector<SheetItem> layoutSheets(const QVector<TWort> &grouped, const SheetGeometry &geometry,
                                const std::function<double(const TWort &)> &rowHeight)
{
    QVector<SheetItem> items;
    const double width = geometry.area.width();
    const double bottom = geometry.area.height();
    int sheet = 0;
    double y = 0;
    // Appends an item at the current y across the full width and moves y down by its height.
    auto place = [&](SheetItem::Kind kind, double height, int word, bool continued) {
        items.append({kind, sheet, QRectF(0, y, width, height), word, continued});
        y += height;
    };
    for (int i = 0; i < grouped.size(); ++i) {
        const double h = rowHeight(grouped[i]);
        // A page starts wherever Lektion differs from the word before, so each page's words must
        // lie together in the input.
        const bool firstOfPage = i == 0 || grouped[i].Lektion != grouped[i - 1].Lektion;
        if (firstOfPage) {
            const double gap = y > 0 ? geometry.gap : 0;
            // A page's heading, table header and first row stay together: bottom 100, y 70, gap 5,
            // heading 10, header 8 and a row of 10 sum to 103, so a new sheet starts. The first
            // page of a sheet gets no gap.
            if (y > 0 && y + gap + geometry.heading + geometry.header + h > bottom) {
                ++sheet;
                y = 0;
            } else {
                y += gap;
            }
            place(SheetItem::Heading, geometry.heading, i, false);
            place(SheetItem::TableHeader, geometry.header, i, false);
        } else if (y + h > bottom) {
            ++sheet;
            y = 0;
            place(SheetItem::Heading, geometry.heading, i, true);
            place(SheetItem::TableHeader, geometry.header, i, true);
        }
        place(SheetItem::Row, h, i, false);
    }
    return items;
}

namespace {

constexpr double kPadding = 0.25;  // of a line height, around each cell's text

// Holds the fonts and line metrics measured against the device, so layout and painting share its
// units; m_line is one body line's height and m_pad a quarter of it.
class Painter
{
public:
    explicit Painter(QPagedPaintDevice &device)
        : m_device(device), m_body(QStringLiteral("DejaVu Sans"), 10),
          m_bold(m_body), m_heading(QStringLiteral("DejaVu Sans"), 14)
    {
        m_bold.setBold(true);
        m_heading.setBold(true);
        const QFontMetricsF metrics(m_body, &device);
        m_line = metrics.height();
        m_pad = m_line * kPadding;
    }

    SheetGeometry geometry() const
    {
        // The area is the device's full width and height; a heading is 1.6 heading lines high, the
        // table header one body line plus padding above and below, and the gap 1.5 body lines.
        const QFontMetricsF heading(m_heading, &m_device);
        return {QSizeF(m_device.width(), m_device.height()), heading.height() * 1.6,
                m_line + 2 * m_pad, m_line * 1.5};
    }

    double rowHeight(const TWort &word) const
    {
        // Each text wraps in half the width less padding on both sides, the same width cells lays
        // out with, so the measured row holds what is painted.
        const double column = m_device.width() / 2.0 - 2 * m_pad;
        return qMax(textHeight(ansi::toUnicode(word.Latein.text()), column),
                    textHeight(ansi::toUnicode(word.Deutsch.text()), column)) + 2 * m_pad;
    }

    void paint(QPainter &p, const QVector<TWort> &words, const QVector<SheetItem> &items,
               const Progress &progress)
    {
        // The device starts on sheet 0, so newPage is called once for each later sheet number;
        // layoutSheets delivers items in sheet order.
        int sheet = 0;
        int done = 0;
        for (const SheetItem &item : items) {
            if (item.sheet != sheet) {
                m_device.newPage();
                sheet = item.sheet;
            }
            const TWort &word = words[item.word];
            switch (item.kind) {
            case SheetItem::Heading: {
                p.setFont(m_heading);
                const QString text = item.continued
                    ? QStringLiteral("Seite %1 (Fortsetzung)").arg(word.Lektion)
                    : QStringLiteral("Seite %1").arg(word.Lektion);
                p.drawText(item.rect, Qt::AlignLeft | Qt::AlignVCenter, text);
                break;
            }
            case SheetItem::TableHeader:
                p.fillRect(item.rect, QColor(230, 230, 230));
                cells(p, item.rect, QStringLiteral("Latein"), QStringLiteral("Deutsch"), m_bold);
                break;
            case SheetItem::Row:
                cells(p, item.rect, ansi::toUnicode(word.Latein.text()),
                      ansi::toUnicode(word.Deutsch.text()), m_body);
                // Only rows advance the progress, counted against the number of words.
                if (progress)
                    progress(++done, int(words.size()));
                break;
            }
        }
    }

private:
    double textHeight(const QString &text, double width) const
    {
        QTextLayout layout(text, m_body, &m_device);
        return lay(layout, width);
    }

    double lay(QTextLayout &layout, double width) const
    {
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        double y = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        return qMax(y, m_line);
    }

    void cells(QPainter &p, const QRectF &rect, const QString &left, const QString &right, const QFont &font)
    {
        // Each text sits in its half of the cell, inset by the padding, and thin grey lines go
        // under the cell and between the halves; the pen then returns to black for the next text.
        const double half = rect.width() / 2.0;
        for (int column = 0; column < 2; ++column) {
            QTextLayout layout(column == 0 ? left : right, font, &m_device);
            lay(layout, half - 2 * m_pad);
            layout.draw(&p, QPointF(rect.left() + column * half + m_pad, rect.top() + m_pad));
        }
        p.setPen(QPen(QColor(120, 120, 120), 0));
        p.drawLine(rect.bottomLeft(), rect.bottomRight());
        p.drawLine(QPointF(rect.left() + half, rect.top()), QPointF(rect.left() + half, rect.bottom()));
        p.setPen(Qt::black);
    }

    QPagedPaintDevice &m_device;
    QFont m_body;
    QFont m_bold;
    QFont m_heading;
    double m_line = 0;
    double m_pad = 0;
};

} // namespace

void paintWordList(QPagedPaintDevice &device, const QVector<TWort> &grouped, const Progress &progress)
{
    // The QPainter begins painting on the device here and ends when it goes out of scope after the
    // items are painted.
    QPainter p(&device);
    Painter painter(device);
    const QVector<SheetItem> items = layoutSheets(
        grouped, painter.geometry(), [&](const TWort &w) { return painter.rowHeight(w); });
    painter.paint(p, grouped, items, progress);
}

QByteArray a4Pdf(const QString &title, const std::function<void(QPagedPaintDevice &)> &paint)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Vokabix2"));
        // At 300 dots per inch all layout sizes are in fine device units; the margins are 18 mm
        // left and right and 15 mm top and bottom.
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(18, 15, 18, 15), QPageLayout::Millimeter));
        paint(writer);
    }
    return bytes;
}

QByteArray pdfOfWords(const QVector<TWort> &grouped, const Progress &progress)
{
    return a4Pdf(QStringLiteral("Wortliste"),
                 [&](QPagedPaintDevice &writer) { paintWordList(writer, grouped, progress); });
}

} // namespace lists
