/*
 * Restores and saves one section of a shared XML settings file. AddProperty builds the typed list
 * first; Restore then resets it to the defaults, parses the file into a TXmlNode tree and picks
 * the stored values out of its section. Save reads the file again, swaps in a freshly built
 * section and writes the whole tree through QSaveFile. ReadDocument serves both and tells missing,
 * malformed and unreadable files apart, since each needs another reaction. Save writes nothing
 * until Restore has run, so Restore has to come first.
 */
#include "platform/prop_storage.h"

#include "platform/file_set_aside.h"
#include "platform/logger.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {

const QString kDocumentElement = QStringLiteral("CONFIG");
const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

// The file as a tree, so that a save can put back everything outside its own section.
struct TXmlNode {
    enum class TKind { Element, Text, Comment };
    TKind Kind = TKind::Element;
    QString Name; // element name, or the text of a text or comment node
    // A vector rather than a map, so that a save writes the attributes in the order they were
    // read.
    std::vector<std::pair<QString, QString>> Attributes;
    // Held by value: adding a child may move its siblings, which invalidates pointers and
    // references to them.
    std::vector<TXmlNode> Children;

    // With several elements of the same name the first one wins, for reading and for replacing
    // alike.
    TXmlNode* FindChild(const QString& AName) {
        for (TXmlNode& child : Children)
            if (child.Kind == TKind::Element && child.Name == AName)
                return &child;
        return nullptr;
    }
    const TXmlNode* FindChild(const QString& AName) const {
        // The cast is harmless because the other overload changes nothing itself.
        return const_cast<TXmlNode*>(this)->FindChild(AName);
    }
    // Finds or creates the element. The reference holds only until this node gets another child.
    TXmlNode& Child(const QString& AName) {
        if (TXmlNode* found = FindChild(AName))
            return *found;
        Children.push_back(TXmlNode{TKind::Element, AName, {}, {}});
        return Children.back();
    }
    const QString* Attribute(const QString& AName) const {
        for (const auto& [name, value] : Attributes)
            if (name == AName)
                return &value;
        return nullptr;
    }
    void SetAttribute(const QString& AName, const QString& AValue) {
        for (auto& [name, value] : Attributes)
            if (name == AName) {
                value = AValue;
                return;
            }
        Attributes.emplace_back(AName, AValue);
    }
};

// Malformed lets the callers rename the file aside, while Unreadable makes them leave it where it
// is, since its content may be intact.
enum class TReadResult { Read, Missing, Malformed, Unreadable };

// Builds the tree without recursion, from a stack of open elements. ARoot is complete only when
// the result is Read, and AError is set for Malformed and Unreadable.
TReadResult ReadDocument(const QString& AFileName, TXmlNode& ARoot, QString& AError) {
    QFile file(AFileName);
    if (!file.exists())
        return TReadResult::Missing;
    if (!file.open(QIODevice::ReadOnly)) {
        AError = file.errorString();
        return TReadResult::Unreadable;
    }
    // One byte more than the limit is requested: a file of exactly 4194304 bytes passes, and a
    // larger one shows itself by yielding 4194305 without being read whole.
    const QByteArray bytes = file.read(TPropStorage::kMaxFileSize + 1);
    // A failed read has to be caught before parsing, or the truncated bytes would count as
    // malformed and the file would be renamed.
    if (file.error() != QFileDevice::NoError) {
        AError = file.errorString();
        return TReadResult::Unreadable;
    }
    if (bytes.size() > TPropStorage::kMaxFileSize) {
        AError = QStringLiteral("the file is larger than %1 bytes").arg(TPropStorage::kMaxFileSize);
        return TReadResult::Malformed;
    }

    QXmlStreamReader reader(bytes);
    // Prefixed names pass through as written, so a save gives back what was read.
    reader.setNamespaceProcessing(false);
    std::vector<TXmlNode*> open;
    bool haveRoot = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        switch (token) {
        case QXmlStreamReader::StartElement: {
            // The root is opened with the stack at 0, so 64 nested levels are accepted and the
            // 65th is refused.
            if (open.size() >= size_t(TPropStorage::kMaxDepth)) {
                AError = QStringLiteral("elements nested deeper than %1").arg(TPropStorage::kMaxDepth);
                return TReadResult::Malformed;
            }
            TXmlNode node{TXmlNode::TKind::Element, reader.qualifiedName().toString(), {}, {}};
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                node.Attributes.emplace_back(attribute.qualifiedName().toString(),
                                             attribute.value().toString());
            if (open.empty()) {
                ARoot = std::move(node);
                haveRoot = true;
                open.push_back(&ARoot);
            } else {
                // Only the innermost open element grows, and no open element lies inside it.
                open.back()->Children.push_back(std::move(node));
                open.push_back(&open.back()->Children.back());
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.empty())
                open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // Indentation between elements is dropped, because the writer's auto-formatting
            // produces its own on each save.
            if (!open.empty() && !reader.isWhitespace())
                open.back()->Children.push_back(
                    TXmlNode{TXmlNode::TKind::Text, reader.text().toString(), {}, {}});
            break;
        case QXmlStreamReader::Comment:
            if (!open.empty())
                open.back()->Children.push_back(
                    TXmlNode{TXmlNode::TKind::Comment, reader.text().toString(), {}, {}});
            break;
        case QXmlStreamReader::DTD:
            // Nothing this program writes has one, and entity declarations are a way to blow up memory.
            AError = QStringLiteral("a document type declaration");
            return TReadResult::Malformed;
        default:
            break;
        }
    }
    // The loop also ends on a parse error, so only this test separates a complete tree from a
    // partial one.
    if (reader.hasError()) {
        AError = QStringLiteral("line %1, column %2: %3")
                     .arg(reader.lineNumber())
                     .arg(reader.columnNumber())
                     .arg(reader.errorString());
        return TReadResult::Malformed;
    }
    if (!haveRoot) {
        AError = QStringLiteral("no document element");
        return TReadResult::Malformed;
    }
    return TReadResult::Read;
}

