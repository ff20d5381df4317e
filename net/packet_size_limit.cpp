/*
 * Keeps one limit for the whole program, 1 MiB until it is set.
 */
#include "net/packet_size_limit.h"

namespace {
uint32_t gMaxPacketSize = kDefaultMaxPacketSize;
}

uint32_t MaxPacketSize() {
    return gMaxPacketSize;
}
void SetMaxPacketSize(uint32_t ASize) {
    gMaxPacketSize = ASize;
}
