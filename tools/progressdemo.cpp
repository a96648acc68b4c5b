// The window "Lernverlauf" on a generated lifetime of answers (160,000 on two
// computers over eight years, or as many as given), for the screenshots; with
// --pdf the teacher's report of its last four weeks instead. The program
// itself shows only what the history folder holds.
//
//   progress_demo [ANSWERS] [--pdf BERICHT.pdf]
#include "calendarview.h"
#include "lifetime.h"
#include "listwords.h"
#include "progresswindow.h"
#include "reportpdf.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);
    const qsizetype pdfAt = arguments.indexOf(QStringLiteral("--pdf"));
    const QString pdf = pdfAt >= 0 ? arguments.value(pdfAt + 1) : QString();
    if (pdfAt >= 0)
        arguments.remove(pdfAt, 2);
    const QDate today = QDate::currentDate();
    progress::ProgressInput input = progress::generatedLifetime(today, arguments.isEmpty() ? 160000 : arguments[0].toInt());
    if (!pdf.isEmpty()) {
        lists::saveFile(pdf, lists::pdfOfReport(progress::makeReport(input, QStringLiteral("Anna Muster"),
                                                                     today.addDays(-27), today)));
        return 0;
    }
    ProgressWindow window(std::move(input), today);
    // The latest day practised on both computers is the one described.
    auto *calendar = window.findChild<CalendarView *>();
    for (int day = int(calendar->figures().days.size()) - 1; day >= 0; --day) {
        if (calendar->figures().days[day].computers.size() > 1) {
            calendar->setCurrent(day);
            break;
        }
    }
    window.show();
    return app.exec();
}