// Recurses once per element level, which is why the depth limit in ReadDocument matters here too.
void WriteNode(QXmlStreamWriter& AWriter, const TXmlNode& ANode) {
    switch (ANode.Kind) {
    case TXmlNode::TKind::Text:
        AWriter.writeCharacters(ANode.Name);
        return;
    case TXmlNode::TKind::Comment:
        AWriter.writeComment(ANode.Name);
        return;
    case TXmlNode::TKind::Element:
        break;
    }
    AWriter.writeStartElement(ANode.Name);
    for (const auto& [name, value] : ANode.Attributes)
        AWriter.writeAttribute(name, value);
    for (const TXmlNode& child : ANode.Children)
        WriteNode(AWriter, child);
    AWriter.writeEndElement();
}

// Accepts an ASCII subset of XML names: "acFlat" and "a-1" pass, "2nd" and "-a" do not. Dots and
// slashes are refused too, as they separate the parts of property names and root paths.
bool IsXmlNamePart(const QString& APart) {
    if (APart.isEmpty())
        return false;
    for (qsizetype i = 0; i < APart.size(); ++i) {
        const QChar c = APart[i];
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        const bool other = (c >= u'0' && c <= u'9') || c == u'-';
        if (!(letter || (i > 0 && other)))
            return false;
    }
    return true;
}

// Gives the text that Decode turns back into the same value when the default has the same type.
QString Encode(const TPropValue& AValue) {
    if (const bool* b = std::get_if<bool>(&AValue))
        return *b ? kTrue : kFalse;
    if (const int32_t* i = std::get_if<int32_t>(&AValue))
        return QString::number(*i);
    return std::get<QString>(AValue);
}

// The stored text as a value of the default's type; false when it does not read as one.
bool Decode(const QString& AText, const TPropValue& ADefault, TPropValue& AValue) {
    if (std::holds_alternative<bool>(ADefault)) {
        // Any letter case is accepted, so "TRUE" reads as true, but "1" is refused. AValue stays
        // untouched on refusal, which Restore relies on to keep the default.
        if (AText.compare(kTrue, Qt::CaseInsensitive) == 0)
            AValue = true;
        else if (AText.compare(kFalse, Qt::CaseInsensitive) == 0)
            AValue = false;
        else
            return false;
        return true;
    }
    if (std::holds_alternative<int32_t>(ADefault)) {
        bool ok = false;
        // Text that is no number, or one outside the int range such as "3000000000", clears ok.
        const int value = AText.toInt(&ok, 10);
        if (!ok)
            return false;
        AValue = int32_t(value);
        return true;
    }
    AValue = AText;
    return true;
}

const char* TypeName(const TPropValue& AValue) {
    // The indexes follow the order of the alternatives in TPropValue, so a change there must be
    // matched here.
    switch (AValue.index()) {
    case 0:
        return "bool";
    case 1:
        return "int";
    default:
        return "string";
    }
}

} // namespace

