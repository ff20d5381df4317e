/*
 * Holds an INI file as a vector of sections, each with a vector of lines, edits it there and
 * writes it back. LoadFromFile resets the state and hands the bytes to Parse; SaveToFile writes
 * what ToBytes builds. Comments and other lines without a key are stored among the entries, and
 * lines before the first header get a section without one, so an edit leaves its surroundings in
 * order. Value, WriteString, DeleteKey and Keys find their section through FindSection, which
 * passes over the headerless one.
 */
#include "platform/ini_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace {

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Only ASCII letters fold: the names are ours, and bytes above 0x7F mean different letters in
// different code pages.
bool sameName(QByteArrayView A, QByteArrayView B) {
    // The sizes are compared first because std::equal reads as many bytes from B as A has.
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(),
                                              [](char a, char b) { return asciiLower(a) == asciiLower(b); });
}

QByteArray withoutLineBreaks(QByteArrayView AText) {
    QByteArray result = AText.toByteArray();
    result.removeIf([](char c) { return c == '\r' || c == '\n'; });
    return result;
}

const QByteArrayView kBOM("\xEF\xBB\xBF");

} // namespace

bool TIniFile::LoadFromFile(const QString& AFileName) {
    FSections.clear();
    FCRLF = false;
    FBOM = false;
    QFile file(AFileName);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileSize)
        return false;
    // Asks for one byte more than the limit, so that a file which grew after the size check is
    // still noticed.
    const QByteArray content = file.read(MaxFileSize + 1);
    if (content.size() > MaxFileSize || file.error() != QFileDevice::NoError)
        return false;
    Parse(content);
    return true;
}

bool TIniFile::SaveToFile(const QString& AFileName) const {
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray content = ToBytes();
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void TIniFile::Parse(QByteArrayView AContent) {
    FSections.clear();
    // The mark has to go before the lines are split, or a header on the first line would not begin
    // with '['. FBOM makes ToBytes put it back.
    FBOM = AContent.startsWith(kBOM);
    if (FBOM)
        AContent = AContent.sliced(kBOM.size());
    // The first line break decides for the whole file, so one with mixed endings is written back
    // with a single kind. Without any break the ending is LF.
    const qsizetype firstBreak = AContent.indexOf('\n');
    FCRLF = firstBreak > 0 && AContent[firstBreak - 1] == '\r';

    TSection* current = nullptr;
    qsizetype start = 0;
    while (start < AContent.size()) {
        qsizetype end = AContent.indexOf('\n', start);
        if (end < 0)
            end = AContent.size();
        // Trimming also takes off the CR of a CR LF ending, so both kinds of file need no further
        // distinction here.
        const QByteArrayView line = AContent.sliced(start, end - start).trimmed();
        start = end + 1;
        if (line.isEmpty())
            continue;

        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            const QByteArrayView name = line.sliced(1, line.size() - 2).trimmed();
            // A header that repeats an earlier name, ignoring case, continues that section: the
            // lines of both end up under the first one and are written out there.
            current = FindSection(name);
            if (!current) {
                FSections.push_back(TSection{true, name.toByteArray(), {}});
                // Taken anew after push_back, which may move the sections and leave older pointers
                // dangling.
                current = &FSections.back();
            }
            continue;
        }
        if (!current) {
            FSections.push_back(TSection{false, {}, {}});
            current = &FSections.back();
        }
        // The first '=' splits the line, so "a = b = c" gives the key "a" and the value "b = c". A
        // line that starts with '=' has no key and is kept as plain text, as is everything before
        // the first header.
        const qsizetype equals = line.indexOf('=');
        const bool comment = line.front() == ';' || line.front() == '#';
        if (current->HasHeader && !comment && equals > 0)
            current->Lines.push_back(TLine{true, line.first(equals).trimmed().toByteArray(),
                                           line.sliced(equals + 1).trimmed().toByteArray()});
        else
            current->Lines.push_back(TLine{false, {}, line.toByteArray()});
    }
}

