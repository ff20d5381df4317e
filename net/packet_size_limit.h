#pragma once

#include <cstdint>

// The largest packet the client accepts from the server, for the framing and for the inflated
// content of a compressed packet. The connection module sets it for each state of a connection.
uint32_t MaxPacketSize();
void SetMaxPacketSize(uint32_t ASize);

constexpr uint32_t kDefaultMaxPacketSize = 1024 * 1024;