// Empty parts are skipped, so "/Forms//frmMain" equals "Forms/frmMain". At least one part must
// remain, because Save takes the last one as the name of its section.
TPropStorage::TPropStorage(const QString& ARootPath)
    : FRootPath(ARootPath.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (FRootPath.isEmpty() || !std::all_of(FRootPath.begin(), FRootPath.end(), IsXmlNamePart))
        throw std::invalid_argument("property storage: bad root path " + ARootPath.toStdString());
}

void TPropStorage::AddProperty(const QString& AName, const TPropValue& ADefault) {
    // Empty parts are kept here, unlike in the root path, so that "acFlat..Checked" fails the name
    // check.
    const QStringList parts = AName.split(QLatin1Char('.'));
    if (!std::all_of(parts.begin(), parts.end(), IsXmlNamePart))
        throw std::invalid_argument("property storage: bad property name " + AName.toStdString());
    for (const TProperty& property : FProperties)
        if (property.Name == AName)
            throw std::invalid_argument("property storage: property listed twice: " + AName.toStdString());
    FProperties.push_back(TProperty{AName, ADefault, ADefault});
}

QStringList TPropStorage::PropertyNames() const {
    QStringList names;
    for (const TProperty& property : FProperties)
        names << property.Name;
    return names;
}

const TPropStorage::TProperty& TPropStorage::Find(const QString& AName) const {
    for (const TProperty& property : FProperties)
        if (property.Name == AName)
            return property;
    throw std::out_of_range("property storage: no property " + AName.toStdString());
}

TPropStorage::TProperty& TPropStorage::Find(const QString& AName) {
    // std::as_const picks the const overload; without it this function would call itself
    // endlessly.
    return const_cast<TProperty&>(std::as_const(*this).Find(AName));
}

const TPropValue& TPropStorage::Value(const QString& AName) const {
    return Find(AName).Value;
}
const TPropValue& TPropStorage::Default(const QString& AName) const {
    return Find(AName).Default;
}

bool TPropStorage::BoolValue(const QString& AName) const {
    const TPropValue& value = Value(AName);
    if (const bool* b = std::get_if<bool>(&value))
        return *b;
    throw std::invalid_argument("property storage: not a bool: " + AName.toStdString());
}

int32_t TPropStorage::IntValue(const QString& AName) const {
    const TPropValue& value = Value(AName);
    if (const int32_t* i = std::get_if<int32_t>(&value))
        return *i;
    throw std::invalid_argument("property storage: not an int: " + AName.toStdString());
}

QString TPropStorage::StringValue(const QString& AName) const {
    const TPropValue& value = Value(AName);
    if (const QString* s = std::get_if<QString>(&value))
        return *s;
    throw std::invalid_argument("property storage: not a string: " + AName.toStdString());
}

void TPropStorage::SetValue(const QString& AName, const TPropValue& AValue) {
    TProperty& property = Find(AName);
    // Compares the variant alternatives, so a property never changes its type: one with an int
    // default refuses a bool even though C++ would convert it.
    if (property.Default.index() != AValue.index())
        throw std::invalid_argument("property storage: " + AName.toStdString() + " takes a " +
                                    TypeName(property.Default) + " value");
    property.Value = AValue;
}

bool TPropStorage::SetFileAside() {
    // The leading :: reaches the free function, which this member of the same name hides.
    FSetAsideFileName = ::SetFileAside(FFileName);
    if (!FSetAsideFileName.isEmpty())
        return true;
    FLastError = QStringLiteral("%1 is malformed and cannot be renamed").arg(FFileName);
    return false;
}

