#pragma once

#include <QString>
#include <cstdint>
#include <stdexcept>

// Raised by the game data readers when a file cannot be opened, read or written, or holds
// something they cannot use. It names the file and, when one applies, the byte offset.
class EDataFileError : public std::runtime_error {
public:
    static constexpr int64_t kNoOffset = -1;

    EDataFileError(const QString& AFileName, int64_t AOffset, const QString& AMessage);

    const QString& FileName() const { return FFileName; }
    int64_t Offset() const { return FOffset; }
    const QString& Message() const { return FMessage; }

private:
    QString FFileName;
    int64_t FOffset;
    QString FMessage;
};
