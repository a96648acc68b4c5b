/*
 * Checks raw records against the rules in the header. faultOf tests page, texts, practice and
 * moments in that order and reports the first rule broken. firstFault walks the whole records of a
 * copy and stops at the first faulty one. It gathers the word file's pages only when a record's
 * page is outside the editor's range.
 */
#include "wordcheck.h"

#include <QSet>

#include <cmath>
#include <optional>

namespace wordcheck {
namespace {

constexpr int kMostAnswers = 65535;
constexpr double kLastDay = 2958466.0;  // 10000-01-01

bool plainText(const ShortString &text)
{
    // Unlike ShortString::used(), which clamps, a length above 80 is a fault here.
    if (text.length > ShortString::kCapacity)
        return false;
    for (int i = 0; i < text.length; ++i) {
        const auto c = quint8(text.chars[i]);
        // Only C0 control bytes and DEL fail; bytes 0x80 to 0xFF pass as Windows-1252 characters.
        if (c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

bool realMoment(double moment)
{
    // isfinite rules out NaN and the infinities; negative days are refused as well.
    return std::isfinite(moment) && moment >= 0.0 && moment < kLastDay;
}

} // namespace

Fault faultOf(const TWort &r, const std::function<bool(qint32)> &pageKnown)
{
    // With no pageKnown function given, any page outside -10000..10000 is a Page fault.
    if ((r.Lektion < kLowestPage || r.Lektion > kHighestPage) && !(pageKnown && pageKnown(r.Lektion)))
        return Fault::Page;
    if (!plainText(r.Latein) || !plainText(r.Deutsch) || !plainText(r.Zusatz))
        return Fault::Text;
    // Four quint16 values sum to at most 262140, which fits an int without overflow.
    const int answers = r.Richtig1 + r.Richtig2 + r.Richtig3 + r.Falsch;
    if (r.Status > 4 || r.Ergebnis > 4 || answers > kMostAnswers || r.Durchgaenge < 0
        || r.Durchgaenge > kMostAnswers)
        return Fault::Practice;
    for (const double moment : {r.Eingegeben, r.Geuebt, r.Gefragt, r.RichtigAm, r.TagMarke, r.WocheMarke,
                                r.MonatMarke, r.FehlerAm}) {
        if (!realMoment(moment))
            return Fault::Moment;
    }
    return Fault::None;
}

Finding firstFault(const QByteArray &copy, const QByteArray &wordFile)
{
    // The word file's pages are gathered only when a page outside the range turns up.
    std::optional<QSet<qint32>> known;
    const std::function<bool(qint32)> pageKnown = [&](qint32 page) {
        if (!known) {
            known.emplace();
            // Only whole records of the word file are read, and only word records add pages.
            for (qsizetype at = 0; at + kRecordSize <= wordFile.size(); at += kRecordSize) {
                const auto &r = *reinterpret_cast<const TWort *>(wordFile.constData() + at);
                if (r.isWord())
                    known->insert(r.Lektion);
            }
        }
        return known->contains(page);
    };
    // Trailing bytes that make no whole record are not checked.
    const qsizetype records = copy.size() / kRecordSize;
    for (qsizetype i = 0; i < records; ++i) {
        const auto &r = *reinterpret_cast<const TWort *>(copy.constData() + i * kRecordSize);
        if (const Fault fault = faultOf(r, pageKnown); fault != Fault::None)
            return {fault, i, r.Lektion};
    }
    // A default Finding means no fault: Fault::None, record -1.
    return {};
}

} // namespace wordcheck