TPropStorage::TRestoreResult TPropStorage::Restore() {
    if (!FActive || FFileName.isEmpty())
        return TRestoreResult::Inactive;
    // Done before the file is touched, so that each early return below leaves the defaults in
    // place instead of values from before.
    for (TProperty& property : FProperties)
        property.Value = property.Default;
    // Set whatever the file turns out to be, so that after NoFile or SetAside a later Save can
    // create a new one.
    FRestored = true;

    TXmlNode root;
    QString error;
    switch (ReadDocument(FFileName, root, error)) {
    case TReadResult::Missing:
        return TRestoreResult::NoFile;
    case TReadResult::Unreadable:
        FLastError = QStringLiteral("%1: %2").arg(FFileName, error);
        Logger().Send(LogClasses({0}), QStringLiteral("Settings not read: ") + FLastError);
        return TRestoreResult::Unreadable;
    case TReadResult::Malformed:
        FLastError = QStringLiteral("%1: %2").arg(FFileName, error);
        Logger().Send(LogClasses({0}), QStringLiteral("Settings file malformed: ") + FLastError);
        // When the rename fails too, SetFileAside has replaced the parse error in FLastError with
        // its own message.
        return SetFileAside() ? TRestoreResult::SetAside : TRestoreResult::Unreadable;
    case TReadResult::Read:
        break;
    }

    // The root path is counted from below the document element, whose own name is not checked:
    // "Forms/frmMain" is looked up as Forms, then frmMain inside the root.
    const TXmlNode* section = &root;
    for (const QString& part : FRootPath) {
        section = section->FindChild(part);
        if (!section)
            return TRestoreResult::Restored;
    }
    for (TProperty& property : FProperties) {
        // "acFlat.Checked" splits into the attribute Checked and the one element acFlat; "Height"
        // leaves no elements, so the section itself holds it.
        QStringList parts = property.Name.split(QLatin1Char('.'));
        const QString attribute = parts.takeLast();
        const TXmlNode* holder = section;
        for (const QString& part : parts) {
            holder = holder->FindChild(part);
            if (!holder)
                break;
        }
        const QString* text = holder ? holder->Attribute(attribute) : nullptr;
        // A missing attribute is passed over silently, and only text that does not fit the type is
        // logged; the default stands in both cases.
        if (text && !Decode(*text, property.Default, property.Value))
            Logger().Send(LogClasses({0}),
                          QStringLiteral("Stored value of %1 ignored: \"%2\"").arg(property.Name, *text));
    }
    return TRestoreResult::Restored;
}

bool TPropStorage::Save() {
    // Without a Restore the list may hold nothing but defaults, and writing them would wipe the
    // stored layout.
    if (!FActive || FFileName.isEmpty() || !FRestored)
        return true;

    TXmlNode root;
    QString error;
    // The file is read anew rather than kept from Restore, so that sections written in the
    // meantime are preserved.
    switch (ReadDocument(FFileName, root, error)) {
    case TReadResult::Read:
        break;
    case TReadResult::Missing:
        root = TXmlNode{TXmlNode::TKind::Element, kDocumentElement, {}, {}};
        break;
    case TReadResult::Unreadable:
        // Writing anyway would lose the other windows' sections.
        FLastError = QStringLiteral("%1: %2").arg(FFileName, error);
        return false;
    case TReadResult::Malformed:
        // The malformed file must be out of the way first, since the commit below would replace
        // it.
        if (!SetFileAside())
            return false;
        root = TXmlNode{TXmlNode::TKind::Element, kDocumentElement, {}, {}};
        break;
    }

    TXmlNode* parent = &root;
    // Stops before the last part: for "Forms/frmMain" only Forms is found or created here, and
    // frmMain is built apart below.
    for (qsizetype i = 0; i + 1 < FRootPath.size(); ++i)
        parent = &parent->Child(FRootPath[i]);
    // Built from nothing, so that attributes and elements of properties no longer listed disappear
    // from the file.
    TXmlNode section{TXmlNode::TKind::Element, FRootPath.last(), {}, {}};
    for (const TProperty& property : FProperties) {
        QStringList parts = property.Name.split(QLatin1Char('.'));
        const QString attribute = parts.takeLast();
        TXmlNode* holder = &section;
        for (const QString& part : parts)
            holder = &holder->Child(part);
        holder->SetAttribute(attribute, Encode(property.Value));
    }
    // Assigning over the old section keeps its place among the others; only a new one goes to the
    // end.
    if (TXmlNode* old = parent->FindChild(FRootPath.last()))
        *old = std::move(section);
    else
        parent->Children.push_back(std::move(section));

    // QSaveFile writes to a temporary file and replaces the target in commit, so a return before
    // that leaves the old file intact.
    QSaveFile file(FFileName);
    if (!file.open(QIODevice::WriteOnly)) {
        FLastError = QStringLiteral("%1: %2").arg(FFileName, file.errorString());
        return false;
    }
    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    WriteNode(writer, root);
    writer.writeEndDocument();
    // The writer is asked first, so that a document with a write error is never committed.
    if (writer.hasError() || !file.commit()) {
        FLastError = QStringLiteral("%1: %2").arg(FFileName, file.errorString());
        return false;
    }
    return true;
}
