#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <variant>
#include <vector>

// The value of one stored property; its type is that of the property's default.
using TPropValue = std::variant<bool, int32_t, QString>;

// A window's stored layout: a named list of typed properties kept in an XML file under a root
// path of elements ("Forms/frmMain"), beside the sections of other windows in the same file. The
// window restores the list when it is first shown and saves it when it is closed; freeing the
// storage writes nothing.
//
// Layout under the root path's element: a property "Height" is an attribute of that element, a
// property "acFlat.Checked" the attribute "Checked" of its child element "acFlat".
//
// A file that is not well-formed XML is never overwritten: it is renamed aside (the name followed
// by ".bad", or ".bad2" and on when that exists) and every property takes its default.
class TPropStorage {
public:
    enum class TRestoreResult {
        Inactive,  // switched off or without a file name: nothing read
        NoFile,    // no file yet: the defaults
        Restored,  // read; missing or unreadable values took their defaults
        SetAside,  // the file was malformed and now lies under SetAsideFileName(): the defaults
        Unreadable // malformed or unreadable and could not be renamed: the defaults, and Save refuses
    };

    // Files larger than this count as malformed; a window's layout takes a few kilobytes.
    static constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;
    // Deeper nesting counts as malformed, so that no file can exhaust the stack.
    static constexpr int kMaxDepth = 64;

    explicit TPropStorage(const QString& ARootPath);

    void SetFileName(const QString& AFileName) { FFileName = AFileName; }
    const QString& FileName() const { return FFileName; }
    void SetActive(bool AActive) { FActive = AActive; }
    bool Active() const { return FActive; }

    // Appends a property to the list; its current value is the default. A name that is empty, is
    // listed already, or whose dot-separated parts are not XML names raises std::invalid_argument.
    void AddProperty(const QString& AName, const TPropValue& ADefault);
    QStringList PropertyNames() const;

    // Unknown names raise std::out_of_range; a value of another type than the default raises
    // std::invalid_argument.
    const TPropValue& Value(const QString& AName) const;
    const TPropValue& Default(const QString& AName) const;
    bool BoolValue(const QString& AName) const;
    int32_t IntValue(const QString& AName) const;
    QString StringValue(const QString& AName) const;
    void SetValue(const QString& AName, const TPropValue& AValue);

    // Reads the file when active: every listed property takes its stored value, or its default
    // where the file, the section or a readable value is missing.
    TRestoreResult Restore();
    bool Restored() const { return FRestored; }

    // Writes the list under the root path when active and restored before, keeping the rest of the
    // file; true when nothing had to be written or the file was written. On failure the file is
    // left as it was and LastError() says why.
    bool Save();

    const QString& SetAsideFileName() const { return FSetAsideFileName; }
    const QString& LastError() const { return FLastError; }

private:
    struct TProperty {
        QString Name;
        TPropValue Default;
        TPropValue Value;
    };

    const TProperty& Find(const QString& AName) const;
    TProperty& Find(const QString& AName);
    // Renames the malformed file aside; false when that failed.
    bool SetFileAside();

    QStringList FRootPath;
    QString FFileName;
    bool FActive = false;
    bool FRestored = false;
    std::vector<TProperty> FProperties;
    QString FSetAsideFileName;
    QString FLastError;
};
