// Packs files into the program's resource file: resource number n is the n-th input file.
// Layout, little-endian: signed 32-bit count, count unsigned 32-bit absolute offsets, then each
// resource as an unsigned 32-bit size followed by its bytes.
//
// Usage: pack_resources OUTPUT INPUT...

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QtEndian>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

void AppendUInt32(QByteArray& ATarget, uint32_t AValue) {
    char bytes[4];
    qToLittleEndian(AValue, bytes);
    ATarget.append(bytes, 4);
}

int Fail(const QString& AMessage) {
    std::fprintf(stderr, "pack_resources: %s\n", qPrintable(AMessage));
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return Fail(QStringLiteral("usage: pack_resources OUTPUT INPUT..."));
    const QString output = QString::fromLocal8Bit(argv[1]);

    std::vector<QByteArray> resources;
    for (int i = 2; i < argc; ++i) {
        QFile input(QString::fromLocal8Bit(argv[i]));
        if (!input.open(QIODevice::ReadOnly))
            return Fail(QStringLiteral("cannot open %1: %2").arg(input.fileName(), input.errorString()));
        resources.push_back(input.readAll());
        if (resources.back().size() != input.size())
            return Fail(QStringLiteral("cannot read %1: %2").arg(input.fileName(), input.errorString()));
    }

    const uint64_t count = resources.size();
    uint64_t position = 4 + 4 * count;
    QByteArray packed;
    AppendUInt32(packed, uint32_t(count));
    for (const QByteArray& resource : resources) {
        if (position > std::numeric_limits<uint32_t>::max())
            return Fail(QStringLiteral("the resources do not fit in 32-bit offsets"));
        AppendUInt32(packed, uint32_t(position));
        position += 4 + uint64_t(resource.size());
    }
    for (const QByteArray& resource : resources) {
        AppendUInt32(packed, uint32_t(resource.size()));
        packed.append(resource);
    }

    // Written through a save file so that a failed run never leaves half a file for the build.
    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly) || file.write(packed) != packed.size() || !file.commit())
        return Fail(QStringLiteral("cannot write %1: %2").arg(output, file.errorString()));
    return 0;
}
