// The baseline of the startup measurement: a bare Qt dialog of four push
// buttons and nothing else, started like the trainer, so the two times differ
// only by what the trainer does on its own.
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Bare dialog"));
    auto *layout = new QVBoxLayout(&dialog);
    for (const char *caption : {"&One", "&Two", "T&hree", "&Four"})
        layout->addWidget(new QPushButton(QString::fromLatin1(caption), &dialog));
    dialog.show();
    return app.exec();
}
