#pragma once

#include "twort.h"

#include <QByteArray>
#include <QChar>
#include <QVector>

namespace lists {

// A delimited list of the words for spreadsheets: UTF-8 with byte order mark,
// header row, fields quoted as RFC 4180 where needed, CRLF line ends. With
// `progress` the learning record follows in named columns.
QByteArray writeList(const QVector<TWort> &words, QChar separator = u';', bool progress = false);

} // namespace lists
