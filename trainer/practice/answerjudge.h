#pragma once

#include <QByteArrayView>

// Judging a normalised answer against the alternatives of a stored meaning.
namespace answercheck {

class AlternativeSet;

// True when every alternative of the answer is stored and there is at least one.
bool judgeAnswer(QByteArrayView answer, const AlternativeSet &stored);

} // namespace answercheck
