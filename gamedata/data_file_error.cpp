/*
 * Composes the what() text once, in the base initialiser, and keeps its parts for the accessors.
 */
#include "gamedata/data_file_error.h"

namespace {

std::string describe(const QString& fileName, int64_t offset, const QString& message) {
    // Any negative offset, not just kNoOffset, is left out of the text.
    if (offset < 0)
        return QStringLiteral("%1: %2").arg(fileName, message).toStdString();
    return QStringLiteral("%1, offset %2: %3").arg(fileName).arg(offset).arg(message).toStdString();
}

} // namespace

EDataFileError::EDataFileError(const QString& AFileName, int64_t AOffset, const QString& AMessage)
    : std::runtime_error(describe(AFileName, AOffset, AMessage)), FFileName(AFileName), FOffset(AOffset),
      FMessage(AMessage) {}
