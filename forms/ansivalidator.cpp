#include "ansivalidator.h"

#include "ansitext.h"

#include <QLineEdit>
#include <QValidator>

namespace forms {
namespace {

// Refuses any text holding a character the word file cannot store, so such
// characters never reach a record (typed or pasted alike).
class AnsiValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &) const override
    {
        return ansi::canEncode(input) ? Acceptable : Invalid;
    }
};

} // namespace

void restrictToAnsi(QLineEdit *edit, int maxLength)
{
    edit->setMaxLength(maxLength);
    edit->setValidator(new AnsiValidator(edit));
}

} // namespace forms