// Entries are rebuilt from their trimmed parts, so "Name = x" comes out as "Name=x". The blank
// line goes before each written section except the first, so the output never starts with one.
QByteArray TIniFile::ToBytes() const {
    const QByteArray eol = FCRLF ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    QByteArray result;
    if (FBOM)
        result += kBOM.toByteArray();
    bool first = true;
    for (const TSection& section : FSections) {
        if (!section.HasHeader && section.Lines.empty())
            continue;
        if (!first)
            result += eol;
        first = false;
        if (section.HasHeader)
            result += '[' + section.Name + ']' + eol;
        for (const TLine& line : section.Lines) {
            if (line.IsEntry)
                result += line.Key + '=' + line.Value + eol;
            else
                result += line.Value + eol;
        }
    }
    return result;
}

// The pointer holds only until a section is added to or erased from FSections.
TIniFile::TSection* TIniFile::FindSection(QByteArrayView AName) {
    for (TSection& section : FSections)
        if (section.HasHeader && sameName(section.Name, AName))
            return &section;
    return nullptr;
}

const TIniFile::TSection* TIniFile::FindSection(QByteArrayView AName) const {
    return const_cast<TIniFile*>(this)->FindSection(AName);
}

// The first match wins. A key with an empty value returns an empty array, not nullopt, so
// ReadString uses its default only when the key or section is missing.
std::optional<QByteArray> TIniFile::Value(QByteArrayView ASection, QByteArrayView AKey) const {
    if (const TSection* section = FindSection(ASection))
        for (const TLine& line : section->Lines)
            if (line.IsEntry && sameName(line.Key, AKey))
                return line.Value;
    return std::nullopt;
}

QByteArray TIniFile::ReadString(QByteArrayView ASection, QByteArrayView AKey,
                                const QByteArray& ADefault) const {
    return Value(ASection, AKey).value_or(ADefault);
}

void TIniFile::WriteString(QByteArrayView ASection, QByteArrayView AKey, QByteArrayView AValue) {
    // Line breaks go before the lookup, so that the name searched for is the same as the one
    // stored.
    const QByteArray sectionName = withoutLineBreaks(ASection);
    const QByteArray key = withoutLineBreaks(AKey);
    const QByteArray value = withoutLineBreaks(AValue);
    TSection* section = FindSection(sectionName);
    if (!section) {
        FSections.push_back(TSection{true, sectionName, {}});
        section = &FSections.back();
    }
    for (TLine& line : section->Lines)
        if (line.IsEntry && sameName(line.Key, key)) {
            // Only the value changes: the line keeps its place and the spelling of its key.
            line.Value = value;
            return;
        }
    section->Lines.push_back(TLine{true, key, value});
}

// Removes just the first entry of that name, the one Value reads; a later duplicate in the section
// then becomes the one found.
bool TIniFile::DeleteKey(QByteArrayView ASection, QByteArrayView AKey) {
    TSection* section = FindSection(ASection);
    if (!section)
        return false;
    auto& lines = section->Lines;
    const auto it = std::find_if(lines.begin(), lines.end(),
                                 [&](const TLine& line) { return line.IsEntry && sameName(line.Key, AKey); });
    if (it == lines.end())
        return false;
    lines.erase(it);
    return true;
}

// The section's comments and other lines go with it.
void TIniFile::EraseSection(QByteArrayView ASection) {
    std::erase_if(FSections, [&](const TSection& section) {
        return section.HasHeader && sameName(section.Name, ASection);
    });
}

QList<QByteArray> TIniFile::Sections() const {
    QList<QByteArray> result;
    for (const TSection& section : FSections)
        if (section.HasHeader)
            result.append(section.Name);
    return result;
}

// Keys come in file order, and one that occurs twice is listed twice.
QList<QByteArray> TIniFile::Keys(QByteArrayView ASection) const {
    QList<QByteArray> result;
    if (const TSection* section = FindSection(ASection))
        for (const TLine& line : section->Lines)
            if (line.IsEntry)
                result.append(line.Key);
    return result;
}
