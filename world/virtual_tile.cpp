/*
 * Makes every record operation of a virtual tile throw, and fires its destroy handlers before the
 * base destructors run.
 */
#include "world/virtual_tile.h"

#include <stdexcept>

namespace {

// Being noreturn lets Clone and GetSize end without a return value.
[[noreturn]] void noRecordForm() {
    throw std::logic_error("TVirtualTile has no record form");
}

} // namespace

TVirtualTile::~TVirtualTile() {
    FireDestroyHandlers();
}

std::unique_ptr<TMulBlock> TVirtualTile::Clone() const {
    noRecordForm();
}

int32_t TVirtualTile::GetSize() {
    noRecordForm();
}

void TVirtualTile::Write(QIODevice&) const {
    noRecordForm();
}
