#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

// An INI file in memory: "[Section]" headers followed by "Key=Value" lines. Section and key names
// compare ignoring ASCII case; sections, keys, comments and lines that are neither keep their order
// and come back out as they went in. Values are bytes, unquoted and unescaped: the caller converts
// them (the login settings hold Windows-1251). Blank lines are layout: one separates two sections
// on output. The line ending of the file read (LF or CR LF) is kept.
class TIniFile {
public:
    // Files larger than this read as unreadable; ours are a few hundred bytes.
    static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

    // Replaces the contents with the file's. A missing file leaves the INI empty and returns true;
    // a file that cannot be read leaves it empty and returns false.
    bool LoadFromFile(const QString& AFileName);
    // Writes the whole INI through QSaveFile, so a failed write leaves the old file as it was.
    bool SaveToFile(const QString& AFileName) const;

    void Parse(QByteArrayView AContent);
    QByteArray ToBytes() const;

    std::optional<QByteArray> Value(QByteArrayView ASection, QByteArrayView AKey) const;
    QByteArray ReadString(QByteArrayView ASection, QByteArrayView AKey,
                          const QByteArray& ADefault = {}) const;
    // Replaces the first key of that name or appends one, creating the section when needed. Line
    // breaks would start a new key or section in the file, so they are dropped from all three.
    void WriteString(QByteArrayView ASection, QByteArrayView AKey, QByteArrayView AValue);
    bool DeleteKey(QByteArrayView ASection, QByteArrayView AKey);
    void EraseSection(QByteArrayView ASection);

    QList<QByteArray> Sections() const;
    QList<QByteArray> Keys(QByteArrayView ASection) const;
    bool IsEmpty() const { return FSections.empty(); }

private:
    struct TLine {
        bool IsEntry = false;
        QByteArray Key;   // entries
        QByteArray Value; // entries; the whole trimmed line for comments and other lines
    };
    struct TSection {
        bool HasHeader = true; // false only for the lines before the first header
        QByteArray Name;
        std::vector<TLine> Lines;
    };

    TSection* FindSection(QByteArrayView AName);
    const TSection* FindSection(QByteArrayView AName) const;

    std::vector<TSection> FSections;
    bool FCRLF = false;
    bool FBOM = false;
};
