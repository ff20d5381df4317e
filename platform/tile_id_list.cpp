/*
 * Splits the text at its line ends in a single pass and turns each line that parses into one
 * range, in the order of the text.
 */
#include "platform/tile_id_list.h"

#include "platform/integer_text.h"

#include <QString>

namespace {

void parseLine(QByteArrayView line, std::vector<TTileIdRange>& ranges) {
    if (line.isEmpty() || (line[0] != 'S' && line[0] != 'T'))
        return;
    const QString rest = QString::fromLatin1(line.sliced(1));
    const qsizetype hyphen = rest.indexOf(QLatin1Char('-'));
    const auto first = ParseInteger(hyphen < 0 ? QStringView(rest) : QStringView(rest).left(hyphen));
    // Without a hyphen both ends are the same number, so "T3" gives First 3 and Last 3.
    const auto last = hyphen < 0 ? first : ParseInteger(QStringView(rest).mid(hyphen + 1));
    if (first && last)
        ranges.push_back({line[0], *first, *last});
}

} // namespace

std::vector<TTileIdRange> ParseTileIdList(const QByteArray& AText) {
    std::vector<TTileIdRange> ranges;
    qsizetype start = 0;
    // The index runs one past the last byte, so that a final line without a line end is parsed
    // too.
    for (qsizetype i = 0; i <= AText.size(); ++i) {
        if (i < AText.size() && AText[i] != '\r' && AText[i] != '\n')
            continue;
        parseLine(QByteArrayView(AText).sliced(start, i - start), ranges);
        if (i + 1 < AText.size() && AText[i] == '\r' && AText[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    return ranges;
}
